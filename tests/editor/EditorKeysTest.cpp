// The editor's usual keys as the user presses them in the text, and the changed flag through
// undo and redo back to the text of the file.
#include "EditorFixture.h"

#include "editor/Filer.h"

#include <QPushButton>
#include <QTest>

namespace voklink::testing {
namespace {

class EditorKeysTest : public EditorFixture {
  protected:
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        editor->src_code->setFocus();
        QTest::keyClick(editor->src_code, static_cast<Qt::Key>(key), modifiers);
    }
    void Type(const QString& text) {
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        editor->src_code->setFocus();
        QTest::keyClicks(editor->src_code, text);
    }
    QString OpenFile(const QByteArray& bytes) {
        QString path = WriteFile("keys.vok", bytes);
        editor->ReadSourceFile(path);
        editor->src_code->moveCursor(QTextCursor::End);
        return path;
    }
};

TEST_F(EditorKeysTest, CtrlSSavesTheTextWithItsLineEnds) {
    const QString path = OpenFile("ret\r\nEND\r\n");
    Type("; saved");
    ASSERT_TRUE(editor->DocumentDirty());
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadBytes(path), "ret\r\nEND\r\n; saved");
    EXPECT_FALSE(editor->DocumentDirty());
    EXPECT_TRUE(dialogs.shown.empty());
}

// Undone back to the text of the file, the document is unchanged and closing asks nothing;
// redone, it is changed again.
TEST_F(EditorKeysTest, UndoBackToTheSavedTextLeavesTheDocumentUnchanged) {
    OpenFile("ret\nEND\n");
    Type("x");
    ASSERT_TRUE(editor->DocumentDirty());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(), "ret\nEND\n");
    EXPECT_FALSE(editor->DocumentDirty());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Text(), "ret\nEND\nx");
    EXPECT_TRUE(editor->DocumentDirty());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(editor->close());
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
}

// A line break deleted and typed again reads the same but would be written as CR LF: the
// file would change, so the document has.
TEST_F(EditorKeysTest, ABreakRetypedWithAnotherLineEndStaysAChange) {
    OpenFile("ret\nEND\n");
    editor->src_code->moveCursor(QTextCursor::Start);
    editor->src_code->moveCursor(QTextCursor::EndOfLine);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Return);
    EXPECT_EQ(Text(), "ret\nEND\n");
    EXPECT_TRUE(editor->DocumentDirty());
}

TEST_F(EditorKeysTest, KeysReachTheirCommands) {
    OpenFile("start: ret\nEND\n");
    Key(Qt::Key_F, Qt::ControlModifier); // the Find box
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].input);
    EXPECT_EQ(dialogs.shown[0].text, "Find what:");

    Key(Qt::Key_O, Qt::ControlModifier);                     // the finder, to open
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); // the finder, to save as
    const QList<Filer*> finders = editor->findChildren<Filer*>();
    ASSERT_EQ(finders.size(), 2);
    EXPECT_EQ(finders[1]->cmdSearch->text(), "&SaveAs");
    for (Filer* finder : finders)
        finder->close();

    Key(Qt::Key_N, Qt::ControlModifier); // a new, untitled document
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Title(), "vok-Editor - Unbenannt");

    dialogs.answers = {MessageAnswer::No};
    Key(Qt::Key_W, Qt::ControlModifier); // closes, asking about the changed text first
    EXPECT_FALSE(editor->isVisible());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].buttons, MessageButtons::YesNoCancel);
}

} // namespace
} // namespace voklink::testing
