// HexText, HexText32: uppercase hexadecimal text of a fixed number of digits.
#include "link/HexText.h"

namespace voklink {
namespace {

std::string FitToWidth(std::uint32_t bits, std::int16_t width) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    if (width <= 0)
        return {};
    const auto wanted = static_cast<std::size_t>(width);
    if (digits.size() > wanted)
        return digits.substr(digits.size() - wanted);
    return std::string(wanted - digits.size(), '0') + digits;
}

} // namespace

std::string HexText(std::int16_t value, std::int16_t width) {
    return FitToWidth(static_cast<std::uint16_t>(value), width);
}

std::string HexText32(std::int32_t value, std::int16_t width) {
    return FitToWidth(static_cast<std::uint32_t>(value), width);
}

} // namespace voklink
