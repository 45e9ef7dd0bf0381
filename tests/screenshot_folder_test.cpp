// Where F12 puts a screenshot: the folder asked for, else the desktop's Pictures folder as the
// environment and user-dirs.dirs name it, else ~/Pictures, else the working folder.
#include "presenters/window/screenshot.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace zevra {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// Each test starts with a fresh home holding only .config, and with HOME, XDG_PICTURES_DIR and
// XDG_CONFIG_HOME reset, so neither the machine's own settings nor an earlier test's can decide
// the result.
class ScreenshotFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at once apart; tests within one process reuse
        // the path, hence the removal first.
        home = fs::temp_directory_path() / ("zevra-home-" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home / ".config");
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_PICTURES_DIR");
        ::unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override { fs::remove_all(home); }
    std::string folder(const std::string& name) {
        fs::create_directories(home / name);
        return (home / name).string();
    }
    // Opening the stream truncates the file, so each call replaces the last line written. An empty
    // config means .config under home; the folder must already exist.
    void userDirs(const std::string& line, const fs::path& config = {}) {
        std::ofstream((config.empty() ? home / ".config" : config) / "user-dirs.dirs")
            << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            << line << "\n";
    }
    fs::path home;
};

TEST_F(ScreenshotFolder, FollowsTheDesktopsOwnSettings) {
    struct Case {
        const char* what;
        // Empty when no folder is asked for. A folder asked for comes back as given, even if
        // absent: "somewhere" is never made.
        std::string asked;
        std::optional<std::string> pictures; // XDG_PICTURES_DIR, when set
        std::string userDirsLine;
        std::string expected;
    };
    // All three exist throughout, so a result of Bilder shows that the setting won over the
    // ~/Pictures fallback.
    const std::string bilder = folder("Bilder");
    const std::string pictures = folder("Pictures");
    const std::string shots = folder("shots");
    const Case cases[] = {
        {"--screenshot-dir first", "somewhere", bilder, "", "somewhere"},
        {"the environment", "", shots, "XDG_PICTURES_DIR=\"$HOME/Bilder\"", shots},
        {"the environment naming no folder", "", home.string() + "/none",
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"", bilder},
        {"$HOME in user-dirs.dirs", "", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/Bilder\"", bilder},
        {"a full path in user-dirs.dirs", "", std::nullopt, "XDG_PICTURES_DIR=\"" + shots + "\"",
         shots},
        {"user-dirs.dirs naming no folder", "", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/Gone\"",
         pictures},
        {"no setting at all", "", std::nullopt, "", pictures},
    };
    for (const Case& c : cases) {
        if (c.pictures) {
            ::setenv("XDG_PICTURES_DIR", c.pictures->c_str(), 1);
        } else {
            ::unsetenv("XDG_PICTURES_DIR");
        }
        userDirs(c.userDirsLine);
        EXPECT_EQ(screenshotFolder(c.asked), c.expected) << c.what;
    }
}

TEST_F(ScreenshotFolder, ReadsUserDirsFromXdgConfigHomeAndFallsBackToTheWorkingFolder) {
    const std::string bilder = folder("Bilder");
    const std::string config = folder("elsewhere");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Nothing is written under .config and no Pictures folder is made, so only the file in
    // "elsewhere" can lead to Bilder.
    userDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"", config);
    EXPECT_EQ(screenshotFolder(""), bilder);
    // No Pictures folder anywhere: the working folder.
    fs::remove_all(home / "Bilder");
    // The file still names Bilder, now gone; the empty string stands for the working folder.
    EXPECT_EQ(screenshotFolder(""), "");
    ::unsetenv("HOME");
    // TearDown uses the home field, not the variable, so cleanup still works with HOME unset.
    EXPECT_EQ(screenshotFolder(""), "");
}
#endif

} // namespace
} // namespace zevra
