// F12's naming and saving: a name that takes no file's place, and every failure told as a
// notice, never thrown, so that a screenshot never ends the game.
#include "platform/program_exit.hpp"
#include "presenters/window/screenshot.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <latch>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace zevra {
namespace {

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("zevra-shot-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A link that points at itself: looking through it fails with a loop.
        fs::create_symlink("loop", dir / "loop");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string folder() const { return dir.string() + "/"; }
    // Folders that cannot be looked in, even by root.
    std::vector<std::string> unsearchable() const {
        return {folder() + "loop/", folder() + std::string(300, 'n') + "/"};
    }

    static RgbPicture picture() { return RgbPicture{2, 1, {255, 0, 0, 0, 0, 255}}; }

    fs::path dir;
};

TEST_F(ScreenshotTest, AStampIsTheLocalTimeToTheSecond) {
    const std::string stamp = screenshotStamp(std::time(nullptr));
    EXPECT_EQ(stamp.size(), std::string("zevra-YYYYMMDD-HHMMSS").size()) << stamp;
    EXPECT_TRUE(stamp.starts_with("zevra-20")) << stamp;
    EXPECT_EQ(stamp[14], '-') << stamp;
}

TEST_F(ScreenshotTest, ANameTakesNoFilesPlace) {
    const std::string stamp = "zevra-20240102-030405";
    EXPECT_EQ(freeScreenshotName(folder(), stamp), stamp + ".png");
    fs::create_directories(dir / (stamp + ".png"));
    std::ofstream(dir / (stamp + "-2.png")) << "taken";
    EXPECT_EQ(freeScreenshotName(folder(), stamp), stamp + "-3.png");
    // A dangling link is taken too: writing through it would make a file elsewhere.
    fs::create_symlink("nowhere", dir / (stamp + "-3.png"));
    EXPECT_EQ(freeScreenshotName(folder(), stamp), stamp + "-4.png");
}

TEST_F(ScreenshotTest, AFolderThatCannotBeLookedInIsAnErrorNotAFreeName) {
    for (const std::string& bad : unsearchable()) {
        try {
            freeScreenshotName(bad, "zevra-20240102-030405");
            ADD_FAILURE() << bad << " gave a name";
        } catch (const ProgramExit& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with("zevra: cannot look at " + bad))
                << error.what();
        }
    }
}

TEST_F(ScreenshotTest, SavingTellsWhereTheShotWent) {
    const std::string notice = saveScreenshot(folder(), picture);
    ASSERT_TRUE(notice.starts_with("Screenshot saved: " + folder() + "zevra-")) << notice;
    const fs::path saved = notice.substr(std::string("Screenshot saved: ").size());
    EXPECT_TRUE(fs::is_regular_file(saved)) << saved;
    EXPECT_EQ(saved.extension(), ".png");
    // A folder given without its separator gets one.
    const std::string again = saveScreenshot(dir.string(), picture);
    EXPECT_TRUE(again.starts_with("Screenshot saved: " + folder() + "zevra-")) << again;
    EXPECT_NE(again, notice) << "a second shot in the same second replaced the first";
}

