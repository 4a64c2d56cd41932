#include "platform/Windows1252.h"

#include <gtest/gtest.h>

namespace voklink {
namespace {

TEST(Windows1252, RoundTripsEveryAssignedByte) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
}

TEST(Windows1252, ConvertsUmlautsAndEuro) {
    EXPECT_EQ(Windows1252ToUtf8("\xE4\xF6\xFC\x80"), "äöü€");
    EXPECT_EQ(Utf8ToWindows1252("äöü€"), "\xE4\xF6\xFC\x80");
}

TEST(Windows1252, UnrepresentableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToWindows1252("a\xE2\x88\x91z"), "a?z");  // U+2211
    EXPECT_EQ(Utf8ToWindows1252("a\xC3"), "a?");           // cut short
    EXPECT_EQ(Utf8ToWindows1252("\xFF\x41"), "?A");
}

} // namespace
} // namespace voklink
