// Titles, the closing question and the text box layout of the editor window.
#include "editor/EditorTexts.h"

#include <gtest/gtest.h>

namespace voklink {
namespace {

TEST(EditorTexts, TitlesKeepThePathAsGiven) {
    EXPECT_EQ(TitleAfterRead("/home/ana/prog.vok"), "vok-EDITOR - /home/ana/prog.vok");
    EXPECT_EQ(TitleAfterWrite("/home/ana/Prog.VOK"), "vok-Editor - /home/ana/Prog.VOK");
    EXPECT_EQ(DocumentNameFromTitle(TitleAfterRead("/x/a b.vok")), "/x/a b.vok");
    EXPECT_EQ(DocumentNameFromTitle(kUntitledTitle), "Unbenannt");
    EXPECT_EQ(DocumentNameFromTitle("short"), "");
    EXPECT_TRUE(IsUntitled(kUntitledTitle));
    EXPECT_FALSE(IsUntitled(TitleAfterRead("Unbenannt")));
}

TEST(EditorTexts, MessagesAreUtf8) {
    EXPECT_EQ(ClosingQuestion("Unbenannt"),
              "Content [Unbenannt] changed.\r\nÄnderungen speichern?");
    EXPECT_EQ(CannotOpenMessage("/x.vok"), "Datei kann nicht geöffnet werden: /x.vok");
    EXPECT_STREQ(kFileTooLargeMessage, "Die Datei ist zu groß für den Editor.");
}

TEST(EditorTexts, FindsTheFirstCharacterAFileCannotStore) {
    EXPECT_EQ(FirstUnstorableCharacter("\xC3\xA4\xE2\x82\xAC ok\nEND"), std::nullopt); // ä€
    // "ab", a break, "c", U+2192, "x": line 2, column 2, at editor offset 4.
    EXPECT_EQ(FirstUnstorableCharacter("ab\nc\xE2\x86\x92x"), (UnstorableCharacter{4, 1, 2, 2}));
    // U+1F600 takes two UTF-16 units in the text box.
    EXPECT_EQ(FirstUnstorableCharacter("\xF0\x9F\x98\x80"), (UnstorableCharacter{0, 2, 1, 1}));
    EXPECT_EQ(UnstorableCharacterMessage({4, 1, 2, 2}),
              "Line 2, column 2 holds a character that a source file (Windows-1252) cannot "
              "store; nothing was written.");
}

TEST(EditorTexts, TextBoxFillsTheClientAreaBelowTheToolbar) {
    EXPECT_EQ(ResizeEditorGeometry(640, 400, true, 30), (EditorGeometry{0, 30, 640, 370}));
    EXPECT_EQ(ResizeEditorGeometry(640, 400, false, 30), (EditorGeometry{0, 0, 640, 400}));
    // A window lower than the toolbar leaves the text box no height, never a negative one.
    EXPECT_EQ(ResizeEditorGeometry(640, 20, true, 30), (EditorGeometry{0, 30, 640, 0}));
}

} // namespace
} // namespace voklink
