// The headless runner's dumps as a script meets them: the real program's --dump, --dump-each
// and --dump-frames, their pictures, texts and names.
#include "core/game.hpp"
#include "graphics/board_picture.hpp"
#include "platform/palette.hpp"
#include "platform/program_exit.hpp"
#include "presenters/headless/headless_presenter.hpp"
#include "support/png_reader.hpp"
#include "support/program_run.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace zevra {
namespace {

using testing::CliTest;
using testing::ProgramRun;
using testing::slurp;

// How a file system without hard links (exFAT or FAT on a memory card, many FUSE ones) meets
// the program, as strace makes it: link refused, and then renameat2's flag that replaces
// nothing refused too, by the file system or by a kernel without the call.
struct NoHardLinks {
    std::string what;
    std::string calls;      // strace's -e trace=
    std::string injections; // its -e inject= options
    std::string strace() const { return "-e trace=" + calls + " " + injections; }
};
const NoHardLinks noHardLinks[] = {
    {"link refused", "link", "-e inject=link:error=EPERM"},
    {"link refused, no rename that replaces nothing", "link,renameat2",
     "-e inject=link:error=EPERM -e inject=renameat2:error=EINVAL"},
    {"link refused, a kernel without renameat2", "link,renameat2",
     "-e inject=link:error=EOPNOTSUPP -e inject=renameat2:error=ENOSYS"},
};

// Every file of a folder, by name, with its contents.
std::map<std::string, std::string> filesOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = slurp(entry.path());
    }
    return files;
}

// What happens to the names of a folder, as inotify tells it: made here, they wait for a name
// to be made, put in place or changed, blocked on the events, never looking by the clock.
class FolderWatch {
public:
    explicit FolderWatch(const fs::path& folder) : fd_(::inotify_init1(IN_CLOEXEC)) {
        if (fd_ >= 0 &&
            ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB) < 0) {
            ::close(std::exchange(fd_, -1));
        }
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    ~FolderWatch() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    // Waits, for as long as a loaded machine may take, for an event of those kinds on a name
    // that names wants; gives whether it came.
    template <typename Wanted>
    bool waitFor(std::uint32_t kinds, Wanted names) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        alignas(inotify_event) char buffer[4096];
        while (fd_ >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                return false;
            }
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & kinds) != 0 && event->len > 0 &&
                    names(std::string(event->name))) {
                    return true;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return false;
    }

private:
    int fd_;
};

bool isTemporary(const std::string& name) {
    return name.starts_with(".zevra-");
}

TEST_F(CliTest, DumpEachShowsTheBlankHolePromptFirst) {
    const ProgramRun r = run("--headless --dump-each d", "5\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "zevra: input ended while waiting for a key\n");
    const std::string text = slurp(dir / "d" / "0001.txt");
    ASSERT_EQ(text.size(), 25u * 81u);
    for (int row = 1; row <= 25; ++row) {
        const std::string line = text.substr(static_cast<std::size_t>(row - 1) * 81, 80);
        const std::string expected = row == 12 ? std::string(4, ' ') +
                                                     "Enter number of circle to leave blank? " +
                                                     std::string(80 - 4 - 39, ' ')
                                               : std::string(80, ' ');
        EXPECT_EQ(line, expected) << "row " << row;
    }
    EXPECT_TRUE(fs::exists(dir / "d" / "0001.png"));
    EXPECT_TRUE(fs::exists(dir / "d" / "0002.txt")) << "the source prompt is the second wait";
    EXPECT_FALSE(fs::exists(dir / "d" / "0003.txt"));
}

TEST_F(CliTest, DumpWritesAnIndexedPictureAndTheTextAtExit) {
    const ProgramRun r = run("--headless --keys - --dump shot", "5\n0\nn");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const auto png = testing::readIndexedPng((dir / "shot.png").string());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 640);
    EXPECT_EQ(png->height, 350);
    EXPECT_EQ(png->colourType, 3);
    ASSERT_EQ(png->palette.size(), 16u);
    EXPECT_EQ(png->palette[0], (Rgb{0, 0, 0}));
    EXPECT_EQ(png->palette[4], (Rgb{0xAA, 0, 0}));
    EXPECT_EQ(png->at(340, 20), 4);
    // The pixel shape (pHYs): 48 to 35, so that viewers show the 640 x 350 pixels at 4:3.
    const std::string bytes = slurp(dir / "shot.png");
    const std::size_t phys = bytes.find("pHYs");
    ASSERT_NE(phys, std::string::npos) << "no pHYs chunk";
    auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    EXPECT_EQ(word(phys + 4), 48u);
    EXPECT_EQ(word(phys + 8), 35u);
    EXPECT_EQ(bytes[phys + 12], 0) << "the unit is unknown: a shape, not a size";
    const std::string text = slurp(dir / "shot.txt");
    EXPECT_EQ(lines(text), 25);
    EXPECT_NE(text.find("Play again <Y> or <N>"), std::string::npos);
}

