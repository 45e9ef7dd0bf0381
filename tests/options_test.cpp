/*
 * Checks the command-line parser and holds the option table, the help text, the manual and both
 * READMEs to one another. The first tests pass argument lists through parse and look at the
 * Options or OptionsError that comes back, and at the window settings made from it. The later ones
 * cut sections out of the documents, bring roff and Markdown down to plain text with the small
 * helpers between the tests, and compare the result with optionTable() or gamepadDocRows(). The
 * document paths come from the ZEVRA_ macros, which must be defined when this is compiled.
 * Changing an option's name, value, range, default or place in the table therefore means changing
 * the documents too.
 */
#include "help_text.hpp"
#include "options.hpp"
#include "presenters/window/gamepad_buttons.hpp"
#include "presenters/window/keypad.hpp"
#include "presenters/window/window_module.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <vector>

namespace zevra {
namespace {

// Takes the vector by value so that a test can write its arguments as a braced list. The program's
// own name is not among them.
std::variant<Options, OptionsError> parse(std::vector<std::string_view> arguments) {
    return parseOptions(arguments);
}

TEST(Options, ReadTheHeadlessRunnersOptions) {
    // Both ways of giving a value are used here: --keys takes the next argument, --dump=out/shot
    // carries its value after the equals sign.
    const auto parsed =
        parse({"--headless", "--keys", "k.txt", "--dump=out/shot", "--dump-each", "d"});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    const Options& options = std::get<Options>(parsed);
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.keysFile, "k.txt");
    EXPECT_EQ(options.dumpPath, "out/shot");
    EXPECT_EQ(options.dumpEachDirectory, "d");
    EXPECT_FALSE(options.countRate);
}

TEST(Options, ReadTheWindowsOptions) {
    const auto parsed = parse({"--windowed", "--scale", "3", "--count-rate", "1000"});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    EXPECT_FALSE(std::get<Options>(parsed).window.fullScreen);
    EXPECT_EQ(std::get<Options>(parsed).window.scale, 3);
    EXPECT_EQ(std::get<Options>(parsed).countRate, 1000);
    // --record and --keys go together in the window, as do --screenshot-dir and --key-delay, so
    // none of these may be made to exclude another without changing this test.
    const auto more = parse({"--screenshot-dir", "shots", "--record=game.keys", "--keys",
                             "old.keys", "--key-delay", "40"});
    ASSERT_TRUE(std::holds_alternative<Options>(more));
    EXPECT_EQ(std::get<Options>(more).window.screenshotDirectory, "shots");
    EXPECT_EQ(std::get<Options>(more).recordFile, "game.keys");
    EXPECT_EQ(std::get<Options>(more).keysFile, "old.keys");
    EXPECT_EQ(std::get<Options>(more).window.keyDelayMs, 40);
    // std::get throws if parse gave back an error, so a refusal here fails the test without a
    // separate ASSERT.
    EXPECT_EQ(std::get<Options>(parse({"--help"})).action, Options::Action::help);
    EXPECT_EQ(std::get<Options>(parse({"--version"})).action, Options::Action::version);
}

TEST(Options, RefuseWhatMeansNothing) {
    // Besides unknown options and missing partners, the list covers how numbers are read: 2x must
    // not pass as 2, and twenty nines are more than 64 bits hold, so an overflow has to be refused
    // rather than wrapped. An empty value, as in --dump=, counts as no value. No list here may be
    // empty, since the failure message prints arguments[0].
    const std::vector<std::vector<std::string_view>> bad = {
        {"--nope"},
        {"extra"},
        {"--scale", "0"},
        {"--scale", "17"},
        {"--scale", "2x"},
        {"--count-rate", "-5"},
        {"--count-rate", "99999999999999999999"},
        {"--dump"},
        {"--dump="},
        {"--dump", "x"},
        {"--headless", "--windowed"},
        {"--headless=yes"},
        {"--dump", "x", "--keys", "k"},
        {"--headless", "--record", "r"},
        {"--headless", "--screenshot-dir", "d"},
        {"--key-delay", "100"},
        {"--keys", "k", "--key-delay", "-1"},
        {"--keys", "-"},
        {"--solve", "5", "--headless"},
        {"--solve", "5", "--keys", "k"},
        {"--solve", "5", "--count-rate", "9"},
        {"--as-keys", "--headless"},
    };
    for (const auto& arguments : bad) {
        const auto parsed = parse(arguments);
        ASSERT_TRUE(std::holds_alternative<OptionsError>(parsed)) << arguments[0];
        EXPECT_FALSE(std::get<OptionsError>(parsed).message.empty());
    }
}

// What each option meets when it comes where it means nothing: the one run's option it needs, or
// the run it has no meaning in.
TEST(Options, SayWhichOptionsGoTogether) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string_view message;
    };
    // The cases also fix which complaint wins. With no run named, --dump is told that it needs
    // --headless; beside --solve it is told that it has no meaning there. --headless with
    // --as-keys likewise gets the clash of runs, not the missing --solve. Where --solve and
    // --headless meet, --headless is the one refused, whichever came first. The messages are
    // compared whole, so any rewording has to be made here as well.
    const Case cases[] = {
        {{"--dump", "x"}, "--dump needs --headless"},
        {{"--keys", "k", "--dump-frames", "f"}, "--dump-frames needs --headless"},
        {{"--pauses", "p"}, "--pauses needs --headless"},
        {{"--as-keys"}, "--as-keys needs --solve"},
        {{"--scale", "2", "--as-keys"}, "--as-keys needs --solve"},
        {{"--headless", "--coach"}, "--coach has no meaning with --headless"},
        {{"--record", "r", "--headless"}, "--record has no meaning with --headless"},
        {{"--headless", "--as-keys"}, "--as-keys has no meaning with --headless"},
        {{"--solve", "5", "--headless", "--dump", "sx"}, "--headless has no meaning with --solve"},
        {{"--headless", "--keys", "k", "--solve", "5"}, "--headless has no meaning with --solve"},
        {{"--dump", "sx", "--solve", "5"}, "--dump has no meaning with --solve"},
        {{"--solve", "5", "--record", "r.keys"}, "--record has no meaning with --solve"},
        {{"--keys", "nonexist", "--solve", "5"}, "--keys has no meaning with --solve"},
        {{"--solve=5", "--as-keys", "--coach"}, "--coach has no meaning with --solve"},
        {{"--key-delay", "10"}, "--key-delay needs --keys"},
        {{"--headless", "--keys", "k", "--key-delay", "10"},
         "--key-delay has no meaning with --headless"},
        {{"--keys", "-"}, "the window plays --keys from a file, not from standard input"},
        {{"--windowed=yes"}, "--windowed takes no value"},
        {{"--scale"}, "--scale needs a value"},
        {{"--scale", "x"}, "--scale takes a whole number from 1 to 16, not x"},
        {{"--key-delay", "-1", "--keys", "k"},
         "--key-delay takes a whole number of milliseconds from 0 to 60000, not -1"},
        {{"-help"}, "unknown option -help"},
    };
    for (const Case& c : cases) {
        const auto parsed = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<OptionsError>(parsed)) << c.message;
        EXPECT_EQ(std::get<OptionsError>(parsed).message, c.message);
    }
    // What does go together, and what --help and --version take over.
    for (const std::vector<std::string_view>& good : std::vector<std::vector<std::string_view>>{
             {"--solve", "5", "--as-keys"},
             {"--keys", "-", "--headless", "--count-rate", "7"},
             {"--keys", "k", "--key-delay", "0", "--coach", "--count-rate", "7"},
             {"--solve", "5", "--headless", "--help"},
             {"--version", "--dump", "x"},
             {"-h"},
         }) {
        EXPECT_TRUE(std::holds_alternative<Options>(parse(good))) << good[0] << " " << good.size();
    }
    EXPECT_EQ(std::get<Options>(parse({"--solve", "5", "--help"})).action, Options::Action::help);
    EXPECT_EQ(std::get<Options>(parse({"--help", "--solve", "5"})).action, Options::Action::help);
    EXPECT_EQ(std::get<Options>(parse({"--solve", "5"})).action, Options::Action::solve);
}

