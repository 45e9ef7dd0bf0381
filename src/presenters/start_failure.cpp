#include "presenters/start_failure.hpp"

#include "platform/program_exit.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace zevra {

namespace {

bool says(std::string_view said, std::string_view part) {
    return said.find(part) != std::string_view::npos;
}

// Whether the program is short of descriptors: the libraries try on after the call that found
// none failed, close what they had opened, and leave another error number behind. A window
// takes a few (the display's connection, SDL's pipes); fewer free than that is the cause.
bool shortOfDescriptors() {
#ifdef _WIN32
    return false;
#else
    constexpr int fewestAWindowNeeds = 4;
    std::array<int, fewestAWindowNeeds> opened{};
    opened.fill(-1);
    bool short_ = false;
    for (int& fd : opened) {
        fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            short_ = errno == EMFILE || errno == ENFILE;
            break;
        }
    }
    for (const int fd : opened) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return short_;
#endif
}

} // namespace

StartFailure startFailureOf(std::string_view said, int error) {
    if (error == ENOMEM) {
        return StartFailure::outOfMemory;
    }
    if (error == EMFILE || error == ENFILE) {
        return StartFailure::tooManyFiles;
    }
    // The loader's words for a library it had no room for (it gives no error number), and
    // SDL's for a failed allocation of its own.
    constexpr std::array outOfMemoryWords{
        std::string_view{"failed to map segment from shared object"},
        std::string_view{"cannot create shared object descriptor"},
        std::string_view{"cannot allocate"},
        std::string_view{"cannot create TLS data structures"},
        std::string_view{"Out of memory"},
    };
    for (std::string_view words : outOfMemoryWords) {
        if (says(said, words)) {
            return StartFailure::outOfMemory;
        }
    }
    if (says(said, std::strerror(ENOMEM))) {
        return StartFailure::outOfMemory;
    }
    if (says(said, std::strerror(EMFILE)) || says(said, std::strerror(ENFILE))) {
        return StartFailure::tooManyFiles;
    }
    return StartFailure::other;
}

void endStart(std::string_view said, int error, const std::string& otherwise) {
    switch (shortOfDescriptors() ? StartFailure::tooManyFiles : startFailureOf(said, error)) {
    case StartFailure::outOfMemory:
        throw std::bad_alloc();
    case StartFailure::tooManyFiles:
        throw ProgramExit(exitStatus::error, "cannot open the window: too many open files");
    case StartFailure::other:
        break;
    }
    throw ProgramExit(exitStatus::usage, otherwise);
}

} // namespace zevra