// Each pause's length as the game asked for it, as numbers: the title's, then one for each
// refusal, at any count rate; a file that cannot be written is an error and leaves none.
TEST_F(CliTest, PausesWritesEachPausesLengthInOrder) {
    const struct {
        std::string arguments;
        std::string keys;
        std::string written;
    } cases[] = {
        {"", "5\n0\nn", "25000\n"},
        {"", "5\n1\n5\n0\nn", "25000\n950000\n950000\n"},
        {"--count-rate 1", "5\n1\n0\nn", "500000000\n19000000000\n"},
        {"--count-rate 3", "5\n0\nn", "166666666\n"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir / "pauses");
        const ProgramRun r = run("--headless --keys - --pauses pauses " + c.arguments, c.keys);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(slurp(dir / "pauses"), c.written) << c.arguments << " " << c.keys;
    }
    // A folder that is a file (root may write into any folder).
    std::ofstream(dir / "file") << "mine\n";
    const ProgramRun refused = run("--headless --keys - --pauses file/pauses", "5\n0\nn");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(lines(refused.err), 1) << refused.err;
    EXPECT_NE(refused.err.find("file/pauses"), std::string::npos) << refused.err;
    EXPECT_EQ(slurp(dir / "file"), "mine\n");
}

// Every picture the player saw, in order: the opening's blanks between the image passes, each
// redraw's moment without pegs, and the screen at every wait.
TEST_F(CliTest, DumpFramesWritesEveryPictureThePlayerSaw) {
    const std::string game = "1\n4\n1\n9\n2\n0\n";
    const ProgramRun r = run("--headless --dump-frames frames --dump last", game);
    ASSERT_EQ(r.status, 3) << r.err;
    auto frameName = [&](int n) { return dir / "frames" / std::to_string(100000 + n).substr(1); };
    std::vector<testing::IndexedPng> frames;
    for (int n = 1; fs::exists(frameName(n).string() + ".png"); ++n) {
        const auto frame = testing::readIndexedPng(frameName(n).string() + ".png");
        ASSERT_TRUE(frame);
        frames.push_back(*frame);
        EXPECT_TRUE(fs::exists(frameName(n).string() + ".txt"));
    }
    ASSERT_GT(frames.size(), 50U);
    auto blank = [](const testing::IndexedPng& f) {
        return std::all_of(f.indices.begin(), f.indices.end(), [](int i) { return i == 0; });
    };
    // A board is on the screen (its frame's bottom edge) and no hole shows a peg's green.
    auto boardWithoutPegs = [](const testing::IndexedPng& f) {
        if (f.at(340, 235) != frameColour) {
            return false;
        }
        for (int hole = 1; hole <= holeCount; ++hole) {
            const Point p = pegPoint(hole);
            if (f.at(p.x + 1, p.y + 1) == 2) {
                return false;
            }
        }
        return true;
    };
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), blank), 15);
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), boardWithoutPegs), 2) << "two jumps";
    // The last frame is the screen the run ended on.
    const auto last = testing::readIndexedPng((dir / "last.png").string());
    ASSERT_TRUE(last);
    EXPECT_EQ(frames.back().indices, last->indices);
    // No two frames in a row are the same picture.
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_NE(frames[i].indices, frames[i - 1].indices) << "frame " << i + 1;
    }
    // As with --dump-each, the frames of another run are never mixed with a new run's.
    const ProgramRun again = run("--headless --dump-frames frames", game);
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("already holds frames of another run"), std::string::npos);
}

