#include "presenters/stop_signals.hpp"

#include "platform/program_exit.hpp"

#include <csignal>
#include <pthread.h>

namespace zevra {

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void rememberStopSignal(int signal) {
    caught = signal;
}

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

} // namespace

void catchStopSignals() {
    catchSignal(SIGINT);
    catchSignal(SIGTERM);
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
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
}

} // namespace zevra
