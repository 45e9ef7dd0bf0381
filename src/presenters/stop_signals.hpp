#pragma once
// SIGINT, SIGTERM and SIGHUP: remembered when they come and acted on where a run can stop
// cleanly, so that a headless run still writes its dump and every run stopped by one ends with
// 128 + signal. SIGQUIT keeps its core dump.

#include <csignal>

namespace zevra {

// Installs the handlers; a signal the parent chose to ignore stays ignored. Blocking reads
// and waits return early (EINTR) when a signal comes.
void catchStopSignals();
// The signal that came, or 0.
int stopSignal();
// Ends the program (ProgramExit, status 128 + signal) when a signal has come.
void stopIfSignalled();

// Takes the lock of the descriptor (flock), waiting for it, unless a stop signal comes first:
// one that comes at any moment of the wait ends it, even just before the wait begins. Gives
// whether the lock is held. The stop signals come to the thread that waits: others block them.
bool lockUnlessStopped(int fd);

// How a stop signal is answered.
enum class StopAnswer {
    // Remembered, and acted on where the run can stop cleanly (stopIfSignalled).
    atAStop,
    // The program ends at once, with 128 + signal, and one that came before ends it now: the
    // window's start, when nothing of the run is to be kept yet and the display's libraries
    // may wait for ever on a display that does not answer.
    atOnce,
    // The window's wait ends the run (SDL's quit event); a run that has not ended itself two
    // seconds later (its display froze, and a library waits on it) is ended then, its
    // unfinished files removed (a recording that got no key, a picture being saved).
    soon,
};
// Each from the game's thread; leaving soon takes back an alarm that is set.
void answerStopSignals(StopAnswer how);

// Held while a file of ours is made, put in place or removed, with its entry among the
// unfinished files: the alarm of StopAnswer::soon, which removes those files as it ends the
// run, waits meanwhile. It comes to the thread that answered soon (the game's), which makes
// the files.
class OverdueStopHeld {
public:
    OverdueStopHeld();
    OverdueStopHeld(const OverdueStopHeld&) = delete;
    OverdueStopHeld& operator=(const OverdueStopHeld&) = delete;
    ~OverdueStopHeld();

private:
#ifndef _WIN32
    sigset_t before_{};
#endif
};

// As SDL starts its events: holds the signals back and gives them back their earlier handling,
// so that SDL, which sets its own handlers only over the default, finds it. One that came
// before is still known to stopSignal().
void holdStopSignals();
// Once SDL's handlers are in place, before it connects to the display: ours go in front of
// them (SDL's turn a signal into the quit event that wakes the window's wait; ours remember
// which it was), and the held signals come.
void catchStopSignalsAhead();

} // namespace zevra