// Each option's range, at both ends and one beyond.
TEST(Options, TakeEachRangeToItsEnds) {
    struct Range {
        // What must stand before the option for it to be allowed at all. Without --keys,
        // --key-delay would be refused even inside its range, and the two checks at the ends would
        // fail for the wrong reason.
        std::vector<std::string_view> prefix;
        std::string_view option;
        std::string_view lowest, highest, belowLowest, aboveHighest;
    };
    const Range ranges[] = {
        {{}, "--scale", "1", "16", "0", "17"},
        {{"--keys", "k"}, "--key-delay", "0", "60000", "-1", "60001"},
        {{}, "--count-rate", "1", "1000000000", "0", "1000000001"},
        {{}, "--solve", "1", "15", "0", "16"},
    };
    for (const Range& range : ranges) {
        // Works on a copy of the prefix, so that the four calls for a range do not pile up
        // arguments. For --key-delay and 0 it parses --keys k --key-delay 0.
        auto with = [&](std::string_view value) {
            std::vector<std::string_view> arguments = range.prefix;
            arguments.push_back(range.option);
            arguments.push_back(value);
            return parse(arguments);
        };
        EXPECT_TRUE(std::holds_alternative<Options>(with(range.lowest))) << range.option;
        EXPECT_TRUE(std::holds_alternative<Options>(with(range.highest))) << range.option;
        EXPECT_TRUE(std::holds_alternative<OptionsError>(with(range.belowLowest))) << range.option;
        EXPECT_TRUE(std::holds_alternative<OptionsError>(with(range.aboveHighest))) << range.option;
    }
    // Zero is a real delay and must reach the settings as 0, not be taken for an option that was
    // not given.
    EXPECT_EQ(std::get<Options>(parse({"--keys", "k", "--key-delay", "0"})).window.keyDelayMs, 0);
    EXPECT_EQ(std::get<Options>(parse({"--solve", "15"})).solveHole, 15);
    EXPECT_TRUE(std::get<Options>(parse({"--solve", "3", "--as-keys"})).asKeys);
}

