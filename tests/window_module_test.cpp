// The window module's boundary: the program loads only a module of its own build, from beside
// it or from its install folder, and refuses any other with one line before calling it.
#include "presenters/window/window_module_stamp.hpp"
#include "support/program_run.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace zevra {
namespace {

using testing::CliTest;
using testing::ProgramRun;
using testing::slurp;

// The stamp describes the window's settings, the type that crosses the boundary: a field
// added there changes the stamp. (The binding below names each field: it stops compiling when
// one is added, so that this count is looked at again.)
TEST(WindowModuleStamp, DescribesTheWindowsSettings) {
    const WindowSettings settings;
    const auto& [fullScreen, scale, screenshots, playback, playbackName, keyDelay] = settings;
    (void)fullScreen, (void)scale, (void)screenshots, (void)playback, (void)playbackName;
    (void)keyDelay;
    const std::string stamp = windowModuleStamp();
    EXPECT_NE(stamp.find("; settings of 6 fields in " + std::to_string(sizeof(WindowSettings)) +
                         " bytes"),
              std::string::npos)
        << stamp;
    EXPECT_NE(stamp.find("zevra " ZEVRA_BUILD_VERSION "; "), std::string::npos) << stamp;
}

constexpr const char* noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR ";

class WindowModuleTest : public CliTest {
protected:
    // The program copied into a folder of its own, bin/, with no module beside it yet.
    void SetUp() override {
        CliTest::SetUp();
        fs::create_directories(dir / "bin");
        fs::copy_file(ZEVRA_BINARY, dir / "bin" / "zevra");
        fs::permissions(dir / "bin" / "zevra", fs::perms::owner_all);
        program = (dir / "bin" / "zevra").string();
    }
    // A module put where the program looks: beside it, or in its install folder.
    fs::path put(const fs::path& module, bool installed) {
        const fs::path folder =
            installed ? (dir / "bin" / ZEVRA_WINDOW_MODULE_DIR).lexically_normal() : dir / "bin";
        fs::create_directories(folder);
        fs::copy_file(module, folder / "zevra-window.so");
        return folder / "zevra-window.so";
    }
    // A windowed run with that module where the program looks: refused in one line that names
    // it and why, status 2, and no recording left behind.
    void expectRefused(const fs::path& module, const std::string& why) {
        const ProgramRun r = run("--windowed --record r.keys", "", noDisplay);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(lines(r.err), 1) << r.err;
        EXPECT_TRUE(r.err.starts_with("zevra: cannot open the window (" + module.string() + why))
            << r.err;
        EXPECT_TRUE(r.err.ends_with("); try --headless\n")) << r.err;
        EXPECT_EQ(r.err.find("the foreign module was"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "r.keys"));
    }
};

// The stamp this build's module would carry, had it been built the other way round for the
// sanitizers.
std::string stampOfTheOtherFlavour() {
    std::string stamp = windowModuleStamp();
    const std::string ours = ZEVRA_BUILD_FLAVOUR;
    const std::string other = ours == "no sanitizer" ? "AddressSanitizer" : "no sanitizer";
    return stamp.replace(stamp.find("; " + ours + "; "), ours.size() + 4, "; " + other + "; ");
}

// Each is refused from what its file holds, before it is loaded: a module built with
// AddressSanitizer dies in the loader of a program built without. A run that is refused leaves
// no recording behind, so that the next --record of that name is not refused.
TEST_F(WindowModuleTest, AModuleOfAnotherBuildIsRefusedWithOneLineBeforeItIsLoaded) {
    struct Case {
        const char* module;
        bool installed;
        std::string why;
    };
    const Case cases[] = {
        {ZEVRA_FOREIGN_MODULES "/other/zevra-window.so", false,
         " is from another build: zevra 0.0.0; another compiler;"},
        {ZEVRA_FOREIGN_MODULES "/other/zevra-window.so", true,
         " is from another build: zevra 0.0.0; another compiler;"},
        {ZEVRA_FOREIGN_MODULES "/unstamped/zevra-window.so", false,
         " is not a window module of this build"},
        {ZEVRA_FOREIGN_MODULES "/unstamped/zevra-window.so", true,
         " is not a window module of this build"},
        {ZEVRA_FOREIGN_MODULES "/emptystamp/zevra-window.so", false,
         " is not a window module of this build"},
        {ZEVRA_FOREIGN_MODULES "/otherflavour/zevra-window.so", false,
         " is from another build: " + stampOfTheOtherFlavour() + ", not " + windowModuleStamp()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + (c.installed ? ", installed" : ", beside"));
        fs::remove_all(dir / "bin" / "zevra-window.so");
        fs::remove_all(dir / "lib");
        expectRefused(put(c.module, c.installed), c.why);
    }
}

// A copy of the module that stopped short (a full disk, a download cut off) would be mapped
// past its end, and the loader would die of SIGBUS. It is refused by what its headers say it
// holds, and so is anything under the module's name that is no module file at all; a FIFO is
// not waited on.
TEST_F(WindowModuleTest, AFileThatIsNoWholeModuleIsRefusedWithOneLine) {
    const std::string whole = slurp(ZEVRA_WINDOW_MODULE);
    const std::size_t size = whole.size();
    const fs::path module = dir / "bin" / "zevra-window.so";
    const std::string cutShort = " is cut short: ";
    struct Case {
        std::string what;
        std::function<void()> make;
        std::string why;
    };
    const auto cutAt = [&](std::size_t length) {
        return [&whole, &module, length] {
            std::ofstream(module, std::ios::binary) << whole.substr(0, length);
        };
    };
    const auto shortBy = [&](std::size_t length) {
        return cutShort + std::to_string(length) + " bytes, " + std::to_string(size - length) +
               " missing";
    };
    const Case cases[] = {
        {"its first 4096 bytes", cutAt(4096), shortBy(4096)},
        {"its first half", cutAt(size / 2), shortBy(size / 2)},
        {"all but its last byte", cutAt(size - 1), shortBy(size - 1)},
        {"its ELF header alone", cutAt(64), cutShort + "64 bytes, "},
        {"a module for another machine",
         [&] {
             std::string other = whole;
             other[18] = '\x03'; // e_machine: EM_386
             other[19] = '\0';
             std::ofstream(module, std::ios::binary) << other;
         },
         " is not a window module of this build"},
        {"an empty file", cutAt(0), " is not a window module of this build"},
        {"a text", [&] { std::ofstream(module) << "not a module\n"; },
         " is not a window module of this build"},
        {"a folder", [&] { fs::create_directory(module); },
         " is not a window module of this build"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(module.c_str(), 0600), 0); },
         " is not a window module of this build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(module);
        c.make();
        expectRefused(module, c.why);
    }
}

