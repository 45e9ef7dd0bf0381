// Any script parses to keys or to an error that points inside the script; every key it gives
// is a printable character, a line-input key or a named key.
#include "platform/font.hpp"
#include "presenters/key_script.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    const auto parsed = zevra::parseKeyScript(script);
    if (const auto* error = std::get_if<zevra::KeyScriptError>(&parsed)) {
        if (error->line < 1 || error->column < 1 ||
            static_cast<std::size_t>(error->column) > size || error->message().empty()) {
            std::abort();
        }
        return 0;
    }
    for (const zevra::Key& key : std::get<std::vector<zevra::Key>>(parsed)) {
        const bool named = key.character == 0 || key == zevra::keys::enter ||
                           key == zevra::keys::backspace || key == zevra::keys::escape ||
                           key == zevra::keys::tab;
        if (!named && !zevra::isPrintable(key.character)) {
            std::abort();
        }
    }
    return 0;
}
