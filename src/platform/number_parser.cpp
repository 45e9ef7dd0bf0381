#include "platform/number_parser.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zevra {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number's text in the form strtof reads, or empty when the line is not a number.
std::string normalised(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i])) {
            out += text[i++];
        }
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        out += text[i++];
    }
    std::size_t mantissaDigits = digits();
    if (i < text.size() && text[i] == '.') {
        out += text[i++];
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0) {
        return {};
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        out += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            out += text[i++];
        }
        if (digits() == 0) {
            return {};
        }
    }
    return i == text.size() ? out : std::string{};
}

} // namespace

ParsedNumber parseNumber(std::string_view line) {
    while (!line.empty() && isBlank(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && isBlank(line.back())) {
        line.remove_suffix(1);
    }
    if (line.empty()) {
        return ParsedNumber{ParsedNumber::Outcome::number, 0.0F};
    }
    const std::string text = normalised(line);
    if (text.empty()) {
        return ParsedNumber{};
    }
    // strtof rounds the decimal straight to single precision; the grammar above keeps out the
    // hexadecimal, infinity and NaN forms it would also take.
    errno = 0;
    const float value = std::strtof(text.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value)) {
        return ParsedNumber{ParsedNumber::Outcome::overflow, 0.0F};
    }
    return ParsedNumber{ParsedNumber::Outcome::number, value};
}

} // namespace zevra