// The frames of --dump-each and --dump-frames reach the disk together, by one sync of each
// folder's file system after the last of them is in place, never a sync of each file; a dump's
// pair still syncs its own two. A sync that fails is the run's failure, told in one line.
TEST_F(CliTest, FramesReachTheDiskTogetherAtTheRunsEnd) {
    const std::string game = "1\n4\n1\n9\n2\n0\nn";
    const std::string traced = "ASAN_OPTIONS=detect_leaks=0 strace -qq ";
    const struct {
        std::string arguments;
        int fileSyncs; // fsync and fdatasync
        int folderSyncs;
    } cases[] = {
        {"--dump-frames frames", 0, 1},
        {"--dump-each each --dump-frames frames --dump shot", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        fs::remove_all(dir / "frames");
        fs::remove_all(dir / "each");
        const ProgramRun r = run("--headless " + c.arguments, game,
                                 traced + "-o calls -e trace=fsync,fdatasync,syncfs,link ");
        EXPECT_EQ(r.status, 0) << r.err;
        std::ifstream calls(dir / "calls");
        int fileSyncs = 0;
        int folderSyncs = 0;
        int links = 0;
        int linksAfterASync = 0;
        for (std::string line; std::getline(calls, line);) {
            fileSyncs += line.starts_with("fsync(") || line.starts_with("fdatasync(") ? 1 : 0;
            folderSyncs += line.starts_with("syncfs(") ? 1 : 0;
            links += line.starts_with("link(") ? 1 : 0;
            linksAfterASync += line.starts_with("link(") && folderSyncs > 0 ? 1 : 0;
        }
        EXPECT_EQ(fileSyncs, c.fileSyncs);
        EXPECT_EQ(folderSyncs, c.folderSyncs);
        EXPECT_GT(links, 100) << "the frames were not put in place by links";
        EXPECT_EQ(linksAfterASync, 0) << "a frame was put in place after its folder's sync";
    }
    const ProgramRun failed =
        run("--headless --dump-frames frames-failed", game,
            traced + "-o /dev/null -e trace=syncfs -e inject=syncfs:error=EIO ");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "zevra: cannot write frames-failed: Input/output error\n");
}

// The README and BENCHMARKS give the opening's length as --dump-frames counts it: the pictures
// before the first one with the blank-hole prompt.
TEST_F(CliTest, TheDocsCountTheOpeningsPicturesAsDumpFramesWritesThem) {
    const ProgramRun r = run("--headless --dump-frames frames");
    ASSERT_EQ(r.status, 3) << r.err;
    int opening = 0;
    for (int n = 1;; ++n) {
        const fs::path text = dir / "frames" / (std::to_string(100000 + n).substr(1) + ".txt");
        ASSERT_TRUE(fs::exists(text)) << "no picture shows the blank-hole prompt";
        if (slurp(text).find(std::string(messages::blankHolePrompt)) != std::string::npos) {
            opening = n - 1;
            break;
        }
    }
    std::cout << "the opening: " << opening << " pictures\n";
    for (const char* doc : {ZEVRA_README, ZEVRA_BENCHMARKS}) {
        const std::string text = slurp(doc);
        const std::string phrase = "the opening's ";
        int mentions = 0;
        for (std::size_t at = text.find(phrase); at != std::string::npos;
             at = text.find(phrase, at + 1)) {
            const std::size_t number = at + phrase.size();
            if (number < text.size() && std::isdigit(static_cast<unsigned char>(text[number]))) {
                ++mentions;
                EXPECT_EQ(std::stoi(text.substr(number)), opening) << doc;
                EXPECT_EQ(text.substr(text.find(' ', number), 9), " pictures") << doc;
            }
        }
        EXPECT_GT(mentions, 0) << doc << " does not say how many pictures the opening has";
    }
}

