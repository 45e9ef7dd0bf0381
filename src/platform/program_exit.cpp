#include "platform/program_exit.hpp"

#include <cstdint>
#include <cstdio>

namespace zevra {

namespace {

constexpr std::string_view prefix = "zevra: ";

struct NamedEscape {
    unsigned char byte;
    std::string_view shown;
};
constexpr NamedEscape namedEscapes[] = {{'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}};

std::string escaped(unsigned char byte) {
    for (const NamedEscape& named : namedEscapes) {
        if (named.byte == byte) {
            return std::string(named.shown);
        }
    }
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02x", byte);
    return text;
}

// How many bytes the UTF-8 sequence at the start of text takes, or 0 when it is none (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate, past U+10FFFF) or
// when it is a C1 control character (U+0080 to U+009F), which terminals obey as well.
std::size_t printableSequence(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) {
        return 0;
    }
    std::uint32_t point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        point = point << 6 | (next & 0x3F);
    }
    constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool sound = point >= smallest[length] && point <= 0x10FFFF &&
                       (point < 0xD800 || point > 0xDFFF) && (point < 0x80 || point > 0x9F);
    return sound ? length : 0;
}

} // namespace

std::string messageLine(std::string_view reason) {
    // A reason may carry the prefix already; it is not given it twice.
    if (reason.starts_with(prefix)) {
        reason.remove_prefix(prefix.size());
    }
    std::string line(prefix);
    while (!reason.empty()) {
        const auto byte = static_cast<unsigned char>(reason[0]);
        const bool control = byte < 0x20 || byte == 0x7F;
        const std::size_t shownAsIs = byte < 0x80 ? (control ? 0 : 1) : printableSequence(reason);
        if (shownAsIs == 0) {
            line += escaped(byte);
            reason.remove_prefix(1);
        } else {
            line += reason.substr(0, shownAsIs);
            reason.remove_prefix(shownAsIs);
        }
    }
    line += '\n';
    return line;
}

} // namespace zevra
