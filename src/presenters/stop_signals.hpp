#pragma once
// SIGINT, SIGTERM and SIGHUP: remembered when they come and acted on where a run can stop
// cleanly, so that a headless run still writes its dump and every run stopped by one ends with
// 128 + signal. SIGQUIT keeps its core dump.

namespace zevra {

// Installs the handlers; a signal the parent chose to ignore stays ignored. Blocking reads
// and waits return early (EINTR) when a signal comes.
void catchStopSignals();
// The signal that came, or 0.
int stopSignal();
// Ends the program (ProgramExit, status 128 + signal) when a signal has come.
void stopIfSignalled();

// While the window starts: a stop signal ends the program at once, with 128 + signal (and one
// that came before ends it now). Nothing of the run is to be kept yet, and the display's
// libraries never come back from a display that does not answer. Off once the window's wait
// can answer a signal itself.
void endAtStopSignals(bool atOnce);

// As SDL starts its events: holds the signals back and gives them back their earlier handling,
// so that SDL, which sets its own handlers only over the default, finds it. One that came
// before is still known to stopSignal().
void holdStopSignals();
// Once SDL's handlers are in place, before it connects to the display: ours go in front of
// them (SDL's turn a signal into the quit event that wakes the window's wait; ours remember
// which it was), and the held signals come.
void catchStopSignalsAhead();

} // namespace zevra