TEST_F(CliTest, DumpEachShowsTheReplayQuestion) {
    const ProgramRun r = run("--headless --dump-each d", "5\n0\nn");
    EXPECT_EQ(r.status, 0);
    // The blank hole, the source prompt, then the question.
    EXPECT_NE(slurp(dir / "d" / "0003.txt").find("Play again <Y> or <N>"), std::string::npos);
    EXPECT_TRUE(testing::readIndexedPng((dir / "d" / "0003.png").string()));
    EXPECT_FALSE(fs::exists(dir / "d" / "0004.txt"));
}

// A run of first.keys dumping to race, held that many seconds after its picture is in place
// (strace's delay_exit), its text not yet: returns once the picture is there.
pid_t startHeldAtItsPicture(const fs::path& dir, int seconds) {
    std::ofstream(dir / "first.keys") << "5\n0\nn";
    const std::string delay =
        "inject=rename:delay_exit=" + std::to_string(seconds * 1000000) + ":when=1";
    FolderWatch watch(dir);
    const pid_t first = ::fork();
    if (first == 0) {
        if (::chdir(dir.c_str()) != 0) {
            ::_exit(126);
        }
        ::execlp("env", "env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-qq", "-o", "/dev/null",
                 "-e", "trace=rename", "-e", delay.c_str(), ZEVRA_BINARY, "--headless", "--keys",
                 "first.keys", "--dump", "race", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    EXPECT_TRUE(watch.waitFor(IN_MOVED_TO, [](const std::string& name) {
        return name == "race.png";
    })) << "the first run put no picture in place";
    return first;
}

// The program started in dir with these arguments, its standard error on a pipe.
struct Started {
    pid_t pid = -1;
    int err = -1;
};
Started startWithErrorPiped(const fs::path& dir, const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::dup2(pipeEnds[1], STDERR_FILENO) < 0 || ::chdir(dir.c_str()) != 0) {
            ::_exit(126);
        }
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    return {pid, pipeEnds[0]};
}

// Reads the pipe into told until it holds line (an empty line: until the pipe ends), the pipe
// ends or 30 s pass; gives whether what was waited for came.
bool readUntil(int fd, const std::string& line, std::string& told) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (line.empty() || told.find(line) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        char buffer[512];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return line.empty() && got == 0;
        }
        told.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

// What a dump says while another program holds its folder's lock.
std::string waitingLine(const std::string& folder, const std::string& dump) {
    return "zevra: the folder " + folder + " is locked by another program; waiting to write " +
           dump + ".png and " + dump + ".txt\n";
}

// Two runs that write one dump at once leave one run's pair, picture and text, never halves of
// both: the second runs while the first is held between its two renames.
TEST_F(CliTest, TwoRunsWritingOneDumpLeaveOneRunsPair) {
    ASSERT_EQ(run("--headless --dump first", "5\n0\nn").status, 0);
    ASSERT_EQ(run("--headless --dump second", "").status, 3);
    const pid_t first = startHeldAtItsPicture(dir, 2);
    EXPECT_EQ(run("--headless --dump race", "").status, 3);
    int raw = 0;
    ::waitpid(first, &raw, 0);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "status " << raw;
    const std::string picture = slurp(dir / "race.png");
    const std::string text = slurp(dir / "race.txt");
    const bool firstPair = picture == slurp(dir / "first.png") && text == slurp(dir / "first.txt");
    const bool secondPair =
        picture == slurp(dir / "second.png") && text == slurp(dir / "second.txt");
    EXPECT_TRUE(firstPair || secondPair)
        << "the picture of the " << (picture == slurp(dir / "first.png") ? "first" : "second")
        << " run beside the text of the "
        << (text == slurp(dir / "first.txt") ? "first" : "second");
}

// A stop signal ends a run's wait for another run's pair: it ends with 143 and its dump while
// the other still holds its folder.
TEST_F(CliTest, AStopSignalEndsTheWaitForAnotherRunsPair) {
    const pid_t first = startHeldAtItsPicture(dir, 5);
    std::ofstream(dir / "none.keys").flush();
    const Started second = startWithErrorPiped(
        dir, {ZEVRA_BINARY, "--headless", "--keys", "none.keys", "--dump", "race"});
    std::string told;
    EXPECT_TRUE(readUntil(second.err, waitingLine(".", "race"), told)) << told;
    ::kill(second.pid, SIGTERM);
    int raw = 0;
    ::waitpid(second.pid, &raw, 0);
    ::close(second.err);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 128 + SIGTERM) << "status " << raw;
    EXPECT_EQ(::waitpid(first, &raw, WNOHANG), 0) << "the signal waited for the first run's end";
    ::waitpid(first, &raw, 0);
    EXPECT_TRUE(testing::readIndexedPng((dir / "race.png").string()));
}

