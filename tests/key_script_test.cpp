/*
 * Checks the text form of key presses in both directions: parseKeyScript turns a script into keys
 * or an error with its place, and keyScriptText turns a key back into script. The round trip is
 * tested key by key, pair by pair, and through the file that KeyRecording writes, with a full disk
 * and an existing file among the cases. keysOf does the parsing for most of these tests. The last
 * two tests compare the documentation with the table of named keys, and the text that failing
 * checks print with what a reader should see.
 */
#include "platform/program_exit.hpp"
#include "presenters/key_script.hpp"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace zevra {
namespace {

// Gives the keys of a script that must parse. A refused script is reported and yields no keys, so
// the caller goes on; EXPECT is used because ASSERT cannot return from a function that gives a
// value.
std::vector<Key> keysOf(std::string_view script) {
    auto parsed = parseKeyScript(script);
    EXPECT_TRUE(std::holds_alternative<std::vector<Key>>(parsed)) << script;
    return std::holds_alternative<std::vector<Key>>(parsed) ? std::get<std::vector<Key>>(parsed)
                                                            : std::vector<Key>{};
}

TEST(KeyScript, TypesCharactersAndNamedKeys) {
    EXPECT_EQ(keysOf("5\n"), (std::vector<Key>{Key::typed('5'), keys::enter}));
    // A carriage return with its line feed is one Enter, and either alone is one too: three Enters
    // here.
    EXPECT_EQ(keysOf("a\r\nb\rc\n"),
              (std::vector<Key>{Key::typed('a'), keys::enter, Key::typed('b'), keys::enter,
                                Key::typed('c'), keys::enter}));
    // A doubled opening brace types one brace; a closing brace outside a name stands for itself.
    EXPECT_EQ(keysOf("{{}"), (std::vector<Key>{Key::typed('{'), Key::typed('}')}));
    EXPECT_EQ(keysOf(""), std::vector<Key>{});
    // A line feed after any key, named or not, is an Enter of its own.
    EXPECT_EQ(keysOf("{Esc}\n5\n{Tab}\r\n"),
              (std::vector<Key>{keys::escape, keys::enter, Key::typed('5'), keys::enter, keys::tab,
                                keys::enter}));
    EXPECT_EQ(keysOf("{Enter}{Backspace}{Esc}{Tab}"),
              (std::vector<Key>{keys::enter, keys::backspace, keys::escape, keys::tab}));
}

TEST(KeyScript, NamedKeysGiveTheirScanCodes) {
    const std::pair<std::string, int> named[] = {
        {"{F1}", 59},   {"{F10}", 68},  {"{F11}", 133},  {"{F12}", 134}, {"{Up}", 72},
        {"{Down}", 80}, {"{Left}", 75}, {"{Right}", 77}, {"{Home}", 71}, {"{End}", 79},
        {"{PgUp}", 73}, {"{PgDn}", 81}, {"{Ins}", 82},   {"{Del}", 83},
    };
    for (const auto& [script, scan] : named) {
        const auto keys = keysOf(script);
        ASSERT_EQ(keys.size(), 1u) << script;
        // An extended key polls as two characters, a zero and then its scan code. The braces build
        // the string from a list, so the zero counts as a character instead of ending it.
        EXPECT_EQ(keys[0].pollText(), (std::string{'\0', static_cast<char>(scan)})) << script;
    }
}

// Lines and columns count from 1 and give the place where the offending key starts, not where
// parsing stopped. The last field need only be part of the message.
struct BadScript {
    std::string script;
    int line;
    int column;
    std::string what;
};

TEST(KeyScript, RefusesWhatNoKeyTypesAndSaysWhere) {
    // In the second case two spaces precede the brace on the third line, hence 3, 3. A name may
    // not run over a line end, and its case matters. A raw tab is refused although {Tab} is a key.
    // The script with a zero character is built with its length, 3, since a plain literal would
    // end at the zero.
    const BadScript cases[] = {
        {"12{Foo}", 1, 3, "unknown key name {Foo}"},
        {"1\n2\n  {Enter", 3, 3, "unclosed key name"},
        {"{Enter\n}", 1, 1, "unclosed key name"},
        {"{enter}", 1, 1, "unknown key name {enter}"},
        {"{}", 1, 1, "unknown key name {}"},
        {"ab\tc", 1, 3, "character 0x09 is not a key"},
        {std::string("5\n\0", 3), 2, 1, "character 0x00 is not a key"},
        {"\xc3\xa9", 1, 1, "character 0xC3 is not a key"},
        {"x\x7f", 1, 2, "character 0x7F is not a key"},
    };
    for (const BadScript& c : cases) {
        const auto parsed = parseKeyScript(c.script);
        ASSERT_TRUE(std::holds_alternative<KeyScriptError>(parsed)) << c.what;
        const KeyScriptError& error = std::get<KeyScriptError>(parsed);
        EXPECT_EQ(error.line, c.line) << c.what;
        EXPECT_EQ(error.column, c.column) << c.what;
        EXPECT_NE(error.message().find(c.what), std::string::npos) << error.message();
        // The message stays on one line, even where the script breaks inside a name.
        EXPECT_EQ(error.message().find('\n'), std::string::npos);
    }
}

// Every key a recording can hold, written as the recorder writes it, in one script: the
// script gives the same keys back, in order, so a recording replays its game.
std::vector<Key> everyRecordableKey() {
    std::vector<Key> keys;
    // The printable ASCII characters, 32 to 126. The loop ends at 127, which a signed char still
    // holds.
    for (char c = ' '; c <= '~'; ++c) {
        keys.push_back(Key::typed(c));
    }
    for (const NamedKey& named : namedKeys) {
        keys.push_back(named.key);
    }
    return keys;
}

TEST(KeyRecording, EveryKeyWrittenReadsBackAsItself) {
    const std::vector<Key> keys = everyRecordableKey();
    std::string script;
    for (const Key key : keys) {
        // Each key is tried alone first, so a failure names the key; the joined script after the
        // loop tests them in sequence.
        EXPECT_EQ(keysOf(keyScriptText(key)), std::vector<Key>{key})
            << "key " << int(key.character) << "/" << int(key.scanCode) << " written as ["
            << keyScriptText(key) << "]";
        script += keyScriptText(key);
    }
    EXPECT_EQ(keysOf(script), keys);
}

// A key's text never swallows or changes the next key's: every pair of keys, written one after
// the other, reads back as that pair (two Enters are two line feeds, and both count).
TEST(KeyRecording, EveryPairOfKeysReadsBackAsThePair) {
    const std::vector<Key> keys = everyRecordableKey();
    int wrong = 0;
    for (const Key first : keys) {
        for (const Key second : keys) {
            const std::string script = keyScriptText(first) + keyScriptText(second);
            // The count rises only for a pair that reads back wrong, because && evaluates it last.
            // The first five are shown and the rest just counted, as there are thousands of pairs.
            if (keysOf(script) != std::vector<Key>{first, second} && ++wrong <= 5) {
                ADD_FAILURE() << "[" << script << "] does not read back as its two keys";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

class RecordingFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. A leftover file has
        // to go first, because KeyRecording refuses a path that exists.
        path = std::filesystem::temp_directory_path() /
               ("zevra-recording-" + std::to_string(::getpid()) + ".keys");
        std::filesystem::remove(path);
    }
    void TearDown() override { std::filesystem::remove(path); }
    std::string contents() const {
        // Binary mode, so the line ends are compared as they were written. A file that cannot be
        // opened reads as empty.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path path;
};

TEST_F(RecordingFile, HoldsEveryKeyAsItCame) {
    const std::vector<Key> keys = everyRecordableKey();
    {
        // The inner scope destroys the recording before the second read, which shows that ending
        // it neither adds nor loses a key.
        KeyRecording recording(path.string());
        for (const Key key : keys) {
            recording.record(key);
        }
        // Each key is in the file at once, before the recording ends.
        EXPECT_EQ(keysOf(contents()), keys);
    }
    EXPECT_EQ(keysOf(contents()), keys);
}

// A disk that fills in the middle of a key ({Up} after 4,094 ones, the file's limit 4,096
// bytes): the recording that is left replays every whole key before it.
TEST_F(RecordingFile, AFullDiskLeavesTheWholeKeysBeforeIt) {
    // The ones take 4094 bytes and {Up} takes 4, which makes 4098: only its first two bytes would
    // fit under the limit.
    std::vector<Key> keys(4094, Key::typed('1'));
    keys.push_back(keys::up);
    keys.push_back(Key::typed('2'));
    const pid_t child = ::fork();
    // A child process takes the limit, so the test's own process can still write files. The signal
    // is ignored because by default it would kill the child before the write could return its
    // error.
    if (child == 0) {
        // The file may grow to the limit and no further; the write past it fails (EFBIG).
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The exit status carries the result to the parent: 1 for the expected error, 2 for
        // another ProgramExit, 0 if nothing was thrown. _exit leaves at once, so the child never
        // runs the rest of the test program.
        try {
            KeyRecording recording(path.string());
            for (const Key key : keys) {
                recording.record(key);
            }
        } catch (const ProgramExit& exit) {
            ::_exit(std::string(exit.what()).find("File too large") != std::string::npos ? 1 : 2);
        }
        ::_exit(0);
    }
    int raw = 0;
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << "the write past the limit: " << raw;
    // The last two keys are missing: {Up}, which did not fit, and the 2 after it, which was never
    // recorded. No torn piece of {Up} may remain, as keysOf would refuse it.
    EXPECT_EQ(keysOf(contents()), std::vector<Key>(keys.begin(), keys.end() - 2));
}

TEST_F(RecordingFile, NeverReplacesAFile) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the recording tries the path.
    std::ofstream(path) << "the user's own file\n";
    EXPECT_THROW(KeyRecording{path.string()}, ProgramExit);
    EXPECT_EQ(contents(), "the user's own file\n");
}

// The README and the manual list the names a key script takes: every named key, and no other
// ("{F1} ... {F12}" stands for the twelve).
TEST(KeyScript, TheDocsNameEveryNamedKeyAndNoOther) {
    struct Page {
        const char* path;
        const char* section;
        const char* next;
    };
    for (const Page page : {Page{ZEVRA_README, "\n## The headless runner\n", "\n## "},
                            Page{ZEVRA_MANUAL, "\n.SH THE HEADLESS RUNNER\n", "\n.SH "}}) {
        std::ifstream in(page.path);
        std::ostringstream whole;
        whole << in.rdbuf();
        const std::string text = whole.str();
        const std::size_t begin = text.find(page.section);
        ASSERT_NE(begin, std::string::npos) << page.path;
        // The search starts one character on because the section's own heading begins with the
        // same text. With no later heading find gives npos, and substr then runs to the end of the
        // page.
        const std::string part = text.substr(begin, text.find(page.next, begin + 1) - begin);
        std::vector<std::string> named;
        for (std::size_t at = part.find('{'); at != std::string::npos;
             at = part.find('{', at + 1)) {
            // Collects letters and digits between braces. The script's own {{ and an empty {} are
            // passed over: the first has no name after its brace, the second has no length.
            const std::size_t end = part.find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", at + 1);
            if (end != std::string::npos && part[end] == '}' && end > at + 1) {
                named.push_back(part.substr(at + 1, end - at - 1));
            }
        }
        for (const std::string& name : named) {
            // {Name} is the pages' placeholder for a key's name, not a key.
            EXPECT_TRUE(name == "Name" || keyNamed(name)) << page.path << " names {" << name << "}";
        }
        // The range counts only if both its ends are named; otherwise it stays empty and each
        // function key must be named by itself.
        const bool functionKeys = std::find(named.begin(), named.end(), "F1") != named.end() &&
                                  std::find(named.begin(), named.end(), "F12") != named.end();
        std::vector<std::string> range;
        for (int n = 1; functionKeys && n <= 12; ++n) {
            range.push_back("F" + std::to_string(n));
        }
        for (const NamedKey& key : namedKeys) {
            const bool inRange = std::find(range.begin(), range.end(), key.name) != range.end();
            EXPECT_TRUE(inRange || std::find(named.begin(), named.end(), key.name) != named.end())
                << page.path << " does not name {" << key.name << "}";
        }
    }
}

// A failing check names what it compares: keys as a script writes them, places by their
// fields, steps by name; never "{ 2-byte object <0D-00> }".
TEST(FailingChecks, ShowTheGamesValuesByName) {
    // PrintToString is what GoogleTest uses for the values of a failed check. A key without a name
    // shows both its codes, and a vector gets GoogleTest's own braces around its elements.
    const struct {
        std::string printed;
        std::string expected;
    } cases[] = {
        {::testing::PrintToString(keys::enter), "{Enter}"},
        {::testing::PrintToString(Key::typed('5')), "5"},
        {::testing::PrintToString(Key::typed('{')), "{{"},
        {::testing::PrintToString(keys::function(12)), "{F12}"},
        {::testing::PrintToString(Key::extended(3)), "{character 0x00, scan code 3}"},
        {::testing::PrintToString(std::vector<Key>{Key::typed('1'), keys::enter}),
         "{ 1, {Enter} }"},
        {::testing::PrintToString(Point{3, 4}), "(3, 4)"},
        {::testing::PrintToString(Rect{1, 2, 640, 480}), "640x480 at (1, 2)"},
        {::testing::PrintToString(FocusItem{Rect{0, 0, 40, 30}, {Key::typed('7')}}),
         "40x30 at (0, 0) typing \"7\""},
        {::testing::PrintToString(Direction::left), "left"},
        {::testing::PrintToString(GamepadDocRow{"B", "Backspace"}), "\"B\": \"Backspace\""},
        {::testing::PrintToString(Step::askSourceHole), "askSourceHole"},
        {::testing::PrintToString(Phase::replay), "replay"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.printed, c.expected);
    }
}

} // namespace
} // namespace zevra