// A range the help gives is the one a value out of it is refused with, word for word.
TEST(Options, TheHelpGivesEachRangeAsItsRefusalDoes) {
    int ranges = 0;
    for (const OptionSpec& option : optionTable()) {
        // Only options that take a number and whose help has the {range} placeholder can be
        // compared; the rest have no range to tell.
        if (option.numberIs.empty() || option.help.find("{range}") == std::string_view::npos) {
            continue;
        }
        ++ranges;
        // The value lies beyond the range of every option this loop reaches, or the ASSERT below
        // fails. The option is given alone, even if it needs another, so the parser has to
        // complain of the value before it complains of the missing partner: only the first message
        // has a range to cut out.
        const auto refused = parse({option.name, "999999999999"});
        ASSERT_TRUE(std::holds_alternative<OptionsError>(refused)) << option.name;
        const std::string& message = std::get<OptionsError>(refused).message;
        const std::size_t from = message.find(" from ");
        const std::size_t not_ = message.find(", not ");
        ASSERT_TRUE(from != std::string::npos && not_ != std::string::npos) << message;
        // The 6 is the length of " from ". From "--scale takes a whole number from 1 to 16, not
        // 999999999999" this cuts "1 to 16", and the help must then hold "(1 to 16)".
        const std::string range = message.substr(from + 6, not_ - from - 6);
        EXPECT_NE(optionHelp(option).find("(" + range + ")"), std::string::npos)
            << option.name << ": the help says \"" << optionHelp(option) << "\", the refusal \""
            << message << "\"";
    }
    // Without a lower bound the test would pass with nothing compared, for instance if the
    // placeholder were renamed.
    EXPECT_GE(ranges, 2);
}