// Another program that holds a folder's lock (flock) from when it is made until it lets go.
class FolderLockHolder {
public:
    explicit FolderLockHolder(const fs::path& folder) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release_, O_CLOEXEC) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            const int held = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            char byte = 'x';
            if (held < 0 || ::flock(held, LOCK_EX) != 0 || ::write(ready[1], &byte, 1) != 1) {
                ::_exit(126);
            }
            ::close(release_[1]);
            while (::read(release_[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release_[0]);
        char byte = 0;
        held_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    FolderLockHolder(const FolderLockHolder&) = delete;
    FolderLockHolder& operator=(const FolderLockHolder&) = delete;
    ~FolderLockHolder() { letGo(); }

    // Whether it took the lock, and holds it still.
    bool holding() {
        int raw = 0;
        return held_ && ::waitpid(pid_, &raw, WNOHANG) == 0;
    }
    void letGo() {
        if (release_[1] >= 0) {
            ::close(std::exchange(release_[1], -1));
        }
        if (pid_ > 0) {
            int raw = 0;
            ::waitpid(std::exchange(pid_, -1), &raw, 0);
        }
    }

private:
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
    bool held_ = false;
};

// A dump whose folder another program holds locked (flock . sleep 8) says, after a second,
// what it waits for, in one line, and waits on, blocked (a few flock calls, not a loop of
// them) until the lock is let go or a stop signal comes.
TEST_F(CliTest, ADumpWaitingForAFoldersLockSaysWhatItWaitsFor) {
    std::ofstream(dir / "none.keys").flush();
    fs::create_directories(dir / "held");
    const std::string ended = "zevra: input ended while waiting for a key\n";
    const struct {
        std::string what;
        bool traced; // under strace, which counts the flock calls
        bool stopped;
    } cases[] = {{"the lock let go", true, false}, {"a stop signal", false, true}};
    for (const auto& c : cases) {
        fs::remove(dir / "held" / "shot.png");
        fs::remove(dir / "held" / "shot.txt");
        FolderLockHolder holder(dir / "held");
        ASSERT_TRUE(holder.holding()) << "the lock was not taken";
        std::vector<std::string> arguments = {ZEVRA_BINARY, "--headless", "--keys",
                                              "none.keys",  "--dump",     "held/shot"};
        if (c.traced) {
            arguments.insert(arguments.begin(),
                             {"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-qq", "-e",
                              "trace=flock", "-o", (dir / "flock.trace").string()});
        }
        const Started dump = startWithErrorPiped(dir, arguments);
        std::string told;
        EXPECT_TRUE(readUntil(dump.err, waitingLine("held", "held/shot"), told))
            << c.what << ": " << told;
        int raw = 0;
        EXPECT_EQ(::waitpid(dump.pid, &raw, WNOHANG), 0) << c.what << ": the dump did not wait";
        EXPECT_FALSE(fs::exists(dir / "held" / "shot.png")) << c.what;
        if (c.stopped) {
            ::kill(dump.pid, SIGTERM);
        } else {
            holder.letGo();
        }
        ::waitpid(dump.pid, &raw, 0);
        char rest[512];
        for (ssize_t got = 0; (got = ::read(dump.err, rest, sizeof rest)) > 0;) {
            told.append(rest, static_cast<std::size_t>(got));
        }
        ::close(dump.err);
        const int status = c.stopped ? 128 + SIGTERM : exitStatus::inputEnded;
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == status) << c.what << ": status " << raw;
        EXPECT_EQ(told, ended + waitingLine("held", "held/shot")) << c.what;
        EXPECT_TRUE(testing::readIndexedPng((dir / "held" / "shot.png").string())) << c.what;
        if (c.stopped) {
            EXPECT_TRUE(holder.holding()) << "the stop waited for the lock";
        }
        holder.letGo();
        if (c.traced) {
            std::ifstream trace(dir / "flock.trace");
            int calls = 0;
            for (std::string line; std::getline(trace, line);) {
                calls += line.find("flock(") != std::string::npos ? 1 : 0;
            }
            std::cout << "flock calls of a dump that waited: " << calls << "\n";
            EXPECT_GE(calls, 2);
            EXPECT_LE(calls, 4) << "the wait for the lock is a loop";
        }
    }
}

