// Preloaded into the program by a test: a stop signal that comes just before a wait for a lock
// begins. Each flock that would wait raises SIGTERM first, so that its handler has run, and
// nothing is pending, when the wait begins.
#include <csignal>
#include <dlfcn.h>
#include <sys/file.h>

extern "C" int flock(int fd, int operation) {
    using Flock = int (*)(int, int);
    static const auto next = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    if ((operation & LOCK_NB) == 0) {
        std::raise(SIGTERM);
    }
    return next(fd, operation);
}
