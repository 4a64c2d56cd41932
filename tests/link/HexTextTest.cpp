/*
 * Checks the hex formatting helpers. Each gives upper-case digits at a fixed width, padding with
 * zeros when the value is shorter and keeping only the low-order digits when it is longer.
 * Negative values come out in two's complement.
 */
#include "link/HexText.h"

#include <gtest/gtest.h>

namespace voklink {
namespace {

struct HexCase {
    std::int32_t value;
    std::int16_t width;
    const char* text;
};

TEST(HexText, FixedWidthUppercase) {
    const HexCase cases[] = {
        {0x1F, 2, "1F"}, {5, 4, "0005"},      {0, 2, "00"},          {255, 2, "FF"},
        {-1, 2, "FF"},   {0x1234, 2, "34"},   {0x1234, 4, "1234"},   {-1, 4, "FFFF"},
        {0xAB, 0, ""},   {-32768, 4, "8000"}, {0x7FFF, 6, "007FFF"},
    };
    // Each value is cast to 16 bits first. So 0x1234 at width 2 gives 34, -32768 at width 4 gives
    // 8000, width 6 pads 0x7FFF to 007FFF, and width 0 gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(HexText(static_cast<std::int16_t>(c.value), c.width), c.text)
            << c.value << " width " << c.width;
}

TEST(HexText32, FixedWidthUppercase) {
    const HexCase cases[] = {
        {0x1000, 4, "1000"},
        {0x123, 4, "0123"},
        {0x12345, 4, "2345"},
        {-1, 8, "FFFFFFFF"},
        {-1, 2, "FF"},
        {0, 0, ""},
        {0x7FFFFFFF, 10, "007FFFFFFF"},
    };
    // HexText32 keeps all 32 bits: -1 at width 8 is FFFFFFFF, and 0x12345 at width 4 keeps 2345.
    for (const auto& c : cases)
        EXPECT_EQ(HexText32(c.value, c.width), c.text) << c.value << " width " << c.width;
}

// The digits the debugger's and the disassembler's texts and the listing show: the low-order
// ones, so a value past the width or below zero keeps its last digits.
TEST(Hex2AndHex4, LowOrderDigits) {
    const struct {
        int value;
        const char* hex2;
        const char* hex4;
    } cases[] = {
        {0, "00", "0000"},      {0x0A, "0A", "000A"},   {0xFF, "FF", "00FF"},
        {0x1234, "34", "1234"}, {0xFFFF, "FF", "FFFF"}, {0x12345, "45", "2345"},
        {-1, "FF", "FFFF"},     {-0x100, "00", "FF00"},
    };
    // In 16 bits, -0x100 is FF00, so Hex2 keeps 00 and Hex4 gives FF00.
    for (const auto& c : cases) {
        EXPECT_EQ(Hex2(c.value), c.hex2) << c.value;
        EXPECT_EQ(Hex4(c.value), c.hex4) << c.value;
    }
}

} // namespace
} // namespace voklink