// A stop signal that comes just before the wait for a folder's lock begins (its handler run,
// nothing pending as the wait starts) still ends it: the run ends with the stop's status at once,
// its dump whole beside it and no temporary left, while the other program holds the lock on.
TEST_F(CliTest, AStopSignalJustBeforeTheWaitForAFoldersLockEndsIt) {
    std::ofstream(dir / "none.keys").flush();
    fs::create_directories(dir / "held");
    FolderLockHolder holder(dir / "held");
    ASSERT_TRUE(holder.holding()) << "the lock was not taken";
    const Started dump = startWithErrorPiped(
        dir, {"env", "LD_PRELOAD=" ZEVRA_STOP_BEFORE_LOCK,
              "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0", ZEVRA_BINARY, "--headless",
              "--keys", "none.keys", "--dump", "held/shot"});
    ASSERT_GT(dump.pid, 0);
    std::string told;
    // Its standard error ends with the run.
    EXPECT_TRUE(readUntil(dump.err, "", told)) << "the run still waits: " << told;
    ::close(dump.err);
    int raw = 0;
    if (::waitpid(dump.pid, &raw, WNOHANG) == 0) {
        ::kill(dump.pid, SIGKILL);
        ::waitpid(dump.pid, &raw, 0);
    }
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 128 + SIGTERM) << "status " << raw;
    EXPECT_EQ(told, "zevra: input ended while waiting for a key\n");
    EXPECT_TRUE(testing::readIndexedPng((dir / "held" / "shot.png").string()));
    EXPECT_EQ(lines(slurp(dir / "held" / "shot.txt")), 25);
    for (const auto& entry : fs::directory_iterator(dir / "held")) {
        EXPECT_FALSE(isTemporary(entry.path().filename().string())) << "left " << entry.path();
    }
    EXPECT_TRUE(holder.holding()) << "the stop waited for the lock";
}

