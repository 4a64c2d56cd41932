// Positions between the CR LF source text and the editor text, and what Delete removes.
#include "platform/CrLfText.h"

#include <gtest/gtest.h>

namespace voklink {
namespace {

TEST(CrLfText, EditorBreaksBecomeCrLf) {
    EXPECT_EQ(EditorTextToSource("a\nb\n\nc"), "a\r\nb\r\n\r\nc");
    EXPECT_EQ(EditorTextToSource(""), "");
    EXPECT_EQ(EditorTextToSource("end"), "end");
}

TEST(CrLfText, PositionsCountEachBreakTwiceInTheSource) {
    const std::string editor = "ab\ncd\n\nef";
    const std::string source = EditorTextToSource(editor);
    // Every editor position maps to a source position and back unchanged.
    for (std::size_t position = 0; position <= editor.size(); ++position) {
        const std::size_t inSource = EditorToSourcePosition(editor, position);
        EXPECT_EQ(SourceToEditorPosition(source, inSource), position) << position;
    }
    EXPECT_EQ(EditorToSourcePosition(editor, 3), 4u);  // 'c' after the first break
    EXPECT_EQ(EditorToSourcePosition(editor, 7), 10u); // 'e' after three breaks
}

TEST(CrLfText, SourcePositionInsideABreakCountsAsItsStart) {
    const std::string source = "ab\r\ncd";
    EXPECT_EQ(SourceToEditorPosition(source, 3), 2u);
    EXPECT_EQ(SourceToEditorPosition(source, 99), 5u);
}

TEST(CrLfText, RangesMapBothWays) {
    const std::string editor = "mov B1,B2\nbad line\nEND";
    const std::string source = EditorTextToSource(editor);
    // The second line with its break, in source positions: 11..20 plus CR LF.
    const TextRange sourceLine{11, 10};
    EXPECT_EQ(SourceToEditorRange(source, sourceLine), (TextRange{10, 9}));
    EXPECT_EQ(EditorToSourceRange(editor, {10, 9}), sourceLine);
    // A range that ends between CR and LF takes the whole break.
    EXPECT_EQ(SourceToEditorRange(source, {11, 9}), (TextRange{10, 9}));
    EXPECT_EQ(SourceToEditorRange(source, {50, 3}), (TextRange{22, 0}));
}

TEST(CrLfText, DeleteRemovesTheSelectionOrOneCharacterOrAWholeBreak) {
    struct Case {
        const char* name;
        TextRange selection;
        std::optional<TextRange> removed;
    };
    const std::string source = "ab\r\ncd";
    const Case cases[] = {
        {"caret at the very end", {6, 0}, std::nullopt},
        {"caret before a letter", {0, 0}, TextRange{0, 1}},
        {"caret before a break", {2, 0}, TextRange{2, 2}},
        {"selection", {1, 4}, TextRange{1, 4}},
        {"selection over the end", {4, 9}, TextRange{4, 2}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(DeleteRange(source, test.selection), test.removed) << test.name;
    EXPECT_EQ(DeleteRange("", {0, 0}), std::nullopt);
}

} // namespace
} // namespace voklink
