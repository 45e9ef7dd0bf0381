// Why a window could not open, told by its cause: the words SDL and the loader use, and the
// error number the failing call left.

#include "presenters/start_failure.hpp"

#include <cerrno>
#include <gtest/gtest.h>

namespace zevra {
namespace {

TEST(StartFailure, IsToldByItsCause) {
    struct Case {
        const char* said;
        int error;
        StartFailure cause;
    };
    const Case cases[] = {
        {"Out of memory", 0, StartFailure::outOfMemory},
        // The loader had no room for a library SDL's brings in.
        {"libcap.so.2: cannot create shared object descriptor", 0, StartFailure::outOfMemory},
        {"libSDL2-2.0.so.0: failed to map segment from shared object", 0,
         StartFailure::outOfMemory},
        {"libX11.so.6: cannot allocate memory in static TLS block", 0, StartFailure::outOfMemory},
        // The libraries' words hide the cause; the error number tells it.
        {"Couldn't find matching render driver", ENOMEM, StartFailure::outOfMemory},
        {"x11 not available", EMFILE, StartFailure::tooManyFiles},
        {"x11 not available", ENFILE, StartFailure::tooManyFiles},
        {"libpng16.so.16: cannot open shared object file: Too many open files", 0,
         StartFailure::tooManyFiles},
        // A missing display or driver is what it says.
        {"x11 not available", 0, StartFailure::other},
        {"x11 not available", ENOENT, StartFailure::other},
        {"Couldn't find matching render driver", 0, StartFailure::other},
        {"zevra-window.so: cannot open shared object file: No such file or directory", ENOENT,
         StartFailure::other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startFailureOf(c.said, c.error), c.cause) << c.said << ", errno " << c.error;
    }
}

} // namespace
} // namespace zevra
