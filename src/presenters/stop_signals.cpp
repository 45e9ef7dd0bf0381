#include "presenters/stop_signals.hpp"

#include "platform/program_exit.hpp"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <optional>
#ifndef _WIN32
#include <pthread.h>
#endif

namespace zevra {

namespace {

#ifdef SIGHUP
// SIGHUP: the terminal closed, and the run ends as when it is asked to.
constexpr std::array<int, 3> stopSignals = {SIGINT, SIGTERM, SIGHUP};
#else
constexpr std::array<int, 2> stopSignals = {SIGINT, SIGTERM};
#endif

volatile std::sig_atomic_t caught = 0;
// Whether a stop signal ends the program at once (the window's start).
volatile std::sig_atomic_t endAtOnce = 0;

using Handler = void (*)(int);

extern "C" void rememberStopSignal(int signal);

#ifdef _WIN32
// Windows has no sigaction and no signal masks: the plain handler, which the system takes
// away after each signal, so that ours sets itself again.
using Disposition = Handler;

Handler handlerOf(Disposition disposition) {
    return disposition;
}

// Ours, unless the signal is ignored; gives what was there. Windows cannot ask without setting.
std::optional<Disposition> installUnlessIgnored(int signal, Handler handler) {
    const Disposition previous = std::signal(signal, handler);
    if (previous == SIG_IGN) {
        std::signal(signal, SIG_IGN);
        return std::nullopt;
    }
    return previous;
}

void restore(int signal, Disposition disposition) {
    std::signal(signal, disposition);
}

void handled(int signal) {
    std::signal(signal, rememberStopSignal);
}

void maskStopSignals(bool) {}
#else
using Disposition = struct sigaction;

Handler handlerOf(const Disposition& disposition) {
    return disposition.sa_handler;
}

// Ours, unless the signal is ignored; gives what was there. No SA_RESTART: a blocking read is
// interrupted, so the run notices at once.
std::optional<Disposition> installUnlessIgnored(int signal, Handler handler) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) {
        return std::nullopt;
    }
    struct sigaction ours {};
    ours.sa_handler = handler;
    sigemptyset(&ours.sa_mask);
    sigaction(signal, &ours, nullptr);
    return previous;
}

void restore(int signal, const Disposition& disposition) {
    sigaction(signal, &disposition, nullptr);
}

void handled(int) {}

void maskStopSignals(bool held) {
    sigset_t stop;
    sigemptyset(&stop);
    for (const int signal : stopSignals) {
        sigaddset(&stop, signal);
    }
    pthread_sigmask(held ? SIG_BLOCK : SIG_UNBLOCK, &stop, nullptr);
}
#endif

// Per signal: what it did before ours came, and the handler ours passes it on to.
struct Earlier {
    Disposition before{};
    bool ours = false;
    Handler chained = nullptr;
};
std::array<Earlier, stopSignals.size()> earlier{};

std::size_t indexOf(int signal) {
    return static_cast<std::size_t>(std::find(stopSignals.begin(), stopSignals.end(), signal) -
                                    stopSignals.begin());
}

extern "C" void rememberStopSignal(int signal) {
    caught = signal;
    if (endAtOnce != 0) {
        std::_Exit(128 + signal);
    }
    Handler next = earlier[indexOf(signal)].chained;
    int passedOn = signal;
#ifdef SIGHUP
    // The window's event loop ends for SIGINT and SIGTERM only: a hang-up is passed on as a
    // SIGTERM, a request to end, and the status still tells it (129).
    if (signal == SIGHUP && next == nullptr) {
        next = earlier[indexOf(SIGTERM)].chained;
        passedOn = SIGTERM;
    }
#endif
    if (next != nullptr && next != SIG_DFL && next != SIG_IGN) {
        next(passedOn);
    }
    handled(signal);
}

// Ours in place of what was there, unless the parent chose to ignore the signal (nohup, a
// background job): then it stays ignored. The window's signals are held while its chain is
// made, so that ours never runs without the handler it passes the signal on to.
void catchSignal(int signal, bool chain) {
    Earlier& was = earlier[indexOf(signal)];
    const std::optional<Disposition> previous = installUnlessIgnored(signal, rememberStopSignal);
    if (!previous) {
        return;
    }
    if (!was.ours) {
        was.before = *previous;
    }
    was.ours = true;
    // Ours already (caught twice): nothing to pass on to.
    const Handler before = handlerOf(*previous);
    was.chained = chain && before != rememberStopSignal ? before : nullptr;
}

} // namespace

void catchStopSignals() {
    for (const int signal : stopSignals) {
        catchSignal(signal, false);
    }
}

int stopSignal() {
    return caught;
}

void stopIfSignalled() {
    if (const int signal = caught; signal != 0) {
        throw ProgramExit(128 + signal, "");
    }
}

void endAtStopSignals(bool atOnce) {
    endAtOnce = atOnce ? 1 : 0;
    if (atOnce) {
        stopIfSignalled();
    }
}

void holdStopSignals() {
    maskStopSignals(true);
    for (const int signal : stopSignals) {
        Earlier& was = earlier[indexOf(signal)];
        if (was.ours) {
            restore(signal, was.before);
            was.ours = false;
        }
    }
}

void catchStopSignalsAhead() {
    for (const int signal : stopSignals) {
        catchSignal(signal, true);
    }
    maskStopSignals(false);
}

} // namespace zevra
