// The one conversion between a client's text and positions (UTF-8, UTF-16 columns) and the
// assembler's (Windows-1252, CR LF, character columns).
#include "language/TextDocument.h"

#include <gtest/gtest.h>

namespace voklink {
namespace {

TEST(TextDocument, SourceTextIsWindows1252WithCrLf) {
    const TextDocument document("mov B1, 2 ; \xC3\xA9t\xC3\xA9\nEND\r\nx\ry");
    EXPECT_EQ(document.SourceText(), "mov B1, 2 ; \xE9t\xE9\r\nEND\r\nx\r\ny");
    EXPECT_EQ(document.LineCount(), 4);
    // A character beyond Windows-1252 is one '?' in the assembler's text.
    EXPECT_EQ(TextDocument("\xF0\x9F\x98\x80x").SourceText(), "?x");
}

TEST(TextDocument, ColumnsCountUtf16UnitsOnOneSideAndCharactersOnTheOther) {
    // "é" is one UTF-16 unit, the emoji two; each is one character for the assembler.
    const TextDocument document("a\xC3\xA9\xF0\x9F\x98\x80 jmp x\nsecond");
    struct Case {
        TextPosition client;
        int column;
    };
    const Case cases[] = {
        {{0, 0}, 1}, {{0, 1}, 2}, {{0, 2}, 3},
        {{0, 4}, 4}, {{0, 5}, 5}, {{0, 99}, 10}, // past the line's end: its end
        {{1, 3}, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(document.SourceColumn(c.client), c.column) << c.client.Character;
    }
    EXPECT_EQ(document.ClientPosition(1, 5), (TextPosition{0, 5}));
    EXPECT_EQ(document.ClientPosition(1, 4), (TextPosition{0, 4}));
    EXPECT_EQ(document.ClientPosition(1, 3), (TextPosition{0, 2}));
    EXPECT_EQ(document.ClientPosition(2, 7), (TextPosition{1, 6}));
    // A line past the text is its last line.
    EXPECT_EQ(document.ClientPosition(9, 1), (TextPosition{1, 0}));
}

TEST(TextDocument, EditsReplaceRanges) {
    TextDocument document("start: mov B1, 2\ninc B1\nEND\n");
    document.Edit({1, 4}, {1, 6}, "B2");
    EXPECT_EQ(document.Text(), "start: mov B1, 2\ninc B2\nEND\n");
    // Across lines, and an insertion.
    document.Edit({0, 16}, {1, 6}, "");
    EXPECT_EQ(document.Text(), "start: mov B1, 2\nEND\n");
    document.Edit({1, 0}, {1, 0}, "debug B1\n");
    EXPECT_EQ(document.Text(), "start: mov B1, 2\ndebug B1\nEND\n");
    // Ranges past the text are clamped; a reversed one is put in order.
    document.Edit({7, 3}, {9, 0}, "; end");
    EXPECT_EQ(document.Text(), "start: mov B1, 2\ndebug B1\nEND\n; end");
    document.Edit({0, 10}, {0, 7}, "");
    EXPECT_EQ(document.Text(), "start:  B1, 2\ndebug B1\nEND\n; end");
    // UTF-16 positions after a two-unit character.
    TextDocument wide("\xF0\x9F\x98\x80"
                      "ab");
    wide.Edit({0, 2}, {0, 3}, "X");
    EXPECT_EQ(wide.Text(), "\xF0\x9F\x98\x80"
                           "Xb");
}

} // namespace
} // namespace voklink
