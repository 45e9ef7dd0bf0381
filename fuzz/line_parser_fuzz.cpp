// Any typed line gives a number, an overflow or "no number", and a number is finite.
#include "platform/number_parser.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const zevra::ParsedNumber parsed = zevra::parseNumber(line);
    if (parsed.outcome == zevra::ParsedNumber::Outcome::number && !std::isfinite(parsed.value)) {
        std::abort();
    }
    return 0;
}
