/*
 * Answers each wait for a key with the next one of a script given up front, counts pauses instead
 * of sleeping them, and can dump a numbered frame whenever input is awaited. These three calls
 * check for a stop signal before anything else. The frame directory is prepared by a separate
 * function, which refuses one that already holds frames.
 */
#include "presenters/headless_presenter.hpp"

#include "platform/program_exit.hpp"
#include "presenters/screen_dump.hpp"
#include "presenters/stop_signals.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace zevra {

HeadlessPresenter::HeadlessPresenter(std::vector<Key> script,
                                     std::optional<std::string> dumpEachDirectory)
    : script_(std::move(script)), dumpEachDirectory_(std::move(dumpEachDirectory)) {}

void HeadlessPresenter::waitForKey(const Screen&, KeyQueue& keys, KeyWait) {
    stopIfSignalled();
    // An empty script ends the run at the first wait.
    if (next_ == script_.size()) {
        throw ProgramExit(exitStatus::inputEnded, "input ended while waiting for a key");
    }
    keys.push(script_[next_++]);
}

void HeadlessPresenter::pause(std::chrono::microseconds length, const Screen&, KeyQueue&) {
    stopIfSignalled();
    // All pauses are counted, but only the first keptPauseLengths lengths are stored, so a long
    // run's memory stays bounded.
    ++pauses_;
    if (pauseLengths_.size() < keptPauseLengths) {
        pauseLengths_.push_back(length);
    }
}

void HeadlessPresenter::inputAwaited(const Screen& screen) {
    stopIfSignalled();
    ++waits_;
    if (!dumpEachDirectory_) {
        return;
    }
    const std::string& directory = *dumpEachDirectory_;
    char name[16];
    // waits_ was raised just before, so the first frame is /0001.
    std::snprintf(name, sizeof name, "/%04d", waits_);
    writeScreenDump(directory + name, screen);
}

namespace {

// A frame's name: four digits and .png or .txt.
bool isFrameName(const std::string& name) {
    // The size test comes first because begin() + 4 needs a name that long: 0012.txt passes,
    // 12.png does not.
    return name.size() == 8 && std::all_of(name.begin(), name.begin() + 4, ::isdigit) &&
           (name.ends_with(".png") || name.ends_with(".txt"));
}

} // namespace

void prepareFrameDirectory(const std::string& directory) {
#ifdef _WIN32
    const int made = ::mkdir(directory.c_str());
#else
    const int made = ::mkdir(directory.c_str(), 0777);
#endif
    if (made == 0) {
        return;
    }
    // A plain file of that name gives EEXIST too; the directory iterator then fails and sets
    // error.
    if (errno != EEXIST) {
        throw ProgramExit(exitStatus::error,
                          "cannot make " + directory + ": " + std::strerror(errno));
    }
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (isFrameName(name)) {
            throw ProgramExit(exitStatus::usage, directory +
                                                     " already holds frames of another run (" +
                                                     name + "); name a new or empty directory");
        }
    }
    if (error) {
        throw ProgramExit(exitStatus::error, "cannot make " + directory + ": " + error.message());
    }
}

} // namespace zevra
