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
    for (const auto& c : cases)
        EXPECT_EQ(HexText32(c.value, c.width), c.text) << c.value << " width " << c.width;
}

} // namespace
} // namespace voklink
