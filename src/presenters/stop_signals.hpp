#pragma once
// SIGINT, SIGTERM and SIGHUP outside the window: remembered when they come and acted on where a
// run can stop cleanly, so that a headless run still writes its dump and ends with 128 + signal.

namespace zevra {

// Installs the handlers; a signal the parent chose to ignore stays ignored. Blocking reads
// and waits return early (EINTR) when a signal comes.
void catchStopSignals();
// The signal that came, or 0.
int stopSignal();
// Ends the program (ProgramExit, status 128 + signal) when a signal has come.
void stopIfSignalled();

// Holds both signals back until the window's handlers are in place; they come then.
void holdStopSignals();

} // namespace zevra
