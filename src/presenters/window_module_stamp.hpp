#pragma once
// The window module's stamp, made on each side of the boundary from what that side was built
// with: compiled into the program and into the module, each its own copy (internal linkage, so
// that the module's stamp is never the program's own, taken from it at load). The build gives
// each side its version as ZEVRA_BUILD_VERSION.

#include "presenters/window_module.hpp"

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

namespace {

// The version, the compiler, and the settings' layout (their fields and size, and the sizes of
// the library types they hold).
std::string windowModuleStamp() {
    static constexpr std::string_view builtVersion{ZEVRA_BUILD_VERSION};
    static constexpr std::string_view compiler{__VERSION__};
    constexpr std::size_t fields = layout::fieldCount<WindowSettings>();
    const auto number = [](std::size_t n) { return std::to_string(n); };
    return "zevra " + std::string(builtVersion) + "; compiler " + std::string(compiler) +
           "; settings of " + number(fields) + " fields in " + number(sizeof(WindowSettings)) +
           " bytes (key " + number(sizeof(Key)) + ", string " + number(sizeof(std::string)) +
           ", list " + number(sizeof(std::vector<Key>)) + ")";
}

} // namespace
} // namespace zevra
