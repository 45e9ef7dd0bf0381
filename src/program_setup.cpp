#include "program_setup.hpp"

#include "platform/program_exit.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <iostream>
#include <new>
#include <unistd.h>

namespace zevra {

namespace {

// Whether the program was started with its standard output closed (it then holds /dev/null).
bool standardOutputClosed = false;

// Memory that cannot be found ends the program with a message, never an abort: a bad_alloc that
// escapes where nothing can catch it (a noexcept function, a destructor), and a throw that
// finds no memory for the exception itself, which leaves terminate without an exception.
[[noreturn]] void endOnTerminate() {
    bool outOfMemory = true;
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
        } catch (...) {
            outOfMemory = false;
        }
    }
    if (outOfMemory) {
        std::fputs("zevra: out of memory\n", stderr);
        std::_Exit(exitStatus::error);
    }
    std::abort();
}

// Put in place before every other initializer of the program's.
struct TerminateHandler {
    TerminateHandler() { std::set_terminate(endOnTerminate); }
} const terminateHandler __attribute__((init_priority(101)));

} // namespace

void tell(std::string_view reason) {
    std::cerr << messageLine(reason) << std::flush;
}

int printOut(const std::string& text) {
    int error = standardOutputClosed ? EBADF : 0;
    if (error == 0) {
        errno = 0;
        std::cout << text << std::flush;
        if (!std::cout || std::fflush(stdout) != 0) {
            error = errno != 0 ? errno : EIO;
        }
    }
    if (error != 0) {
        tell(std::string("cannot write to standard output: ") + std::strerror(error));
        return exitStatus::error;
    }
    return exitStatus::success;
}

#ifndef _WIN32
// Open gives the lowest free descriptor, so each lands where the closed one was.
bool holdStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            if (::open("/dev/null", O_RDWR) != fd) {
                return false;
            }
            standardOutputClosed = standardOutputClosed || fd == STDOUT_FILENO;
        }
    }
    return true;
}
#endif

} // namespace zevra
