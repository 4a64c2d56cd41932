// HexText, HexText32, Hex2, Hex4: uppercase hexadecimal text of a fixed number of digits.
#pragma once

#include <cstdint>
#include <string>

namespace voklink {

// Negative values are written in two's complement (4 digits for HexText, 8 for HexText32);
// more digits than the width keep the low-order ones, fewer are padded with "0".
std::string HexText(std::int16_t value, std::int16_t width);
std::string HexText32(std::int32_t value, std::int16_t width);

// The same digits as HexText32 appended to text, for long texts built digit group by group.
void AppendHexText(std::string& text, std::uint32_t value, int width);

// A byte's two digits and an address's or word's four: the low-order digits of value.
std::string Hex2(int value);
std::string Hex4(int value);

} // namespace voklink