// F12 in two windows at once, or four: each chooses its name, then encodes its picture, and
// another may take the name meanwhile. Each shot is saved all the same, under a name of its own.
TEST_F(ScreenshotTest, ShotsSavedAtOnceEachTakeANameOfTheirOwn) {
    // A picture whose encoding outlasts the others' choice of a name: noise compresses slowly.
    RgbPicture noise{1600, 1200, std::vector<std::uint8_t>(std::size_t{1600} * 1200 * 3)};
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : noise.rgb) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    constexpr int savers = 4;
    // The pictures are read back at the same moment, so the names are chosen at once.
    std::latch allRead(savers);
    std::vector<std::string> notices(savers);
    std::vector<std::thread> threads;
    for (int i = 0; i < savers; ++i) {
        threads.emplace_back([&, i] {
            notices[static_cast<std::size_t>(i)] = saveScreenshot(folder(), [&] {
                allRead.arrive_and_wait();
                return noise;
            });
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<std::string> saved;
    for (const std::string& notice : notices) {
        ASSERT_TRUE(notice.starts_with("Screenshot saved: ")) << notice;
        saved.insert(notice.substr(std::string("Screenshot saved: ").size()));
    }
    EXPECT_EQ(saved.size(), static_cast<std::size_t>(savers)) << "two shots named one file";
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        ++files;
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary left behind";
    }
    EXPECT_EQ(files, savers + 1u) << "the shots and the link";
}

// The name found free is taken by the time the shot is put in place, again and again: the
// tries end, with the name taken and no temporary left, rather than go round for ever. A check
// of free names out of step with the folder gives the same taken name each time; another may
// find every name it gives taken.
TEST_F(ScreenshotTest, TriesForAFreeNameEnd) {
    std::ofstream(dir / "taken.png") << "the user's";
    int asked = 0;
    const struct {
        std::string what;
        std::function<std::string()> freeName;
        int mostTries;
    } cases[] = {
        // Given again, the name ends the tries at once.
        {"the same taken name", [&] { return ++asked > 1000 ? "" : folder() + "taken.png"; }, 2},
        {"a new name taken each time",
         [&] {
             const std::string name = folder() + "taken-" + std::to_string(++asked) + ".png";
             std::ofstream(name) << "another window's";
             return asked > 1000 ? "" : name;
         },
         100},
    };
    for (const auto& c : cases) {
        asked = 0;
        EXPECT_THROW(writeRgbPngUnderFreeName(picture(), c.freeName), FileNameTaken) << c.what;
        std::cout << c.what << ": " << asked << " names tried\n";
        EXPECT_LE(asked, c.mostTries) << c.what << ": the tries went on";
    }
    EXPECT_EQ(slurp(dir / "taken.png"), "the user's");
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary left behind";
    }
}

// With no pictures folder the shot goes into the working folder, and the notice names it.
TEST_F(ScreenshotTest, TheWorkingFolderIsNamedToo) {
    const fs::path before = fs::current_path();
    ::setenv("HOME", dir.c_str(), 1);
    ::unsetenv("XDG_PICTURES_DIR");
    ::unsetenv("XDG_CONFIG_HOME");
    fs::current_path(dir);
    const std::string notice = saveScreenshot("", picture);
    fs::current_path(before);
    EXPECT_TRUE(notice.starts_with("Screenshot saved: " + fs::canonical(dir).string() + "/zevra-"))
        << notice;
}

TEST_F(ScreenshotTest, EveryFailureIsANoticeAndNoFileIsLeft) {
    for (const std::string& bad : unsearchable()) {
        const std::string notice = saveScreenshot(bad, picture);
        EXPECT_TRUE(notice.starts_with("No screenshot: cannot make the folder " + bad)) << notice;
    }
    // The picture could not be read, or the folder does not exist.
    EXPECT_EQ(saveScreenshot(folder(),
                             []() -> RgbPicture {
                                 throw ProgramExit(exitStatus::error, "the picture could not be "
                                                                      "read (lost)");
                             }),
              "No screenshot: the picture could not be read (lost)");
    EXPECT_EQ(saveScreenshot(folder(), []() -> RgbPicture { throw std::bad_alloc(); }),
              "No screenshot: out of memory");
    // A folder that cannot be made: a file stands where a parent would go.
    std::ofstream(dir / "file") << "a file";
    const std::string underAFile = saveScreenshot(folder() + "file/shots", picture);
    EXPECT_TRUE(underAFile.starts_with("No screenshot: cannot make the folder " + folder() +
                                       "file/shots: "))
        << underAFile;
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) {
        ++files;
    }
    EXPECT_EQ(files, 2u) << "only the link and the file are there";
}

// A folder asked for that is not there is made, parents and all, and the notice says where
// the shot went.
TEST_F(ScreenshotTest, AMissingFolderIsMadeWithItsParents) {
    const std::string missing = folder() + "missing/and/deeper";
    const std::string notice = saveScreenshot(missing, picture);
    ASSERT_TRUE(notice.starts_with("Screenshot saved: " + missing + "/zevra-")) << notice;
    EXPECT_TRUE(fs::is_regular_file(notice.substr(std::string("Screenshot saved: ").size())));
}

} // namespace
} // namespace zevra