// Two --dump-each runs into one empty folder at once: both find it empty, and only one may
// write its frames there. The first is stopped at its first frame, its temporary made but not
// yet in place (strace stops it at the temporary's fchmod), while the second runs all its game;
// it then finds the folder taken and says so, also where it has no hard links to put its
// frames in place.
TEST_F(CliTest, TwoRunsNeverMixTheirFrames) {
    ASSERT_EQ(run("--headless --dump-each alone", "1\n0\nn").status, 0);
    std::ofstream(dir / "first.keys") << "5\n0\nn";
    std::vector<NoHardLinks> ways = {{"with hard links", "", ""}};
    ways.insert(ways.end(), std::begin(noHardLinks), std::end(noHardLinks));
    for (const NoHardLinks& way : ways) {
        fs::remove_all(dir / "frames");
        fs::create_directories(dir / "frames");
        const std::string traced =
            "ASAN_OPTIONS=detect_leaks=0 strace -qq -o /dev/null -e trace=fchmod" +
            (way.calls.empty() ? "" : "," + way.calls) +
            " -e inject=fchmod:signal=SIGSTOP:when=1 " + way.injections + " '" + ZEVRA_BINARY +
            "' --headless --keys first.keys --dump-each frames";
        FolderWatch watch(dir / "frames");
        const pid_t first = ::fork();
        if (first == 0) {
            const int err = ::open((dir / "first.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // A group of its own, strace and the run, for the SIGCONT that lets the run go on.
            if (err < 0 || ::dup2(err, STDERR_FILENO) < 0 || ::chdir(dir.c_str()) != 0 ||
                ::setpgid(0, 0) != 0) {
                ::_exit(126);
            }
            ::execl("/bin/sh", "sh", "-c", ("exec env " + traced).c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The temporary's mode changed: its fchmod is done, so the stop is sent (a SIGCONT from
        // here on either ends the stop or finds it still to come and takes it back).
        EXPECT_TRUE(watch.waitFor(IN_ATTRIB, isTemporary))
            << way.what << ": the first run began no frame";
        EXPECT_EQ(run("--headless --dump-each frames", "1\n0\nn").status, 0) << way.what;
        ::kill(-first, SIGCONT);
        int raw = 0;
        ::waitpid(first, &raw, 0);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << way.what << ": status " << raw;
        EXPECT_EQ(slurp(dir / "first.err"),
                  "zevra: frames is taken by another run (its 0001); name a new or empty "
                  "directory\n")
            << way.what;
        // The frames are the second run's, each as it wrote them alone.
        EXPECT_TRUE(filesOf(dir / "frames") == filesOf(dir / "alone"))
            << way.what << ": the frames are not the second run's alone";
    }
}

// Where hard links are refused, --dump-each and --dump-frames write every frame, each as a run
// with links writes it, and leave no temporary; a pair replaced still goes in whole.
TEST_F(CliTest, WhereHardLinksAreRefusedEveryFrameIsWritten) {
    const std::string game = "1\n4\n1\n9\n2\n0\nn";
    ASSERT_EQ(run("--headless --dump-each each --dump-frames frames --dump shot", game).status, 0);
    const auto each = filesOf(dir / "each");
    const auto frames = filesOf(dir / "frames");
    ASSERT_EQ(each.size(), 14u) << "seven waits";
    ASSERT_GT(frames.size(), 100u);
    for (const NoHardLinks& c : noHardLinks) {
        fs::remove_all(dir / "each-again");
        fs::remove_all(dir / "frames-again");
        std::ofstream(dir / "again.png") << "an earlier run's picture";
        std::ofstream(dir / "again.txt") << "an earlier run's text";
        const ProgramRun r =
            run("--headless --dump-each each-again --dump-frames frames-again --dump again", game,
                "ASAN_OPTIONS=detect_leaks=0 strace -qq -o /dev/null " + c.strace() + " ");
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.what;
        EXPECT_TRUE(filesOf(dir / "each-again") == each) << c.what << ": --dump-each";
        EXPECT_TRUE(filesOf(dir / "frames-again") == frames) << c.what << ": --dump-frames";
        EXPECT_EQ(slurp(dir / "again.png"), slurp(dir / "shot.png")) << c.what;
        EXPECT_EQ(slurp(dir / "again.txt"), slurp(dir / "shot.txt")) << c.what;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".zevra-"))
                << c.what << " left " << entry.path();
        }
    }
}

// A pair that cannot be put in place whole leaves the earlier pair as it was (the picture's
// bytes, its mode and its time), and says why: where hard links are refused and the text then
// fails, the earlier picture comes back from its copy; where it could be neither linked nor
// copied, the pair is not begun, since a failure of the text could not be undone.
TEST_F(CliTest, APairThatFailsLeavesTheEarlierPairAsItWas) {
    const struct {
        const char* what;
        const char* injections;
        const char* said;
    } cases[] = {
        {"links refused, the text's rename failing",
         "-e trace=link,rename -e inject=link:error=EPERM -e inject=rename:error=EIO:when=2 ",
         "zevra: cannot write shot.txt: Input/output error\n"},
        {"the earlier picture neither linked nor copied",
         "-e trace=link -e inject=link:error=EACCES ",
         "zevra: cannot write shot.png: Permission denied\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(dir / "shot.png") << "an earlier run's picture";
        std::ofstream(dir / "shot.txt") << "an earlier run's text";
        fs::permissions(dir / "shot.png",
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
        fs::last_write_time(dir / "shot.png", earlier);
        const ProgramRun r =
            run("--headless --dump shot", "5\n0\nn",
                std::string("ASAN_OPTIONS=detect_leaks=0 strace -qq -o /dev/null ") + c.injections);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.said);
        EXPECT_EQ(slurp(dir / "shot.png"), "an earlier run's picture");
        EXPECT_EQ(slurp(dir / "shot.txt"), "an earlier run's text");
        EXPECT_EQ(static_cast<int>(fs::status(dir / "shot.png").permissions()), 0640);
        EXPECT_TRUE(fs::last_write_time(dir / "shot.png") == earlier)
            << "the picture's time changed";
        for (const auto& entry : fs::directory_iterator(dir)) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".zevra-"))
                << "left " << entry.path();
        }
    }
}

