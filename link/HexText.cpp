// HexText, HexText32: uppercase hexadecimal text of a fixed number of digits.
#include "link/HexText.h"

namespace voklink {
namespace {

// The low-order width digits of bits, padded with "0" on the left, written in place.
std::string FitToWidth(std::uint32_t bits, std::int16_t width) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    if (width <= 0)
        return {};
    std::string digits(static_cast<std::size_t>(width), '0');
    for (auto at = digits.size(); at > 0 && bits != 0; bits >>= 4)
        digits[--at] = kDigits[bits & 0xF];
    return digits;
}

} // namespace

std::string HexText(std::int16_t value, std::int16_t width) {
    return FitToWidth(static_cast<std::uint16_t>(value), width);
}

std::string HexText32(std::int32_t value, std::int16_t width) {
    return FitToWidth(static_cast<std::uint32_t>(value), width);
}

} // namespace voklink
