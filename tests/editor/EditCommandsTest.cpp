// The edit, font, search and layout commands of the editor window.
#include "EditorFixture.h"

#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QLocale>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

namespace voklink::testing {
namespace {

class EditCommandsTest : public EditorFixture {
  protected:
    // A clean document with this CR LF text, as after reading it.
    void ReadText(const QByteArray& source) {
        editor->ReadSourceFile(WriteFile("text.vok", source));
        ASSERT_FALSE(editor->DocumentDirty());
    }
    void Select(int start, int length) {
        QTextCursor cursor = editor->src_code->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        editor->src_code->setTextCursor(cursor);
    }
    int Caret() const { return editor->src_code->textCursor().position(); }
};

// "ab\ncd" holds five characters, so position 5 is past the last one; with nothing after the caret
// the command removes nothing and the dirty flag stays clear.
TEST_F(EditCommandsTest, DeleteAtTheEndChangesNothing) {
    ReadText("ab\r\ncd");
    Select(5, 0);
    editor->DeleteSelection();
    EXPECT_EQ(Text(), "ab\ncd");
    EXPECT_FALSE(editor->DocumentDirty());
}

// In the text box "ab\ncd" has a at 0, b at 1, the break at 2, c at 3 and d at 4. Caret 2 removes
// the break, giving "abcd"; caret 0 removes a; start 1 with length 3 covers "b\nc" and leaves "ad"
// with the caret at 1.
TEST_F(EditCommandsTest, DeleteRemovesWhatTheCaretOrSelectionCovers) {
    struct Case {
        const char* name;
        int start;
        int length;
        const char* result;
        int caret;
    };
    const Case cases[] = {
        {"before a line break", 2, 0, "abcd", 2},
        {"before a letter", 0, 0, "b\ncd", 0},
        {"a selection across the break", 1, 3, "ad", 1},
    };
    for (const Case& test : cases) {
        // Each case reads the file again, so no case sees the edit or dirty flag of the one
        // before.
        ReadText("ab\r\ncd");
        Select(test.start, test.length);
        editor->DeleteSelection();
        EXPECT_EQ(Text(), test.result) << test.name;
        EXPECT_EQ(Caret(), test.caret) << test.name;
        EXPECT_TRUE(editor->DocumentDirty()) << test.name;
        // The source text is compared too, so the deletion must reach the stored form of the
        // document and not only the text box.
        EXPECT_EQ(editor->SourceText(), EditorTextToSource(test.result)) << test.name;
    }
}

TEST_F(EditCommandsTest, DeleteCountsACharacterBeyondTheCodePageAsOne) {
    // Positions are UTF-16 units: U+1F600 fills 0 and 1 and 'a' sits at 2, so caret 3 stands
    // before the line break. Only the break goes, and the two-unit character is kept whole.
    TypeText(QString::fromUtf8("\U0001F600a\nb"), 3);
    editor->DeleteSelection();
    EXPECT_EQ(Text(), QString::fromUtf8("\U0001F600ab"));
}

TEST_F(EditCommandsTest, DelKeyInTheTextBoxRunsTheMenuCommand) {
    ReadText("ab\r\ncd");
    // The window is made active and the text box focused before the key goes in, and the test
    // waits until the window is active.
    editor->activateWindow();
    editor->src_code->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    Select(2, 0);
    // The spy on mnuEditDelete tells the menu command apart from the text box's own Delete
    // handling: its count rises only when the action runs.
    QSignalSpy triggered(editor->mnuEditDelete, &QAction::triggered);
    QTest::keyClick(editor->src_code, Qt::Key_Delete);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(Text(), "abcd");
    // The Del key of the number pad is the same key.
    QTest::keyClick(editor->src_code, Qt::Key_Delete, Qt::KeypadModifier);
    EXPECT_EQ(triggered.count(), 2);
    // After the first Delete the caret is still at 2, now before c, so the second one leaves
    // "abd".
    EXPECT_EQ(Text(), "abd");
}

TEST_F(EditCommandsTest, PasteReplacesTheSelectionAndLeavesTheCaretBehind) {
    ReadText("mov B1, B2");
    QGuiApplication::clipboard()->setText("W3, W4\nEND");
    // The selection 4..10 is "B1, B2". The ten pasted characters replace it, so the caret ends at
    // 4 + 10 = 14, the end of the pasted text.
    Select(4, 6);
    editor->PasteClipboard();
    EXPECT_EQ(Text(), "mov W3, W4\nEND");
    EXPECT_EQ(Caret(), 14);
    EXPECT_TRUE(editor->DocumentDirty());
}

TEST_F(EditCommandsTest, PasteOfAnEmptyClipboardRemovesTheSelection) {
    ReadText("mov B1, B2");
    QGuiApplication::clipboard()->clear();
    // The selection 3..7 is " B1,". With an empty clipboard it is removed and nothing takes its
    // place, which leaves "mov" followed by " B2".
    Select(3, 4);
    editor->PasteClipboard();
    EXPECT_EQ(Text(), "mov B2");
}

TEST_F(EditCommandsTest, CutAndCopyPutTheSelectionOnTheClipboard) {
    ReadText("ab\r\ncd");
    Select(1, 3);
    editor->CopySelection();
    // The copied break is a single "\n", not the CR LF of the file. Copying leaves the flag clear,
    // and only the cut sets it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "b\nc");
    EXPECT_FALSE(editor->DocumentDirty());
    editor->CutSelection();
    EXPECT_EQ(Text(), "ad");
    EXPECT_TRUE(editor->DocumentDirty());
    Select(1, 0);
    // A copy with no selection still replaces the clipboard, leaving it empty.
    editor->CopySelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
}

TEST_F(EditCommandsTest, CutCopyAndPasteCarryEveryCharacterOfTheCodePage) {
    // Every byte value except CR and LF goes through one round with the file "x?y", where the byte
    // stands in the middle.
    for (int value = 0x00; value <= 0xFF; ++value) {
        if (value == '\r' || value == '\n')
            continue; // line breaks, not characters
        // Marks each failure with the byte value that caused it.
        SCOPED_TRACE(value);
        const char byte = static_cast<char>(value);
        QByteArray original("x?y");
        original[1] = byte;
        ReadText(original);
        Select(1, 1);
        // Trace: the cut leaves "xy", pasting at the end gives "xy?", copying 2..3 takes the byte
        // again, and pasting at 0 gives "?xy?". The written file must hold those four bytes.
        editor->CutSelection();
        editor->src_code->moveCursor(QTextCursor::End);
        editor->PasteClipboard();
        Select(2, 1);
        editor->CopySelection();
        Select(0, 0);
        editor->PasteClipboard();
        ASSERT_TRUE(editor->WriteSourceFile(workDir.filePath("text.vok")));
        EXPECT_EQ(ReadBytes(workDir.filePath("text.vok")), QByteArray(1, byte) + "xy" + byte);
    }
    // No message box appeared in any of the 254 rounds.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(EditCommandsTest, SelectAllCoversTheWholeSourceText) {
    ReadText("ab\r\ncd\r\n");
    editor->mnuEditSelectAll->trigger();
    // Source positions count the CR LF pairs as two bytes each, so the whole of "ab\r\ncd\r\n" is
    // {0, 8}, although the text box holds six characters.
    EXPECT_EQ(editor->SourceSelection(), (TextRange{0, 8}));
    editor->NewDocument();
    editor->SelectAll();
    // An empty new document selects nothing, which gives {0, 0}.
    EXPECT_EQ(editor->SourceSelection(), (TextRange{0, 0}));
}

TEST_F(EditCommandsTest, DateAndTimeReplaceTheSelection) {
    ReadText("; written ");
    // The selection 2..9 is "written"; the trailing space stays in the text.
    Select(2, 7);
    editor->InsertDateTime();
    // Only the date in the system locale's short format is compared. The rest of the inserted
    // text, up to the kept trailing space, is not checked.
    const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    EXPECT_TRUE(Text().startsWith("; " + date + ' ')) << Text().toStdString();
    EXPECT_TRUE(Text().endsWith(' '));
    // The caret ends right after the inserted text, just before the trailing space.
    EXPECT_EQ(Caret(), Text().size() - 1);
    EXPECT_TRUE(editor->DocumentDirty());
}

TEST_F(EditCommandsTest, FontsMenuListsTheFontsAndAChoiceKeepsTheSize) {
    ASSERT_GT(editor->mnuFontName.size(), 0u);
    EXPECT_EQ(editor->mnuFontName.size(),
              static_cast<std::size_t>(QFontDatabase::families().size()));
    QAction* last = editor->mnuFontName.back();
    last->trigger();
    // Each action carries its family name as its data. Choosing one keeps the 12-point size and
    // does not mark the document changed.
    EXPECT_EQ(editor->src_code->font().family(), last->data().toString());
    EXPECT_EQ(editor->src_code->font().pointSize(), 12);
    EXPECT_FALSE(editor->DocumentDirty());
}

TEST_F(EditCommandsTest, ToolbarMenuItemHidesTheToolbarAndTheTextBoxFollows) {
    editor->resize(600, 400);
    const int menuHeight = editor->menuBar->height();
    const int toolbarHeight = editor->Toolbar1->height();
    // The text box takes the full width and starts below the menu bar and the toolbar.
    EXPECT_EQ(editor->src_code->geometry(),
              QRect(0, menuHeight + toolbarHeight, 600, 400 - menuHeight - toolbarHeight));
    editor->mnuOptionsToolbar->trigger();
    EXPECT_TRUE(editor->Toolbar1->isHidden());
    // With the toolbar hidden, the text box moves up under the menu bar and takes the freed
    // height.
    EXPECT_EQ(editor->src_code->geometry(), QRect(0, menuHeight, 600, 400 - menuHeight));
    editor->mnuOptionsToolbar->trigger();
    EXPECT_FALSE(editor->Toolbar1->isHidden());
    EXPECT_EQ(editor->src_code->y(), menuHeight + toolbarHeight);
}

TEST_F(EditCommandsTest, WindowLowerThanTheToolbarLeavesTheTextBoxNoHeight) {
    editor->resize(600, 400);
    const int menuHeight = editor->menuBar->height();
    const int toolbarHeight = editor->Toolbar1->height();
    // The window is only half a toolbar taller than the menu bar. The text box keeps its place
    // below the toolbar, and its height stops at 0 rather than going negative.
    editor->resize(300, menuHeight + toolbarHeight / 2);
    EXPECT_EQ(editor->src_code->geometry(), QRect(0, menuHeight + toolbarHeight, 300, 0));
    editor->resize(300, 300);
    EXPECT_EQ(editor->src_code->geometry(),
              QRect(0, menuHeight + toolbarHeight, 300, 300 - menuHeight - toolbarHeight));
}

TEST_F(EditCommandsTest, FindAndSearchnextWalkThroughTheMatches) {
    // Source positions: "loop" at 0; the CR LF at 12..13; "LOOP" at 18 in "jmp LOOP", which starts
    // at 14; the second CR LF at 22..23; "loop" at 26 in "; loop end", which starts at 24.
    ReadText("loop: inc B1\r\njmp LOOP\r\n; loop end");
    Select(0, 0);
    // Each queued input answers the next input box.
    dialogs.inputs.push_back("loop");
    editor->mnuSearchFind->trigger();
    EXPECT_EQ(editor->SourceSelection(), (TextRange{0, 4}));
    editor->mnuSearchFindNext->trigger();
    EXPECT_EQ(editor->SourceSelection(), (TextRange{18, 4})); // upper and lower case alike
    editor->FindNext();
    EXPECT_EQ(editor->SourceSelection(), (TextRange{26, 4}));
    editor->FindNext(); // wraps round to the top
    EXPECT_EQ(editor->SourceSelection(), (TextRange{0, 4}));
    // Only the first Find asks for text. The later calls reuse that text without showing another
    // box.
    EXPECT_EQ(dialogs.shown.size(), 1u);

    dialogs.inputs.push_back("missing");
    editor->Find();
    // A search with no match shows a message naming the searched text.
    EXPECT_EQ(dialogs.shown.back().text, "Text not found: missing");
    EXPECT_FALSE(editor->DocumentDirty());
}

TEST_F(EditCommandsTest, FindTakesTextOutsideWindows1252AsTyped) {
    TypeText(QString::fromUtf8("; Счёт\nEND"), 0);
    // The lower-case Cyrillic text matches the capitalised word, so letters outside Windows-1252
    // are compared without regard to case as well.
    dialogs.inputs.push_back("счёт");
    editor->Find();
    EXPECT_EQ(editor->src_code->textCursor().selectedText(), QString::fromUtf8("Счёт"));
    dialogs.inputs.push_back("Привет");
    editor->Find();
    // The three boxes shown are the first input box, the second input box, and the not-found
    // message.
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[1].defaultAnswer, "счёт") << "the last search is offered again";
    EXPECT_EQ(dialogs.shown[2].text, "Text not found: Привет");
}

TEST_F(EditCommandsTest, ToolbarButtonsRunTheirCommands) {
    ReadText("mov B1, B2");
    Select(0, 3);
    // Buttons are found by their caption. This one puts the selected "mov" on the clipboard, and
    // the next one pastes it back at the caret, which gives back the original text.
    editor->ToolbarClick("Ausschneiden");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "mov");
    editor->ToolbarClick(QString::fromUtf8("Einfügen"));
    EXPECT_EQ(Text(), "mov B1, B2");

    int runs = 0;
    editor->AddToolbarCommand("Run", QIcon(), [&runs] { ++runs; });
    // The exception thrown by this command must not leave ToolbarClick.
    editor->AddToolbarCommand("Analyse", QIcon(), [] { throw std::runtime_error("no target"); });
    editor->ToolbarClick("Run");
    EXPECT_NO_THROW(editor->ToolbarClick("Analyse"));
    // A caption that no button has runs nothing, so the counter stays at the single run.
    editor->ToolbarClick("nothing");
    EXPECT_EQ(runs, 1);
    // Adding a command also stores its icon under its caption in imlToolbarIcons.
    EXPECT_TRUE(editor->imlToolbarIcons.contains("Run"));

    editor->ToolbarClick("Neu");
    EXPECT_EQ(Text(), "");
}

} // namespace
} // namespace voklink::testing
