/*
 * Plays a fixed list of keys to the game and counts its waits and pauses. Each request for a key
 * moves one from the script to the queue, and a request after the last ends the program with its
 * own exit status. A prompt that is asked again counts as a new wait, and so gets its own dump.
 */
#include "platform/headless_presenter.hpp"

#include "platform/program_exit.hpp"
#include "platform/screen_dump.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace zevra {

HeadlessPresenter::HeadlessPresenter(std::vector<Key> script,
                                     std::optional<std::string> dumpEachDirectory)
    : script_(std::move(script)), dumpEachDirectory_(std::move(dumpEachDirectory)) {}

void HeadlessPresenter::waitForKey(const Screen&, KeyQueue& keys, KeyWait) {
    if (next_ == script_.size()) {
        throw ProgramExit(exitStatus::inputEnded, "zevra: input ended while waiting for a key");
    }
    keys.push(script_[next_++]);
}

void HeadlessPresenter::pause(std::chrono::microseconds, const Screen&, KeyQueue&) {
    ++pauses_;
}

void HeadlessPresenter::inputAwaited(const Screen& screen) {
    ++waits_;
    if (!dumpEachDirectory_) {
        return;
    }
    const std::string& directory = *dumpEachDirectory_;
    // The directory is made at the first wait only, and one that already exists is accepted; its
    // parent must exist.
    if (waits_ == 1 && ::mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST) {
        throw ProgramExit(exitStatus::error,
                          "zevra: cannot make " + directory + ": " + std::strerror(errno));
    }
    char name[16];
    // The seventh wait writes /0007.png and /0007.txt under the directory.
    std::snprintf(name, sizeof name, "/%04d", waits_);
    writeScreenPng(directory + name + ".png", screen);
    writeScreenText(directory + name + ".txt", screen);
}

} // namespace zevra
