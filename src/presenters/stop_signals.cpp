#include "presenters/stop_signals.hpp"

#include "platform/program_exit.hpp"

#include <csignal>
#ifndef _WIN32
#include <pthread.h>
#endif

namespace zevra {

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void rememberStopSignal(int signal) {
    caught = signal;
}

#ifdef _WIN32
// Windows has no sigaction: the plain handler, set again after each signal.
extern "C" void rememberAndStay(int signal) {
    caught = signal;
    std::signal(signal, rememberAndStay);
}

void catchSignal(int signal) {
    if (std::signal(signal, rememberAndStay) == SIG_IGN) {
        std::signal(signal, SIG_IGN);
    }
}
#else
void catchSignal(int signal) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) {
        return;
    }
    // No SA_RESTART: a blocking read is interrupted, so the run notices at once.
    struct sigaction ours {};
    ours.sa_handler = rememberStopSignal;
    sigemptyset(&ours.sa_mask);
    sigaction(signal, &ours, nullptr);
}
#endif

} // namespace

void catchStopSignals() {
    catchSignal(SIGINT);
    catchSignal(SIGTERM);
#ifdef SIGHUP
    // The terminal closed: the run ends as when it is asked to. SIGQUIT keeps its core dump.
    catchSignal(SIGHUP);
#endif
}

int stopSignal() {
    return caught;
}

void stopIfSignalled() {
    if (const int signal = caught; signal != 0) {
        throw ProgramExit(128 + signal, "");
    }
}

void holdStopSignals() {
#ifndef _WIN32
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
#endif
}

} // namespace zevra
