// The line a message is told in: the prefix once, and nothing the terminal would obey.
#include "platform/program_exit.hpp"

#include <cctype>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace zevra {
namespace {

// Well-formed UTF-8 passes through unchanged, while a byte that fits no valid sequence is escaped
// on its own, so a sequence cut short gives one \x escape per byte. Being well-formed is not
// enough: C2 9B decodes to a C1 control and is escaped too. Backslashes already in the reason are
// not doubled, as the C:\Users\me case pins down.
TEST(MessageLine, ShowsControlBytesAndBytesThatAreNotUtf8Escaped) {
    struct Case {
        // A view rather than a C string, so that the case with a NUL can give its length of 7 and
        // keep the bytes after it.
        std::string_view reason;
        std::string_view line;
    };
    const Case cases[] = {
        {"cannot write a.png: No space left on device",
         "zevra: cannot write a.png: No space left on device\n"},
        {"zevra: said once", "zevra: said once\n"},
        {"unknown option a\nzevra: forged", "zevra: unknown option a\\nzevra: forged\n"},
        {"\x1b[2J\x1b]0;title\x07", "zevra: \\x1b[2J\\x1b]0;title\\x07\n"},
        {"tab\tcr\rdel\x7f", "zevra: tab\\tcr\\rdel\\x7f\n"},
        {std::string_view("nul\0end", 7), "zevra: nul\\x00end\n"},
        {"C:\\Users\\me", "zevra: C:\\Users\\me\n"},
        {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xb2", "zevra: caf\xc3\xa9 "
                                                                  "\xe6\x97\xa5\xe6\x9c\xac "
                                                                  "\xf0\x9f\x8e\xb2\n"},
        {"latin-1 caf\xe9", "zevra: latin-1 caf\\xe9\n"},
        {"cut short \xe6\x97", "zevra: cut short \\xe6\\x97\n"},
        {"stray \x80", "zevra: stray \\x80\n"},
        {"overlong \xc0\xaf", "zevra: overlong \\xc0\\xaf\n"},
        {"surrogate \xed\xa0\x80", "zevra: surrogate \\xed\\xa0\\x80\n"},
        {"past the last \xf4\x90\x80\x80", "zevra: past the last \\xf4\\x90\\x80\\x80\n"},
        {"C1 CSI \xc2\x9b"
         "2J",
         "zevra: C1 CSI \\xc2\\x9b2J\n"},
        {"", "zevra: \n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageLine(c.reason), c.line);
    }
}

// A file that cannot be opened gives an empty string, which the callers notice when their search
// for a heading fails.
std::string textOf(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole numbers that stand as words in the text (not 16 of "16-colour" or "x.png").
std::set<int> numbersIn(const std::string& text) {
    auto partOfWord = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-';
    };
    std::set<int> numbers;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!std::isdigit(static_cast<unsigned char>(text[at])) ||
            (at > 0 && partOfWord(text[at - 1]))) {
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        // A full stop ends a number only at the end of a line or of the text: "130." before a
        // newline counts, "1.5" and "130. Then" do not.
        if (end == text.size() || !partOfWord(text[end]) ||
            (text[end] == '.' && (end + 1 == text.size() || text[end + 1] == '\n'))) {
            numbers.insert(std::stoi(text.substr(at, end - at)));
        }
        // The loop's own increment then steps over the character after the digits, which is no
        // digit, so no number is missed.
        at = end;
    }
    return numbers;
}

// The manual's EXIT STATUS and the README's list of statuses name every status the program
// ends with, and no other: its own, and 128 + each signal that stops a run.
TEST(ExitStatus, TheManualAndTheReadmeTellEveryStatus) {
    const std::set<int> statuses = {
        exitStatus::success, exitStatus::error, exitStatus::usage, exitStatus::inputEnded,
        128 + SIGINT,        128 + SIGTERM,     128 + SIGHUP};
    const std::string manual = textOf(ZEVRA_MANUAL);
    const auto section = manual.find(".SH EXIT STATUS");
    ASSERT_NE(section, std::string::npos) << "the manual has no EXIT STATUS";
    // With no later .SH the length is huge and substr stops at the end of the text.
    const std::string exitSection =
        manual.substr(section, manual.find(".SH", section + 1) - section);
    // The statuses are the lines after each .TP.
    std::string toldLines;
    std::istringstream lines(exitSection);
    bool afterTag = false;
    for (std::string line; std::getline(lines, line);) {
        // Tested before the flag is renewed, so just the tag line after .TP is kept and numbers in
        // the descriptions below it are ignored.
        if (afterTag) {
            toldLines += line + "\n";
        }
        afterTag = line == ".TP";
    }
    EXPECT_EQ(numbersIn(toldLines), statuses) << exitSection;

    const std::string readme = textOf(ZEVRA_README);
    const auto paragraph = readme.find("Exit statuses:");
    ASSERT_NE(paragraph, std::string::npos) << "the README lists no exit statuses";
    // Up to the first blank line. Any lone number here counts as a status, so writing "128 + 2"
    // would add 128 and 2 and fail the comparison.
    const std::string told = readme.substr(paragraph, readme.find("\n\n", paragraph) - paragraph);
    EXPECT_EQ(numbersIn(told), statuses) << told;
}

} // namespace
} // namespace zevra
