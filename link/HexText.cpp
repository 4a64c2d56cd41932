// HexText, HexText32, Hex2, Hex4: uppercase hexadecimal text of a fixed number of digits.
#include "link/HexText.h"

namespace voklink {
namespace {

std::string FitToWidth(std::uint32_t bits, std::int16_t width) {
    std::string digits;
    AppendHexText(digits, bits, width);
    return digits;
}

} // namespace

// The low-order width digits of value, padded with "0" on the left.
void AppendHexText(std::string& text, std::uint32_t value, int width) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int digit = width - 1; digit >= 0; --digit)
        text += digit >= 8 ? '0' : kDigits[(value >> (4 * digit)) & 0xF];
}

std::string HexText(std::int16_t value, std::int16_t width) {
    return FitToWidth(static_cast<std::uint16_t>(value), width);
}

std::string HexText32(std::int32_t value, std::int16_t width) {
    return FitToWidth(static_cast<std::uint32_t>(value), width);
}

std::string Hex2(int value) {
    return HexText(static_cast<std::int16_t>(value), 2);
}

std::string Hex4(int value) {
    return HexText(static_cast<std::int16_t>(value), 4);
}

} // namespace voklink