// What the window is asked for by each command line, the defaults of what was not given.
TEST(Options, GiveTheWindowItsSettings) {
    struct Case {
        std::vector<std::string_view> arguments;
        bool fullScreen;
        std::optional<int> scale;
        std::string screenshotDirectory;
        int keyDelayMs;
    };
    // Giving --scale is enough to leave full screen, as the fourth case shows without --windowed.
    // The delay is 150 where none is given, whether or not there is a script to play.
    const Case cases[] = {
        {{}, true, std::nullopt, "", 150},
        {{"--keys", "k"}, true, std::nullopt, "", 150},
        {{"--windowed", "--keys", "k", "--key-delay", "0"}, false, std::nullopt, "", 0},
        {{"--scale", "3", "--keys", "k", "--key-delay=60000"}, false, 3, "", 60000},
        {{"--screenshot-dir", "shots", "--record", "r"}, true, std::nullopt, "shots", 150},
    };
    for (const Case& c : cases) {
        const auto parsed = parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << c.arguments.size();
        const WindowSettings settings = windowSettingsFor(std::get<Options>(parsed));
        // Only a label for failures: the last argument of the case. The first case has no
        // arguments, and calling back() on an empty vector is undefined, hence the test for empty.
        const std::string line = c.arguments.empty() ? "" : std::string(c.arguments.back());
        EXPECT_EQ(settings.fullScreen, c.fullScreen) << line;
        EXPECT_EQ(settings.scale, c.scale) << line;
        EXPECT_EQ(settings.screenshotDirectory, c.screenshotDirectory) << line;
        EXPECT_EQ(settings.keyDelayMs, c.keyDelayMs) << line;
        // Playback stays empty even where --keys is given: making the settings does not load the
        // script, so the file k need not exist.
        EXPECT_TRUE(settings.playback.empty()) << line;
    }
}

// The default the window plays a key script at is the one the help and the README tell.
TEST(Options, TheKeyDelaysDefaultIsTheOneTold) {
    // The expected text is built from the value in use, 150 giving "(default 150)", so a changed
    // default fails here until both documents follow.
    const int used = windowSettingsFor(std::get<Options>(parse({"--keys", "k"}))).keyDelayMs;
    const std::string told = "(default " + std::to_string(used) + ")";
    const std::string usage = usageText();
    // The two spaces in front are part of the match, so a mention with something else right before
    // the option, such as a bracket, is passed over.
    const auto inHelp = usage.find("  --key-delay MS");
    ASSERT_NE(inHelp, std::string::npos);
    const std::string helpLine = usage.substr(inHelp, usage.find('\n', inHelp) - inHelp);
    EXPECT_NE(helpLine.find(told), std::string::npos) << "the help says " << helpLine;
    std::ifstream in(ZEVRA_README);
    std::string line;
    bool found = false;
    while (std::getline(in, line)) {
        if (line.starts_with("| `--key-delay MS` |")) {
            found = true;
            EXPECT_NE(line.find(told), std::string::npos) << "the README says " << line;
        }
    }
    // Also catches a README that could not be opened: the loop then never runs and would otherwise
    // check nothing.
    EXPECT_TRUE(found) << "no --key-delay row in the README's table of options";
}