// Frames' names sort in the frames' order, so a listing shows them as they came; past the
// largest the names' digits can number, the run ends with a message instead of a name that
// would sort among the first (10000 between 1000 and 1001).
TEST(FrameName, SortsInOrderUpToTheLargestItsDigitsName) {
    for (const auto& [digits, option] : {std::pair{4, "--dump-each"}, {5, "--dump-frames"}}) {
        int largest = 1;
        for (int digit = 0; digit < digits; ++digit) {
            largest *= 10;
        }
        --largest;
        std::string previous = frameName(1, digits, option);
        EXPECT_EQ(previous, std::string(static_cast<std::size_t>(digits) - 1, '0') + "1");
        for (int number = 2; number <= largest; ++number) {
            const std::string name = frameName(number, digits, option);
            EXPECT_LT(previous, name);
            previous = name;
        }
        EXPECT_EQ(previous, std::to_string(largest));
        try {
            frameName(largest + 1, digits, option);
            ADD_FAILURE() << option << " named frame " << largest + 1;
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.status(), exitStatus::error);
            EXPECT_EQ(std::string(exit.what()),
                      std::string(option) + " names no more than " + std::to_string(largest) +
                          " frames: the run ends at the " + std::to_string(largest + 1) + "th");
        }
    }
}

// A dump is an ordinary file of the user's: both files get the mode the umask leaves of 0666,
// not the temporary's owner-only mode.
TEST_F(CliTest, BothDumpFilesTakeTheModeTheUmaskLeaves) {
    for (const int mask : {022, 027, 077, 0}) {
        char umask[16];
        std::snprintf(umask, sizeof umask, "umask %03o; ", static_cast<unsigned>(mask));
        ASSERT_EQ(run("--headless --dump shot", "5\n0\nn", umask).status, 0) << umask;
        for (const char* name : {"shot.png", "shot.txt"}) {
            const auto mode = static_cast<int>(fs::status(dir / name).permissions());
            EXPECT_EQ(mode, 0666 & ~mask) << name << " under " << umask;
        }
    }
}

TEST_F(CliTest, ADumpTakesAnyNameTheFolderTakes) {
    // The longest names a folder takes with .png after them; one more is too long.
    for (std::size_t length = 244; length <= 252; ++length) {
        const std::string name(length, 'd');
        const ProgramRun r = run("--headless --dump " + name, "5\n0\nn");
        if (length + 4 <= 255) {
            EXPECT_EQ(r.status, 0) << length << ": " << r.err;
            EXPECT_TRUE(testing::readIndexedPng((dir / (name + ".png")).string())) << length;
            EXPECT_EQ(lines(slurp(dir / (name + ".txt"))), 25) << length;
        } else {
            EXPECT_EQ(r.status, 1) << length;
            EXPECT_NE(r.err.find("File name too long"), std::string::npos) << r.err;
        }
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary left behind";
    }
}

} // namespace
} // namespace zevra
