// What the README, the manual and the Windows README quote of the game, in their pages on how
// to play: each quote is a line the game prints, as it prints it.
#include "core/game.hpp"
#include "graphics/title.hpp"
#include "platform/console.hpp"
#include "platform/number_parser.hpp"
#include "rules/rating.hpp"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zevra {
namespace {

std::set<std::string, std::less<>> linesOfTheGame() {
    std::set<std::string, std::less<>> lines;
    // A prompt is printed with its question mark.
    for (const std::string_view prompt :
         {messages::blankHolePrompt, messages::sourcePrompt, messages::destinationPrompt}) {
        lines.insert(std::string(prompt) + "?");
    }
    for (const std::string_view message :
         {messages::noWhereToJump, messages::noPegToJump, messages::playAgain,
          lineInputMessages::overflow, lineInputMessages::redoFromStart}) {
        lines.emplace(message);
    }
    for (int pegs = 1; pegs <= 14; ++pegs) {
        lines.emplace(ratingMessage(pegs).value_or(""));
    }
    return lines;
}

std::string readFile(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t begin = text.find(from);
    EXPECT_NE(begin, std::string::npos) << from;
    if (begin == std::string::npos) {
        return {};
    }
    const std::size_t end = text.find(to, begin + from.size());
    return text.substr(begin + from.size(), end - begin - from.size());
}

// The spans of text between two marks (backticks, double quotes) that hold a letter: "4" and
// "0" are keys typed, not lines shown. A quote may run onto the next line; fenced code is no
// quote.
std::vector<std::string> quoted(const std::string& text, std::string_view marks) {
    std::string prose;
    bool fenced = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("```")) {
            fenced = !fenced;
        } else if (!fenced) {
            prose += line + "\n";
        }
    }
    std::vector<std::string> quotes;
    for (std::size_t at = prose.find_first_of(marks); at != std::string::npos;) {
        const std::size_t end = prose.find(prose[at], at + 1);
        if (end == std::string::npos) {
            break;
        }
        std::string quote;
        for (const char c : prose.substr(at + 1, end - at - 1)) {
            if (c != ' ' && c != '\n') {
                quote += c;
            } else if (!quote.empty() && quote.back() != ' ') {
                quote += ' ';
            }
        }
        if (quote.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") !=
            std::string::npos) {
            quotes.push_back(quote);
        }
        at = prose.find_first_of(marks, end + 1);
    }
    return quotes;
}

TEST(DocsQuote, OnlyLinesTheGameShows) {
    const auto game = linesOfTheGame();
    struct Page {
        const char* name;
        std::string text;
        std::string_view marks;
    };
    const std::string readme = readFile(ZEVRA_README);
    const std::string manual = readFile(ZEVRA_MANUAL);
    const std::string windows = readFile(ZEVRA_WINDOWS_README);
    const Page pages[] = {
        {"the README", between(readme, "\n## How to play\n", "\n#"), "`\""},
        {"the manual", between(manual, "\n.SH HOW TO PLAY\n", "\n.SH "), "\""},
        {"README.txt", between(windows, "\nHow to play\n---", "\n----"), "\""},
    };
    for (const Page& page : pages) {
        const std::vector<std::string> quotes = quoted(page.text, page.marks);
        // Each page quotes the prompts, the move messages, a rating and the replay question.
        EXPECT_GE(quotes.size(), 5U) << page.name;
        for (const std::string& quote : quotes) {
            EXPECT_TRUE(game.contains(quote))
                << page.name << " quotes \"" << quote << "\", which the game never shows";
        }
    }
}

// A pause as the docs write it: under a tenth of a second in milliseconds ("25 ms"), else in
// seconds to the hundredth ("0.95 s").
std::string spokenLength(long counts) {
    const auto microseconds = pauseLength(counts, defaultCountRate).count();
    char text[32];
    if (microseconds < 100'000) {
        std::snprintf(text, sizeof text, "%lld ms", static_cast<long long>(microseconds / 1000));
    } else {
        std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(microseconds) / 1e6);
    }
    return text;
}

// The text with every run of white space (a line's end among them) one space, and the
// manual's escapes for a minus read as the minus.
std::string flowing(const std::string& text) {
    std::string flat;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\\-") == 0) {
            flat += '-';
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(text[i])) != 0) {
            if (flat.empty() || flat.back() != ' ') {
                flat += ' ';
            }
        } else {
            flat += text[i];
        }
    }
    return flat;
}

// Where the README and the manual say how long the game's pauses last at the default count
// rate, they say what the game's counts make of it.
TEST(DocsQuote, ThePausesLastWhatTheirCountsMake) {
    const std::string title = spokenLength(titlePause);
    const std::string message = spokenLength(messagePause);
    const struct {
        const char* name;
        std::string text;
        std::string says;
    } pages[] = {
        {"the README", flowing(readFile(ZEVRA_README)),
         "the short title pause is " + title + ", a message pause " + message},
        {"the manual", flowing(readFile(ZEVRA_MANUAL)),
         "the title pause lasts " + title + ", the pause after a message " + message},
    };
    for (const auto& page : pages) {
        EXPECT_NE(page.text.find(page.says), std::string::npos)
            << page.name << " does not say \"" << page.says << "\"";
    }
}

} // namespace
} // namespace zevra
