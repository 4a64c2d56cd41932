// The language service in the editor window: help on hover as a tooltip, F12 and Ctrl+click
// to a definition, Ctrl+Space completion, and the same positions after a line break typed
// with Shift+Enter.
#include "EditorFixture.h"

#include "editor/LiveAssemblyView.h"
#include "editor/SourceLanguageHelp.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHelpEvent>
#include <QStringListModel>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace voklink::testing {
namespace {

// Editor positions below count from 0 in this text.
const QString kProgram = "DEFINE count B4\n"      // 0..15
                         "start:  mov count, 3\n" // 16..36
                         "loop:   inc count\n"    // 37..54
                         "        jmp loop\n"     // 55..71
                         "END\n";

class LanguageHelpWindowTest : public EditorFixture {
  protected:
    SourceEdit& Box() const { return *editor->src_code; }
    SourceLanguageHelp& Help() const { return *editor->languageHelp; }
    void PutCursor(int position) {
        QTextCursor cursor = Box().textCursor();
        cursor.setPosition(position);
        Box().setTextCursor(cursor);
    }
    QPoint PointOf(int position) const {
        QTextCursor cursor = Box().textCursor();
        cursor.setPosition(position);
        return Box().cursorRect(cursor).center() + QPoint(1, 0);
    }
    QString Selected() const { return Box().textCursor().selectedText(); }
};

TEST_F(LanguageHelpWindowTest, HoverShowsTheHelpOfTheWord) {
    TypeText(kProgram);
    EXPECT_EQ(Help().HelpAt(30), "`count`: byte register B4");
    EXPECT_EQ(Help().HelpAt(67), "label `loop`: address 0x0003");
    EXPECT_TRUE(Help().HelpAt(45).startsWith("**inc**: +1")) << Help().HelpAt(45).toStdString();
    EXPECT_EQ(Help().HelpAt(52 - 18), ""); // the blank after a comma

    // The tooltip itself, through the text box's own event.
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    const QPoint at = PointOf(68);
    QHelpEvent hover(QEvent::ToolTip, at, Box().viewport()->mapToGlobal(at));
    QApplication::sendEvent(Box().viewport(), &hover);
    EXPECT_TRUE(QToolTip::text().contains("address 0x0003")) << QToolTip::text().toStdString();
}

TEST_F(LanguageHelpWindowTest, F12AndCtrlClickGoToTheDefinition) {
    TypeText(kProgram);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    PutCursor(68); // in "loop" after jmp
    QTest::keyClick(&Box(), Qt::Key_F12);
    EXPECT_EQ(Selected(), "loop");
    EXPECT_EQ(Box().textCursor().selectionStart(), 37);

    QTest::mouseClick(Box().viewport(), Qt::LeftButton, Qt::ControlModifier, PointOf(50));
    EXPECT_EQ(Selected(), "count");
    EXPECT_EQ(Box().textCursor().selectionStart(), 7);

    // On a word without a definition F12 changes nothing; the text stays as it was.
    PutCursor(58);
    QTest::keyClick(&Box(), Qt::Key_F12);
    EXPECT_EQ(Box().textCursor().position(), 58);
    EXPECT_EQ(Text(), kProgram);
}

TEST_F(LanguageHelpWindowTest, CtrlSpaceCompletesTheWordBeforeTheCaret) {
    TypeText("DEFINE count B4\nstart:  mov count, 3\nloop:   inc count\n        jmp lo\nEND\n");
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    PutCursor(69); // after "jmp lo"
    QTest::keyClick(&Box(), Qt::Key_Space, Qt::ControlModifier);
    QCompleter& completer = *Help().completer;
    EXPECT_EQ(static_cast<QStringListModel*>(completer.model())->stringList(),
              (QStringList{"start", "loop"}));
    EXPECT_EQ(completer.completionPrefix(), "lo");
    EXPECT_EQ(completer.currentCompletion(), "loop");
    EXPECT_TRUE(completer.popup()->isVisible());
    QTest::keyClick(completer.popup(), Qt::Key_Return);
    EXPECT_EQ(Text(), kProgram);
    EXPECT_FALSE(completer.popup()->isVisible());
}

TEST_F(LanguageHelpWindowTest, PositionsFollowALineBreakInsideABlock) {
    // Shift+Enter breaks a line inside its block: the source counts two lines there.
    TypeText(kProgram);
    QTextCursor cursor = Box().textCursor();
    cursor.setPosition(15);
    cursor.deleteChar(); // the block's own break goes: lines 1 and 2 share a block
    cursor.insertText(QString(QChar::LineSeparator));
    ASSERT_EQ(Box().document()->blockCount(), kProgram.count('\n'));
    EXPECT_EQ(Help().HelpAt(30), "`count`: byte register B4");
    PutCursor(68);
    QTest::keyClick(&Box(), Qt::Key_F12);
    EXPECT_EQ(Selected(), "loop");
}

TEST_F(LanguageHelpWindowTest, EveryErrorIsUnderlinedAfterThePause) {
    TypeText("        frob 1\n        jmp nowhere\n        ret\nEND\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->liveAssembly->pause->isActive(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Box().ErrorRanges().size() == 2; }));
    // The first as the status line has it, the second where the assembler puts it.
    EXPECT_EQ(Box().ErrorRanges(), (std::vector<SourceEdit::ErrorRange>{{8, 12}, {23, 34}}));
    // An edit before them moves the marks with the text until the next pause.
    PutCursor(0);
    QTest::keyClicks(&Box(), "; x");
    QTest::keyClick(&Box(), Qt::Key_Return);
    EXPECT_EQ(Box().ErrorRanges(), (std::vector<SourceEdit::ErrorRange>{{12, 16}, {27, 38}}));
}

} // namespace
} // namespace voklink::testing
