#pragma once
// The presenter of a headless run: keys come from a key script, typed as the game asks for
// them; pauses take no time; the screen can be dumped each time the game waits for input.

#include "platform/presenter.hpp"
#include "presenters/file_writer.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zevra {

// Makes the directory of --dump-each (frames named with four digits) or --dump-frames (five),
// or checks that one already there holds no frames of another run, whose frames would mix with
// this run's. Ends the program when it cannot.
void prepareFrameDirectory(const std::string& directory, int digits);

// How many digits the frames' names have: --dump-each's 0001, --dump-frames' 00001.
inline constexpr int dumpEachDigits = 4;
inline constexpr int dumpFramesDigits = 5;

// The name of the frame of that number: its digits, zeros before them, so that the names sort
// in the frames' order. Past the largest that many digits name, ends the run with a message
// that names the option.
std::string frameName(int number, int digits, const std::string& option);

// Whether two paths name one place however they are written (./a, d/../a), whether or not a
// file stands there yet.
bool samePath(const std::string& one, const std::string& other);
// Whether a file at path would stand in the frames' directory under a frame's name (digits,
// then .png or .txt): a file the run writes there at its end would take a frame's place.
bool takesAFramesPlace(const std::string& path, const std::string& directory, int digits);

// Pauses' lengths as --pauses writes them: whole microseconds, one a line.
std::string pauseLengthsText(std::span<const std::chrono::microseconds> lengths);

class HeadlessPresenter : public Presenter {
public:
    // A frame at each wait for input goes into dumpEachDirectory, and every picture the player
    // saw, in order, into dumpFramesDirectory; both made ready by prepareFrameDirectory.
    explicit HeadlessPresenter(std::vector<Key> script,
                               std::optional<std::string> dumpEachDirectory = std::nullopt,
                               std::optional<std::string> dumpFramesDirectory = std::nullopt);

    void waitForKey(const Screen& screen, KeyQueue& keys, KeyWait wait) override;
    void pause(std::chrono::microseconds length, const Screen& screen, KeyQueue& keys) override;
    void inputAwaited(const Screen& screen) override;
    void holdFrame(const Screen& screen) override;

    std::size_t keysLeft() const { return script_.size() - next_; }
    int waitsSeen() const { return waits_; }
    int pausesSeen() const { return pauses_; }
    // How long the first pauses were asked to last, in order: at most keptPauseLengths of them,
    // so that a long script runs in the same memory as a short one.
    static constexpr std::size_t keptPauseLengths = 16;
    const std::vector<std::chrono::microseconds>& pauseLengths() const { return pauseLengths_; }
    // Every pause's length is kept, for a run that writes them all out.
    void keepEveryPauseLength() { pauseLengthsKept_ = SIZE_MAX; }
    // The frames written so far, on the disk: once, as the run ends, rather than a sync of each
    // file (each was whole before it had its name). Ends the program when the disk failed any.
    void syncFrames();

private:
    std::vector<Key> script_;
    std::size_t next_ = 0;
    // A picture the player saw: written to dumpFramesDirectory unless it is the last one again.
    void writeFrame(const Screen& screen);
    void writeFrameDump(const std::string& directory, int number, int digits,
                        const std::string& option, const Screen& screen);

    std::optional<std::string> dumpEachDirectory_;
    std::optional<std::string> dumpFramesDirectory_;
    std::optional<FolderSync> dumpEachSync_;
    std::optional<FolderSync> dumpFramesSync_;
    int framesWritten_ = 0;
    std::vector<std::uint8_t> lastFrame_;
    int waits_ = 0;
    int pauses_ = 0;
    std::vector<std::chrono::microseconds> pauseLengths_;
    std::size_t pauseLengthsKept_ = keptPauseLengths;
};

} // namespace zevra
