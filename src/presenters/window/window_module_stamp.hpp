#pragma once
// The window module's stamp, made on each side of the boundary from what that side was built
// with, while it is compiled: the program holds its own, and the module carries its own in a
// section of its file (windowModuleStampSection), where the loader reads it before anything of
// the module is loaded. The build gives each side its version as ZEVRA_BUILD_VERSION.

#include "presenters/window/window_module.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zevra {
namespace layout {

// How many fields an aggregate has: the most initializers its braces take.
struct AnyField {
    template <typename T>
    operator T() const; // only ever named in unevaluated braces
};
template <typename T, typename... Fields>
consteval std::size_t fieldCount() {
    if constexpr (requires { T{Fields{}..., AnyField{}}; }) {
        return fieldCount<T, Fields..., AnyField>();
    } else {
        return sizeof...(Fields);
    }
}

} // namespace layout

// The section of the module's file that holds its stamp, a C string.
inline constexpr const char* windowModuleStampSection = ".zevra_stamp";

// A sanitizer whose runtime must be the first library of the process: a module built with one
// dies as it is loaded into a program built without, before any code of ours could refuse it.
// (UndefinedBehaviorSanitizer's runtime loads anywhere.)
#if defined(__SANITIZE_ADDRESS__)
#define ZEVRA_BUILD_FLAVOUR "AddressSanitizer"
#elif defined(__SANITIZE_THREAD__)
#define ZEVRA_BUILD_FLAVOUR "ThreadSanitizer"
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEVRA_BUILD_FLAVOUR "AddressSanitizer"
#elif __has_feature(thread_sanitizer)
#define ZEVRA_BUILD_FLAVOUR "ThreadSanitizer"
#elif __has_feature(memory_sanitizer)
#define ZEVRA_BUILD_FLAVOUR "MemorySanitizer"
#endif
#endif
#ifndef ZEVRA_BUILD_FLAVOUR
#define ZEVRA_BUILD_FLAVOUR "no sanitizer"
#endif

namespace {

// The stamp's text, as the module's file holds it: NUL-terminated, the rest zeros.
struct StampText {
    std::array<char, 512> text{};
    std::size_t size = 0;

    constexpr StampText& operator<<(std::string_view part) {
        for (const char c : part) {
            text.at(size++) = c;
        }
        return *this;
    }
    constexpr StampText& operator<<(std::size_t number) {
        std::array<char, 20> digits{};
        std::size_t count = 0;
        do {
            digits.at(count++) = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number != 0);
        while (count > 0) {
            text.at(size++) = digits.at(--count);
        }
        return *this;
    }
};

// The version, the compiler, the sanitizer, and the settings' layout (their fields and size,
// and the sizes of the library types they hold).
consteval StampText makeWindowModuleStamp() {
    StampText stamp;
    stamp << "zevra " << ZEVRA_BUILD_VERSION << "; compiler " << __VERSION__ << "; "
          << ZEVRA_BUILD_FLAVOUR << "; settings of " << layout::fieldCount<WindowSettings>()
          << " fields in " << sizeof(WindowSettings) << " bytes (key " << sizeof(Key) << ", string "
          << sizeof(std::string) << ", list " << sizeof(std::vector<Key>) << ")";
    stamp.text.at(stamp.size) = '\0'; // room for the end
    return stamp;
}

constexpr StampText windowModuleStampText = makeWindowModuleStamp();

[[maybe_unused]] std::string windowModuleStamp() {
    return std::string(windowModuleStampText.text.data(), windowModuleStampText.size);
}

} // namespace
} // namespace zevra
