// Any script parses to keys or to an error that points inside the script; every key it gives
// is a printable character, a line-input key or a named key; and a script read in pieces,
// split anywhere, parses exactly as it does whole.
#include "platform/font.hpp"
#include "presenters/key_script.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

namespace {

bool sameOutcome(const std::variant<std::vector<zevra::Key>, zevra::KeyScriptError>& a,
                 const std::variant<std::vector<zevra::Key>, zevra::KeyScriptError>& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* error = std::get_if<zevra::KeyScriptError>(&a)) {
        const auto& other = std::get<zevra::KeyScriptError>(b);
        return error->message() == other.message();
    }
    return std::get<std::vector<zevra::Key>>(a) == std::get<std::vector<zevra::Key>>(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    const auto parsed = zevra::parseKeyScript(script);
    if (const auto* error = std::get_if<zevra::KeyScriptError>(&parsed)) {
        if (error->line < 1 || error->column < 1 ||
            static_cast<std::size_t>(error->column) > size || error->message().empty()) {
            std::abort();
        }
    } else {
        for (const zevra::Key& key : std::get<std::vector<zevra::Key>>(parsed)) {
            const bool named = key.character == 0 || key == zevra::keys::enter ||
                               key == zevra::keys::backspace || key == zevra::keys::escape ||
                               key == zevra::keys::tab;
            if (!named && !zevra::isPrintable(key.character)) {
                std::abort();
            }
        }
    }
    // Pieces of one to seven bytes, sized by the script's own bytes.
    zevra::KeyScriptParser pieces;
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = std::min<std::size_t>(1 + data[at] % 7, size - at);
        pieces.feed(script.substr(at, length));
        at += length;
    }
    if (!sameOutcome(parsed, pieces.finish())) {
        std::abort();
    }
    return 0;
}
