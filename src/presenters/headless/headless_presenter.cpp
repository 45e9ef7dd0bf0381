#include "presenters/headless/headless_presenter.hpp"

#include "platform/program_exit.hpp"
#include "presenters/file_writer.hpp"
#include "presenters/screen_dump.hpp"
#include "presenters/stop_signals.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

namespace zevra {

HeadlessPresenter::HeadlessPresenter(std::vector<Key> script,
                                     std::optional<std::string> dumpEachDirectory,
                                     std::optional<std::string> dumpFramesDirectory)
    : script_(std::move(script)), dumpEachDirectory_(std::move(dumpEachDirectory)),
      dumpFramesDirectory_(std::move(dumpFramesDirectory)) {
    if (dumpEachDirectory_) {
        dumpEachSync_.emplace(*dumpEachDirectory_);
    }
    if (dumpFramesDirectory_) {
        dumpFramesSync_.emplace(*dumpFramesDirectory_);
    }
}

void HeadlessPresenter::syncFrames() {
    for (std::optional<FolderSync>* folder : {&dumpEachSync_, &dumpFramesSync_}) {
        if (*folder) {
            (*folder)->sync();
        }
    }
}

void HeadlessPresenter::waitForKey(const Screen&, KeyQueue& keys, KeyWait) {
    stopIfSignalled();
    if (next_ == script_.size()) {
        throw ProgramExit(exitStatus::inputEnded, "input ended while waiting for a key");
    }
    keys.push(script_[next_++]);
}

void HeadlessPresenter::pause(std::chrono::microseconds length, const Screen& screen, KeyQueue&) {
    stopIfSignalled();
    writeFrame(screen);
    ++pauses_;
    if (pauseLengths_.size() < pauseLengthsKept_) {
        pauseLengths_.push_back(length);
    }
}

void HeadlessPresenter::inputAwaited(const Screen& screen) {
    stopIfSignalled();
    ++waits_;
    writeFrame(screen);
    if (!dumpEachDirectory_) {
        return;
    }
    writeFrameDump(*dumpEachDirectory_, waits_, dumpEachDigits, "--dump-each", screen);
}

void HeadlessPresenter::holdFrame(const Screen& screen) {
    writeFrame(screen);
}

void HeadlessPresenter::writeFrame(const Screen& screen) {
    if (!dumpFramesDirectory_ || screen.pixels() == lastFrame_) {
        return;
    }
    lastFrame_.assign(screen.pixels().begin(), screen.pixels().end());
    writeFrameDump(*dumpFramesDirectory_, ++framesWritten_, dumpFramesDigits, "--dump-frames",
                   screen);
}

std::string pauseLengthsText(std::span<const std::chrono::microseconds> lengths) {
    std::string text;
    for (const std::chrono::microseconds length : lengths) {
        text += std::to_string(length.count());
        text += '\n';
    }
    return text;
}

std::string frameName(int number, int digits, const std::string& option) {
    const std::string name = std::to_string(number);
    if (name.size() > static_cast<std::size_t>(digits)) {
        // A wider name would sort among the first ones (10000 between 1000 and 1001).
        throw ProgramExit(exitStatus::error,
                          option + " names no more than " +
                              std::string(static_cast<std::size_t>(digits), '9') +
                              " frames: the run ends at the " + name + "th");
    }
    return std::string(static_cast<std::size_t>(digits) - name.size(), '0') + name;
}

// Never over a file: the directory held no frames when the run began, so a name taken now is
// another run's, which began at the same moment. Each file is whole before it is given its
// name, so a reader sees a whole frame or none; the disk is asked for them all at the end.
void HeadlessPresenter::writeFrameDump(const std::string& directory, int number, int digits,
                                       const std::string& option, const Screen& screen) {
    const std::string name = frameName(number, digits, option);
    try {
        writeScreenDump(directory + "/" + name, screen, ExistingFile::keep, Sync::withItsFolder);
    } catch (const FileNameTaken&) {
        throw ProgramExit(exitStatus::usage, directory + " is taken by another run (its " + name +
                                                 "); name a new or empty directory");
    }
}

namespace {

// Whether a name in the folder is the file a name of ours would write: on Windows a name is
// the same file whatever the case of its letters.
bool sameName(std::string_view name, std::string_view ours) {
#ifdef _WIN32
    return std::equal(name.begin(), name.end(), ours.begin(), ours.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
#else
    return name == ours;
#endif
}

// A frame's name: its digits (as many as the run's names have, or more) and .png or .txt.
bool isFrameName(const std::string& name, int digits) {
    const auto length = static_cast<std::size_t>(digits);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (name.size() < length + 4 || !std::all_of(name.begin(), name.end() - 4, isDigit)) {
        return false;
    }
    const std::string_view extension = std::string_view(name).substr(name.size() - 4);
    return sameName(extension, ".png") || sameName(extension, ".txt");
}

} // namespace

namespace {

std::filesystem::path normalPath(const std::string& name) {
    return std::filesystem::absolute(fileSystemPath(name)).lexically_normal();
}

} // namespace

bool samePath(const std::string& one, const std::string& other) {
    return normalPath(one) == normalPath(other);
}

bool takesAFramesPlace(const std::string& path, const std::string& directory, int digits) {
    const std::filesystem::path file = normalPath(path);
    // A trailing separator makes the folder's own name its parent's: "e/" is e, as "e" is.
    return file.parent_path() == normalPath(directory + "/").parent_path() &&
           isFrameName(nameOf(file.filename()), digits);
}

void prepareFrameDirectory(const std::string& directory, int digits) {
#ifdef _WIN32
    const int made = ::_wmkdir(wide(directory).c_str());
#else
    const int made = ::mkdir(directory.c_str(), 0777);
#endif
    if (made == 0) {
        return;
    }
    if (errno != EEXIST) {
        throw ProgramExit(exitStatus::error,
                          "cannot make " + directory + ": " + std::strerror(errno));
    }
    std::error_code error;
    for (std::filesystem::directory_iterator entry(fileSystemPath(directory), error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string name = nameOf(entry->path().filename());
        if (isFrameName(name, digits)) {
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