// Every option the program takes is in the manual's synopsis and in the README.
TEST(Options, EveryOptionIsDocumented) {
    // A set, because the usage text may name an option several times and one check for each name
    // is enough.
    std::set<std::string> options;
    const std::string usage = usageText();
    for (auto at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
        // A name runs on over small letters and dashes, so "--key-delay MS" gives "--key-delay".
        // An option with a digit or a capital in its name would be cut short here, and the letters
        // would have to be extended.
        const auto end = usage.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
        options.insert(usage.substr(at, end - at));
    }
    // Guards against a scan that finds next to nothing and so passes the loop below without
    // checking much.
    ASSERT_GT(options.size(), 15U);
    auto slurp = [](const char* path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string manual = slurp(ZEVRA_MANUAL);
    // Bounding the search to the synopsis matters: a name that stands only in the later sections
    // must not count. If the first heading is missing, substr throws and the test fails.
    const std::string synopsis = manual.substr(
        manual.find(".SH SYNOPSIS"), manual.find(".SH DESCRIPTION") - manual.find(".SH SYNOPSIS"));
    const std::string readme = slurp(ZEVRA_README);
    for (const std::string& name : options) {
        // The manual writes each dash as \-.
        std::string inRoff;
        for (const char c : name) {
            inRoff += c == '-' ? std::string("\\-") : std::string(1, c);
        }
        EXPECT_NE(synopsis.find(inRoff), std::string::npos) << name << " not in the synopsis";
        EXPECT_NE(readme.find(name), std::string::npos) << name << " not in the README";
    }
}

// A file that cannot be opened gives an empty string, not an error. The tests notice it later,
// when a heading or a text they look for is not there.
std::string readFile(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes texts comparable however they were wrapped: each run of spaces, tabs and newlines becomes
// one space, and those at either end go. "  a \n b " becomes "a b".
std::string squeezed(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\t') {
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// The text a line of the manual shows: a font macro's words (quoted ones whole) joined with
// spaces, an alternating one's run together; \- a dash, \fR no text.
std::string roffText(std::string_view line) {
    std::string text(line);
    // The escapes go first, so that the words split off below are already plain. Each pass removes
    // one backslash, which is why the loop comes to an end.
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) {
        text.replace(at, 2, "-");
    }
    for (std::size_t at; (at = text.find("\\fR")) != std::string::npos;) {
        text.erase(at, 3);
    }
    if (!text.starts_with(".")) {
        return text;
    }
    // The macro is what stands between the dot and the first space, or the rest of the line if
    // there is no space. In ".BI \-\-scale= N" it is "BI".
    const std::string macro = text.substr(
        1, text.find(' ') == std::string::npos ? std::string::npos : text.find(' ') - 1);
    std::vector<std::string> words;
    for (std::size_t at = macro.size() + 1; at < text.size();) {
        if (text[at] == ' ') {
            ++at;
        } else if (text[at] == '"') {
            // A quoted word keeps its spaces and loses its quotes, so ".BI "\-\-scale " N" gives
            // the words "--scale " and "N".
            const std::size_t end = text.find('"', at + 1);
            words.push_back(text.substr(at + 1, end - at - 1));
            at = end + 1;
        } else {
            const std::size_t end = std::min(text.find(' ', at), text.size());
            words.push_back(text.substr(at, end - at));
            at = end;
        }
    }
    std::string shown;
    for (const std::string& word : words) {
        // A two-letter macro is taken for an alternating one, its words joined with nothing
        // between: "--scale " and "N" show as "--scale N". With a macro of any other length, such
        // as .B, a space goes between the words. Another two-letter macro that should keep its
        // spaces would need a case of its own.
        shown += (macro.size() == 2 || shown.empty() ? "" : " ") + word;
    }
    return shown;
}

// Gives what lies between heading and next, neither included, or everything up to the end of the
// text if next does not follow. A missing heading is recorded as a failure and gives an empty
// view, so the caller carries on. The view points into text, so the caller must keep the string
// alive while using it; the tests hold it in a local.
std::string_view section(std::string_view text, std::string_view heading, std::string_view next) {
    const std::size_t begin = text.find(heading);
    const std::size_t end = text.find(next, begin + heading.size());
    EXPECT_NE(begin, std::string_view::npos) << heading;
    return begin == std::string_view::npos
               ? std::string_view{}
               : text.substr(begin + heading.size(), end - begin - heading.size());
}

// Blank lines inside the text are kept as empty strings, but a newline at the very end adds no
// line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The form in which the manual's headings and the README's rows must spell an option: "--key-delay
// MS", or the bare name for one without a value.
std::string withValue(const OptionSpec& option) {
    return std::string(option.name) + (option.value.empty() ? "" : " " + std::string(option.value));
}

// What a description of the option must say: its range and its default where the help says
// them, the run it alone belongs to, the option it needs.
void expectDescribed(const OptionSpec& option, const std::string& text, const char* where) {
    if (option.help.find("{range}") != std::string_view::npos) {
        const std::string range =
            std::to_string(option.lowest) + " to " + std::to_string(option.highest);
        EXPECT_NE(text.find(range), std::string::npos)
            << where << ": " << option.name << ": " << text;
    }
    if (option.help.find("{default}") != std::string_view::npos) {
        // The default may be read here because EachEntryOfTheTableIsWhole requires one wherever
        // the help has {default}. An entry that breaks that rule would make this an access to an
        // empty optional.
        const std::string told = "default " + std::to_string(*option.byDefault);
        EXPECT_NE(text.find(told), std::string::npos)
            << where << ": " << option.name << ": " << text;
    }
    for (const auto& [run, name] :
         {std::pair{runs::headless, "--headless"}, std::pair{runs::solve, "--solve"}}) {
        // An exact comparison, not a test of one bit: an option allowed in several runs is not
        // tied to one of them and need not name it. The option that starts the run is left out, as
        // it would only have to name itself.
        if (option.runs == run && option.startsRun.empty()) {
            EXPECT_NE(text.find(name), std::string::npos) << where << ": " << option.name;
        }
    }
    if (!option.needs.empty()) {
        EXPECT_NE(text.find(option.needs), std::string::npos) << where << ": " << option.name;
    }
}

std::vector<std::string> tableInOrder() {
    std::vector<std::string> names;
    for (const OptionSpec& option : optionTable()) {
        names.push_back(withValue(option));
    }
    return names;
}

// An entry of the table is whole: a number's range holds its default, the help writes in only
// what the entry has, what an option needs is an option of the same runs.
TEST(Options, EachEntryOfTheTableIsWhole) {
    const auto table = optionTable();
    for (const OptionSpec& option : table) {
        const std::string name(option.name);
        EXPECT_TRUE(name.starts_with("--")) << name;
        EXPECT_NE(option.take, nullptr) << name;
        const bool number = !option.numberIs.empty();
        // These checks read as "if a number, then": an option without a number passes whatever its
        // range fields hold.
        EXPECT_TRUE(!number || !option.value.empty()) << name << ": a number needs a value";
        EXPECT_TRUE(!number || option.lowest <= option.highest) << name;
        if (option.byDefault) {
            EXPECT_TRUE(number && option.lowest <= *option.byDefault &&
                        *option.byDefault <= option.highest)
                << name;
        }
        // The two placeholders are held to different rules. {range} needs a number, but a number
        // may go without {range}; {default} must be in the help exactly when the entry has a
        // default.
        EXPECT_EQ(option.help.find("{range}") != std::string_view::npos && !number, false) << name;
        EXPECT_EQ(option.help.find("{default}") != std::string_view::npos,
                  option.byDefault.has_value())
            << name;
        EXPECT_TRUE(option.startsRun.empty() || option.startsRun == option.name) << name;
        if (!option.needs.empty()) {
            const auto needed = std::find_if(table.begin(), table.end(), [&](const OptionSpec& o) {
                return o.name == option.needs;
            });
            ASSERT_NE(needed, table.end()) << name << " needs " << option.needs;
            // runs is a set of bits. The needed option must be allowed in every run where this one
            // is: with 011 here and 001 there, the and gives 001, which is not 011, and the test
            // fails. Otherwise there would be a run where the option could never be given.
            EXPECT_EQ(needed->runs & option.runs, option.runs) << name;
        }
        // Each name must occur once, since a lookup by name, like the one above, stops at the
        // first match and would never reach a second entry.
        EXPECT_EQ(std::count_if(table.begin(), table.end(),
                                [&](const OptionSpec& o) { return o.name == option.name; }),
                  1)
            << name;
    }
}

// The manual's synopsis is the help's, line for line.
TEST(Options, TheManualsSynopsisIsTheHelps) {
    const std::string manual = readFile(ZEVRA_MANUAL);
    // Starts with one empty entry because the manual puts .br between the runs, not before the
    // first. The help's list below starts empty, as there each line beginning with "zevra" opens
    // its own entry.
    std::vector<std::string> inManual{""};
    for (const std::string& line : linesOf(section(manual, ".SH SYNOPSIS\n", ".SH "))) {
        if (line == ".br") {
            inManual.emplace_back();
        } else {
            inManual.back() += " " + roffText(line);
        }
    }
    std::vector<std::string> inHelp;
    const std::string usage = usageText();
    // The synopsis ends at the first blank line of the usage text. A line that does not begin with
    // "zevra" continues the one before it, so a long synopsis may be wrapped differently in the
    // two places.
    for (const std::string& line : linesOf(usage.substr(0, usage.find("\n\n")))) {
        const std::string text = line.starts_with("usage: ") ? line.substr(7) : line;
        if (squeezed(text).starts_with("zevra")) {
            inHelp.emplace_back();
        }
        ASSERT_FALSE(inHelp.empty()) << usage;
        inHelp.back() += " " + text;
    }
    // Squeezing both sides drops the spaces added while joining and the help's indentation,
    // leaving only the words and their order to compare.
    std::transform(inManual.begin(), inManual.end(), inManual.begin(), squeezed);
    std::transform(inHelp.begin(), inHelp.end(), inHelp.begin(), squeezed);
    EXPECT_EQ(inManual, inHelp);
    EXPECT_EQ(inHelp.size(), 4U) << "a line for each run, and one for --help and --version";
}

// The manual's OPTIONS has an entry for every option, in the table's order, saying what the
// table knows.
TEST(Options, TheManualDescribesEveryOption) {
    const std::string manual = readFile(ZEVRA_MANUAL);
    std::vector<std::string> headings;
    std::vector<std::string> bodies;
    // Set by .TP: the next line is then an entry's heading, and the lines after it are its body
    // until another .TP. Text before the first .TP belongs to no option and is dropped.
    bool heading = false;
    for (const std::string& line : linesOf(section(manual, ".SH OPTIONS\n", ".SH "))) {
        if (line == ".TP") {
            heading = true;
        } else if (heading) {
            headings.push_back(squeezed(roffText(line)));
            bodies.emplace_back();
            heading = false;
        } else if (!bodies.empty()) {
            bodies.back() += " " + roffText(line);
        }
    }
    // Must be an ASSERT: the loop uses one index for headings, bodies and the table, which is
    // right only when the lists agree in length and order.
    ASSERT_EQ(headings, tableInOrder());
    for (std::size_t i = 0; i < headings.size(); ++i) {
        expectDescribed(optionTable()[i], bodies[i], "the manual");
    }
}

// The README's table of options: a row for every option (the window's and the headless
// runner's --keys each one), in the table's order, saying what the table knows.
TEST(Options, TheReadmesTableDescribesEveryOption) {
    const std::string readme = readFile(ZEVRA_README);
    const std::vector<std::string> options = tableInOrder();
    std::vector<std::string> rows;
    for (const std::string& line : linesOf(section(readme, "\n## Options\n", "\n## "))) {
        if (!line.starts_with("| `--")) {
            continue;
        }
        // The 3 skips "| `", so for "| `--key-delay MS` |" the option is "--key-delay MS".
        const std::size_t end = line.find('`', 3);
        const std::string option = line.substr(3, end - 3);
        // Neighbouring rows for the same option count as one, yet each is still checked by
        // expectDescribed below. Rows for one option with another between them would be listed
        // twice and fail the final comparison.
        if (rows.empty() || rows.back() != option) {
            rows.push_back(option);
        }
        // An unknown option gives the length of the list, which is also the table's size, so the
        // ASSERT below stops the test before the table is read past its end.
        const auto index = static_cast<std::size_t>(
            std::find(options.begin(), options.end(), option) - options.begin());
        ASSERT_LT(index, optionTable().size()) << "no such option: " << line;
        expectDescribed(optionTable()[index], line.substr(end), "the README");
    }
    EXPECT_EQ(rows, options);
}

// The Windows README names a few options: each as the program spells it and its value.
TEST(Options, TheWindowsReadmeNamesRealOptions) {
    const std::string text = readFile(ZEVRA_WINDOWS_README);
    int named = 0;
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        const std::size_t end = text.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
        const std::string name = text.substr(at, end - at);
        if (name.find_first_not_of('-') == std::string::npos) {
            // A rule under a heading.
            if (end == std::string::npos) {
                break;
            }
            // The loop's step adds 2, so the search goes on right after the rule. Without this a
            // long rule would be met again at each pair of its dashes.
            at = end - 2;
            continue;
        }
        const auto table = optionTable();
        const auto option = std::find_if(table.begin(), table.end(),
                                         [&](const OptionSpec& o) { return o.name == name; });
        ASSERT_NE(option, table.end()) << name << " is no option";
        // A value written as the help writes it, in capitals; a file's own name is an example.
        if (end < text.size() && text[end] == ' ') {
            const std::size_t valueEnd =
                text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ", end + 1);
            const std::string value = text.substr(end + 1, valueEnd - end - 1);
            // A small letter right after the capitals means an ordinary word or file name: in
            // "--keys Game.keys" the capitals are only "G", followed by "a", so nothing is
            // compared. "MS" before a space is compared with the table.
            if (!value.empty() && !std::islower(static_cast<unsigned char>(text[valueEnd]))) {
                EXPECT_EQ(value, option->value) << name;
            }
        }
        ++named;
    }
    EXPECT_GT(named, 5);
}

// The gamepad's buttons as the docs tell them: the README's table, the manual's list and the
// help's (which the Windows README.txt quotes whole) each say what the button table says, row
// for row; each names the keypad's keys.
std::vector<GamepadDocRow> helpRows(std::string_view text) {
    std::vector<GamepadDocRow> rows;
    for (const std::string& line : linesOf(text)) {
        // The deeper indent has to be tested first, since a line with three spaces also starts
        // with two. It continues the row above; a line with exactly two opens a new one, and
        // unindented lines are passed over.
        if (line.starts_with("   ") && !rows.empty()) {
            rows.back().does += " " + squeezed(line);
        } else if (line.starts_with("  ")) {
            // The label may hold single spaces, as only a run of two or more ends it. The search
            // starts at 2 to get past the indent.
            const std::size_t gap = line.find("  ", 2);
            rows.push_back(GamepadDocRow{line.substr(2, gap - 2), squeezed(line.substr(gap))});
        }
    }
    return rows;
}

// The help names every key; the README and the manual may write the digits as a range.
void expectNamesTheKeypadsKeys(std::string_view text, const char* where, bool digitsInFull) {
    EXPECT_NE(text.find("keypad"), std::string_view::npos) << where;
    for (const KeypadKey& key : keypadKeys) {
        // Only a label of a single digit counts as a digit key. The cast is needed because isdigit
        // is undefined for a negative char.
        const bool digit =
            key.label.size() == 1 && std::isdigit(static_cast<unsigned char>(key.label[0]));
        if (digitsInFull || !digit) {
            EXPECT_NE(text.find(key.label), std::string_view::npos) << where << ": " << key.label;
        }
    }
}

TEST(GamepadDocs, TheHelpAndTheWindowsReadmeSayWhatTheButtonTableSays) {
    const std::string usage = usageText();
    const std::string help = withoutAKeyboardText();
    // The section must close the usage text, set off by a blank line. The Windows README has to
    // quote the same string unchanged, down to its line breaks.
    EXPECT_TRUE(usage.ends_with("\n\n" + help)) << usage;
    EXPECT_EQ(helpRows(help), gamepadDocRows());
    expectNamesTheKeypadsKeys(help, "--help", true);
    const std::string windows = readFile(ZEVRA_WINDOWS_README);
    EXPECT_NE(windows.find("\nWithout a keyboard\n------------------\n" + help + "\n"),
              std::string::npos)
        << "README.txt's \"Without a keyboard\" is not the help's:\n"
        << help;
}

TEST(GamepadDocs, TheReadmesTableIsTheButtonTable) {
    const std::string readme = readFile(ZEVRA_README);
    std::vector<GamepadDocRow> rows;
    // The table's header and rule are part of the heading looked for, so only the rows themselves
    // are left, up to the next blank line.
    for (const std::string& line :
         linesOf(section(readme, "\n| gamepad | what it does |\n|---|---|\n", "\n\n"))) {
        ASSERT_TRUE(line.starts_with("| ") && line.ends_with(" |")) << line;
        const std::size_t bar = line.find(" | ", 2);
        rows.push_back(
            GamepadDocRow{line.substr(2, bar - 2), line.substr(bar + 3, line.size() - bar - 5)});
    }
    EXPECT_EQ(rows, gamepadDocRows());
    expectNamesTheKeypadsKeys(section(readme, "Without a keyboard, the window has a ", "\n\n"),
                              "the README", false);
}

TEST(GamepadDocs, TheManualsListIsTheButtonTable) {
    const std::string manual = readFile(ZEVRA_MANUAL);
    const std::string_view part = section(manual, ".SH WITHOUT A KEYBOARD\n", "\n.SH ");
    std::vector<GamepadDocRow> rows;
    bool heading = false;
    // The text ahead of the first button, where the manual must name the keypad's keys; the list's
    // own entries do not count for that check.
    std::string before;
    for (const std::string& line : linesOf(part)) {
        if (line == ".TP") {
            heading = true;
        } else if (heading) {
            rows.push_back(GamepadDocRow{squeezed(roffText(line)), ""});
            heading = false;
        } else if (!rows.empty()) {
            // Squeezing after each line also takes off the space put in front of the first one, so
            // the text can be compared with the table exactly.
            rows.back().does = squeezed(rows.back().does + " " + roffText(line));
        } else {
            before += roffText(line) + " ";
        }
    }
    EXPECT_EQ(rows, gamepadDocRows());
    expectNamesTheKeypadsKeys(before, "the manual", false);
}

} // namespace
} // namespace zevra
