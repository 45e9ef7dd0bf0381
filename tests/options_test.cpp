#include "options.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <vector>

namespace zevra {
namespace {

std::variant<Options, OptionsError> parse(std::vector<std::string_view> arguments) {
    return parseOptions(arguments);
}

TEST(Options, ReadTheHeadlessRunnersOptions) {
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
    EXPECT_TRUE(std::get<Options>(parsed).windowed);
    EXPECT_EQ(std::get<Options>(parsed).scale, 3);
    EXPECT_EQ(std::get<Options>(parsed).countRate, 1000);
    const auto more = parse({"--screenshot-dir", "shots", "--record=game.keys", "--keys",
                             "old.keys", "--key-delay", "40"});
    ASSERT_TRUE(std::holds_alternative<Options>(more));
    EXPECT_EQ(std::get<Options>(more).screenshotDirectory, "shots");
    EXPECT_EQ(std::get<Options>(more).recordFile, "game.keys");
    EXPECT_EQ(std::get<Options>(more).keysFile, "old.keys");
    EXPECT_EQ(std::get<Options>(more).keyDelayMs, 40);
    EXPECT_EQ(std::get<Options>(parse({"--help"})).action, Options::Action::help);
    EXPECT_EQ(std::get<Options>(parse({"--version"})).action, Options::Action::version);
}

TEST(Options, RefuseWhatMeansNothing) {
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
    };
    for (const auto& arguments : bad) {
        const auto parsed = parse(arguments);
        ASSERT_TRUE(std::holds_alternative<OptionsError>(parsed)) << arguments[0];
        EXPECT_FALSE(std::get<OptionsError>(parsed).message.empty());
    }
}

// Each option's range, at both ends and one beyond.
TEST(Options, TakeEachRangeToItsEnds) {
    struct Range {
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
    EXPECT_EQ(std::get<Options>(parse({"--keys", "k", "--key-delay", "0"})).keyDelayMs, 0);
    EXPECT_EQ(std::get<Options>(parse({"--solve", "15"})).solveHole, 15);
    EXPECT_TRUE(std::get<Options>(parse({"--solve", "3", "--as-keys"})).asKeys);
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
        const std::string line = c.arguments.empty() ? "" : std::string(c.arguments.back());
        EXPECT_EQ(settings.fullScreen, c.fullScreen) << line;
        EXPECT_EQ(settings.scale, c.scale) << line;
        EXPECT_EQ(settings.screenshotDirectory, c.screenshotDirectory) << line;
        EXPECT_EQ(settings.keyDelayMs, c.keyDelayMs) << line;
        EXPECT_TRUE(settings.playback.empty()) << line;
    }
}

// The default the window plays a key script at is the one the help and the README tell.
TEST(Options, TheKeyDelaysDefaultIsTheOneTold) {
    const int used = windowSettingsFor(std::get<Options>(parse({"--keys", "k"}))).keyDelayMs;
    const std::string told = "(default " + std::to_string(used) + ")";
    const std::string usage = usageText();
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
    EXPECT_TRUE(found) << "no --key-delay row in the README's table of options";
}

// Every option the program takes is in the manual's synopsis and in the README.
TEST(Options, EveryOptionIsDocumented) {
    std::set<std::string> options;
    const std::string usage = usageText();
    for (auto at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
        const auto end = usage.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
        options.insert(usage.substr(at, end - at));
    }
    ASSERT_GT(options.size(), 15U);
    auto slurp = [](const char* path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string manual = slurp(ZEVRA_MANUAL);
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

} // namespace
} // namespace zevra