// A link beside the program under the module's name that leads nowhere, or round in a loop,
// is refused by its own name, in one line, never passed over for the installed module.
TEST_F(WindowModuleTest, ALinkThatIsNoModuleIsRefusedByItsName) {
    put(ZEVRA_WINDOW_MODULE, true);
    const fs::path beside = dir / "bin" / "zevra-window.so";
    for (const char* link : {"dangling", "loop"}) {
        SCOPED_TRACE(link);
        fs::remove(beside);
        fs::remove(dir / "bin" / "loop");
        if (std::string_view(link) == "dangling") {
            fs::create_symlink(dir / "bin" / "nothing.so", beside);
        } else {
            fs::create_symlink(dir / "bin" / "loop", beside);
            fs::create_symlink(beside, dir / "bin" / "loop");
        }
        const ProgramRun r = run("--windowed", "", noDisplay);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err, "zevra: cannot open the window (" + beside.string() +
                             " is not a window module of this build); try --headless\n");
    }
}

// The module of this build passes its stamp, beside the program or installed: the run gets as
// far as the display, which is not there.
TEST_F(WindowModuleTest, TheModuleOfThisBuildIsLoadedFromEitherPlace) {
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "installed" : "beside");
        fs::remove_all(dir / "bin" / "zevra-window.so");
        fs::remove_all(dir / "lib");
        put(ZEVRA_WINDOW_MODULE, installed);
        const ProgramRun r = run("--windowed --record r.keys", "", noDisplay);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_TRUE(r.err.starts_with("zevra: no display available")) << r.err;
        EXPECT_FALSE(fs::exists(dir / "r.keys"));
    }
}

} // namespace
} // namespace zevra
