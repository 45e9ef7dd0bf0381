#include "presenters/stop_signals.hpp"

#include "platform/program_exit.hpp"
#include "presenters/unfinished_files.hpp"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <optional>
#ifndef _WIN32
#include <atomic>
#include <cerrno>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>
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
volatile std::sig_atomic_t answer = static_cast<int>(StopAnswer::atAStop);

#ifndef _WIN32
// A wait for a lock under way (lockUnlessStopped): the descriptor it waits on, and a file of
// our own, which no one else can hold locked, to put in its place at a stop signal.
volatile std::sig_atomic_t lockWaitDescriptor = -1;
volatile std::sig_atomic_t lockWaitSpare = -1;
#endif

// How long the window's run has to end itself after a stop signal: it takes milliseconds,
// unless its display froze under it.
constexpr unsigned stopGraceSeconds = 2;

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

// Nothing came before ours for a signal that is none of the stop signals.
Earlier noEarlier{};

Earlier& earlierFor(int signal) {
    const auto* at = std::find(stopSignals.begin(), stopSignals.end(), signal);
    return at == stopSignals.end() ? noEarlier
                                   : earlier[static_cast<std::size_t>(at - stopSignals.begin())];
}

#ifndef _WIN32
// The thread that answered StopAnswer::soon: the game's, which makes the unfinished files.
pthread_t gameThread{};
volatile std::sig_atomic_t alarmSet = 0;

// The window's run did not end itself in time: its unfinished files go (a recording that got
// no key, as it would have; a picture's temporary) and the program ends with the signal's
// status. On the game's thread alone, between its files' changes (OverdueStopHeld).
extern "C" void endOverdueStop(int) {
    if (pthread_equal(pthread_self(), gameThread) == 0) {
        pthread_kill(gameThread, SIGALRM);
        return;
    }
    removeUnfinishedFiles();
    std::_Exit(128 + caught);
}
#endif

// The window's run ends itself at a stop signal, unless the display's libraries wait on a
// display that froze: then the alarm ends it.
void endSoon() {
#ifndef _WIN32
    if (alarmSet == 0) {
        alarmSet = 1;
        struct sigaction overdue {};
        overdue.sa_handler = endOverdueStop;
        sigemptyset(&overdue.sa_mask);
        sigaction(SIGALRM, &overdue, nullptr);
        alarm(stopGraceSeconds);
    }
#endif
}

// The run ended itself: nothing of it is cut short now, by an alarm still to come or one
// already sent (ignoring the signal drops it).
void takeBackTheAlarm() {
#ifndef _WIN32
    if (alarmSet != 0) {
        alarm(0);
        std::signal(SIGALRM, SIG_IGN);
        alarmSet = 0;
    }
#endif
}

extern "C" void rememberStopSignal(int signal) {
    caught = signal;
#ifndef _WIN32
    // A wait for a lock that has begun is interrupted (no SA_RESTART); one about to begin takes
    // the spare's lock at once instead of waiting.
    if (const int waiting = lockWaitDescriptor; waiting >= 0) {
        const int saved = errno;
        ::dup2(lockWaitSpare, waiting);
        errno = saved;
    }
#endif
    switch (static_cast<StopAnswer>(answer)) {
    case StopAnswer::atOnce:
        std::_Exit(128 + signal);
    case StopAnswer::soon:
        endSoon();
        break;
    case StopAnswer::atAStop:
        break;
    }
    Handler next = earlierFor(signal).chained;
    int passedOn = signal;
#ifdef SIGHUP
    // The window's event loop ends for SIGINT and SIGTERM only: a hang-up is passed on as a
    // SIGTERM, a request to end, and the status still tells it (129).
    if (signal == SIGHUP && next == nullptr) {
        next = earlierFor(SIGTERM).chained;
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
    Earlier& was = earlierFor(signal);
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

#ifndef _WIN32
bool lockUnlessStopped(int fd) {
    const int spare = ::memfd_create("zevra-stop", MFD_CLOEXEC);
    // Without a spare (no descriptor left) the wait is as it was, and a signal just before it
    // is not seen until the lock comes.
    if (spare >= 0) {
        lockWaitSpare = spare;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        lockWaitDescriptor = fd;
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
    bool locked = false;
    while (stopSignal() == 0 && !locked) {
        locked = ::flock(fd, LOCK_EX) == 0;
        if (!locked && errno != EINTR) {
            break;
        }
    }
    if (spare >= 0) {
        lockWaitDescriptor = -1;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        ::close(spare);
    }
    // A lock granted and then a stop signal: the descriptor may be the spare's by now.
    return locked && stopSignal() == 0;
}
#endif

void answerStopSignals(StopAnswer how) {
#ifndef _WIN32
    if (how == StopAnswer::soon) {
        gameThread = pthread_self();
        // Seen by the handlers on every thread before they can set the alarm.
        std::atomic_thread_fence(std::memory_order_seq_cst);
    }
#endif
    answer = static_cast<int>(how);
    if (how != StopAnswer::soon) {
        takeBackTheAlarm();
    }
    if (how == StopAnswer::atOnce) {
        stopIfSignalled();
    }
}

OverdueStopHeld::OverdueStopHeld() {
#ifndef _WIN32
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarmOnly, &before_);
#endif
}

OverdueStopHeld::~OverdueStopHeld() {
#ifndef _WIN32
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
#endif
}

void holdStopSignals() {
    maskStopSignals(true);
    for (const int signal : stopSignals) {
        Earlier& was = earlierFor(signal);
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
