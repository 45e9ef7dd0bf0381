/*
 * Turns a key script into keys in a single pass, stopping at the first error and returning its
 * place instead of the keys read so far. Line and column count from 1, and the column counts bytes
 * from lineStart, which moves on at each line end.
 */
#include "platform/key_script.hpp"

#include "platform/font.hpp"

#include <cstdio>

namespace zevra {

namespace {

std::string describeByte(char c) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned char>(c));
    return text;
}

// A name is short; a brace with no closing brace soon after is reported as unclosed.
constexpr std::size_t longestName = 16;

} // namespace

std::string KeyScriptError::message() const {
    return "key script line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
           what;
}

std::variant<std::vector<Key>, KeyScriptError> parseKeyScript(std::string_view script) {
    std::vector<Key> keys;
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const char c = script[i];
        const int column = static_cast<int>(i - lineStart) + 1;
        if (c == '\r' || c == '\n') {
            keys.push_back(keys::enter);
            // Skipping the line feed here makes CR LF one Enter and one line; LF followed by CR
            // still counts as two.
            if (c == '\r' && i + 1 < script.size() && script[i + 1] == '\n') {
                ++i;
            }
            ++line;
            lineStart = i + 1;
        } else if (c == '{') {
            if (i + 1 < script.size() && script[i + 1] == '{') {
                keys.push_back(Key::typed('{'));
                ++i;
                continue;
            }
            const std::size_t close = script.find('}', i + 1);
            const std::size_t lineEnd = script.find_first_of("\r\n", i + 1);
            // The closing brace must come before the line ends. With no line end left, lineEnd is
            // npos, the largest value, so that test passes. The last test is on the name's length:
            // for {Enter} at i = 0, close is 6 and the length 5.
            if (close == std::string_view::npos || close > lineEnd || close - i - 1 > longestName) {
                return KeyScriptError{line, column, "unclosed key name"};
            }
            const std::string_view name = script.substr(i + 1, close - i - 1);
            const auto key = keyNamed(name);
            if (!key) {
                std::string shown;
                for (char n : name) {
                    // Unprintable bytes in the name are shown as hexadecimal, so a tab appears as
                    // 0x09 in the message.
                    shown += isPrintable(n) ? std::string(1, n) : describeByte(n);
                }
                return KeyScriptError{line, column, "unknown key name {" + shown + "}"};
            }
            keys.push_back(*key);
            // The loop's own increment then steps past the closing brace.
            i = close;
        } else if (isPrintable(c)) {
            keys.push_back(Key::typed(c));
        } else {
            return KeyScriptError{line, column,
                                  "character " + describeByte(c) + " is not a key (use {Name})"};
        }
    }
    return keys;
}

} // namespace zevra
