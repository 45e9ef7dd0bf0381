#pragma once
// Key scripts: the text a headless run types, one key per character, {Name} for named keys.

#include "platform/keys.hpp"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zevra {

struct KeyScriptError {
    int line = 1;
    int column = 1;
    std::string what;
    std::string message() const;
};

// Every character is a key; a line feed, a carriage return or CR LF is one Enter; {Name} types a
// named key and {{ a literal brace. Anything else outside printable ASCII is refused.
std::variant<std::vector<Key>, KeyScriptError> parseKeyScript(std::string_view script);

} // namespace zevra
