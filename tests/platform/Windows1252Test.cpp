/*
 * Checks conversion between Windows-1252 bytes and UTF-8 both ways. It covers a round trip of
 * bytes 1 to 255, each byte from 0x80 against a listed code point, a few common letters, and '?'
 * for text that cannot be converted. Expected UTF-8 is built by Utf8Of, not by the converter under
 * test.
 */
#include "platform/Windows1252.h"

#include <gtest/gtest.h>

namespace voklink {
namespace {

TEST(Windows1252, RoundTripsEveryAssignedByte) {
    std::string all;
    // Every byte value from 1 to 255 once, in order; byte 0 is left out.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
}

// UTF-8 of one code point, written out here so the table below needs no converter.
std::string Utf8Of(char32_t c) {
    // One byte below 0x80, two below 0x800, three otherwise. Every code point this file passes is
    // below 0x10000. Example: 0xE4 gives 0xC0|3 = 0xC3, then 0x80|0x24 = 0xA4.
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

TEST(Windows1252, EveryByteFrom0x80MapsToItsCodePoint) {
    // 0x80..0x9F as Windows has them; 0x81, 0x8D, 0x8F, 0x90 and 0x9D are the C1 controls.
    const char32_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (int b = 0x80; b < 0x100; ++b) {
        // From 0xA0 on, a byte maps to the code point of the same value; below that, the table
        // gives it.
        const char32_t expected = b < 0xA0 ? high[b - 0x80] : static_cast<char32_t>(b);
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(Windows1252ToUtf8(byte), Utf8Of(expected)) << std::hex << b;
        EXPECT_EQ(Utf8ToWindows1252(Utf8Of(expected)), byte) << std::hex << b;
    }
}

TEST(Windows1252, ConvertsUmlautsAndEuro) {
    EXPECT_EQ(Windows1252ToUtf8("\xE4\xF6\xFC\x80"), "äöü€");
    EXPECT_EQ(Utf8ToWindows1252("äöü€"), "\xE4\xF6\xFC\x80");
}

// A lone 0xC3 with nothing after it becomes one '?'. 0xFF, which starts no UTF-8 sequence, becomes
// '?' while the 'A' after it is kept.
TEST(Windows1252, UnrepresentableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToWindows1252("a\xE2\x88\x91z"), "a?z"); // U+2211
    EXPECT_EQ(Utf8ToWindows1252("a\xC3"), "a?");           // cut short
    EXPECT_EQ(Utf8ToWindows1252("\xFF\x41"), "?A");
}

} // namespace
} // namespace voklink
