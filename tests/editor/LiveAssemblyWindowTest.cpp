// The editor assembling as the user types: the status line, the failing line's mark, the
// address column and its stored choice, and that none of it touches the document.
#include "EditorFixture.h"

#include "editor/LiveAssemblyView.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

namespace voklink::testing {
namespace {

class LiveAssemblyWindowTest : public EditorFixture {
  protected:
    QString Status() const { return editor->liveAssembly->asmStatus->text(); }
    SourceEdit& Box() const { return *editor->src_code; }

    // Waits for the pause after the last change to end in an assembly that tells `status`.
    bool WaitForStatus(const QString& status) {
        return QTest::qWaitFor(
            [&] { return !editor->liveAssembly->pause->isActive() && Status() == status; });
    }

    void Type(const QString& keys) { QTest::keyClicks(editor->src_code, keys); }
    void PutCursor(int position, int selected = 0) {
        QTextCursor cursor = Box().textCursor();
        cursor.setPosition(position);
        cursor.setPosition(position + selected, QTextCursor::KeepAnchor);
        Box().setTextCursor(cursor);
    }

    int UnderlinedLine() const {
        const auto marks = Box().extraSelections();
        if (marks.size() != 1 || marks[0].format.underlineStyle() != QTextCharFormat::WaveUnderline)
            return -1;
        return marks[0].cursor.block().blockNumber();
    }
};

TEST_F(LiveAssemblyWindowTest, ATypedErrorIsToldAndMarkedUntilItIsFixed) {
    editor->show();
    Box().setFocus();
    Type("ret\rstart:  jump start\rEND\r");
    ASSERT_TRUE(WaitForStatus("line 2: Unknown command -> JUMP")) << Status().toStdString();
    EXPECT_FALSE(editor->statusBar->isHidden());
    EXPECT_EQ(Box().MarkedLine(), 1);
    EXPECT_EQ(UnderlinedLine(), 1);
    // Nothing was shown in a box, and the user's cursor stays where the typing left it.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(Box().textCursor().hasSelection());
    EXPECT_EQ(Box().textCursor().position(), 27);

    // A new error before it moves the failing line's mark and the status line to the first;
    // both errors are underlined, each where the assembler says it is.
    PutCursor(0, 3);
    Type("foo");
    ASSERT_TRUE(WaitForStatus("line 1: Unknown command -> FOO")) << Status().toStdString();
    EXPECT_EQ(Box().MarkedLine(), 0);
    EXPECT_EQ(Box().ErrorRanges(),
              (std::vector<SourceEdit::ErrorRange>{{0, 3}, {12, 16}})); // "foo", "jump"
    EXPECT_EQ(Box().extraSelections().size(), 2);

    PutCursor(0, 3);
    Type("ret");
    PutCursor(13, 1);
    QTest::keyClick(editor->src_code, Qt::Key_Backspace);
    EXPECT_EQ(Box().toPlainText(), "ret\nstart:  jmp start\nEND\n");
    ASSERT_TRUE(WaitForStatus("3 of 2048 bytes")) << Status().toStdString();
    EXPECT_EQ(Box().MarkedLine(), -1);
    EXPECT_EQ(UnderlinedLine(), -1);
    EXPECT_TRUE(Box().extraSelections().isEmpty());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(LiveAssemblyWindowTest, AnAbandonedAssemblyIsToldAndMarkedLikeAFailure) {
    TypeText("ret\nret\ndb 1, 300\nEND\n");
    ASSERT_TRUE(WaitForStatus("line 3: db value above 255 not allowed :300"))
        << Status().toStdString();
    EXPECT_EQ(Box().MarkedLine(), 2);
    EXPECT_TRUE(dialogs.shown.empty());
}

// A missing END after a final line break fails on the empty line past it: the mark sits there.
TEST_F(LiveAssemblyWindowTest, AMissingEndMarksTheLinePastTheLastLineBreak) {
    TypeText("ret\nret\n");
    ASSERT_TRUE(WaitForStatus("line 3: missing END")) << Status().toStdString();
    EXPECT_EQ(Box().MarkedLine(), 2);
}

TEST_F(LiveAssemblyWindowTest, ALoadedExampleShowsItsByteCountAndStaysClean) {
    editor->ReadSourceFile(QString(VOKLINK_EXAMPLES_DIR) + "/counter.vok");
    const QString text = Box().toPlainText();
    PutCursor(5, 4);
    ASSERT_TRUE(WaitForStatus("24 of 2048 bytes")) << Status().toStdString();
    EXPECT_FALSE(editor->DocumentDirty());
    EXPECT_FALSE(Box().document()->isUndoAvailable());
    EXPECT_FALSE(Box().document()->isModified());
    EXPECT_EQ(Box().toPlainText(), text);
    EXPECT_EQ(Box().textCursor().selectionStart(), 5);
    EXPECT_EQ(Box().textCursor().selectionEnd(), 9);
    EXPECT_FALSE(editor->mnuRecentFile[0]->isVisible());
    EXPECT_TRUE(QSettings(QSettings::UserScope, "vok-Editor").childGroups().isEmpty());
    // Nothing waits to run while nobody types.
    EXPECT_FALSE(editor->liveAssembly->pause->isActive());
}

TEST_F(LiveAssemblyWindowTest, TypingKeepsItsUndoStepsAndDirtyFlag) {
    editor->show();
    Box().setFocus();
    Type("ret\rEND\r");
    const int steps = Box().document()->availableUndoSteps();
    ASSERT_GT(steps, 0);
    ASSERT_TRUE(WaitForStatus("1 of 2048 bytes")) << Status().toStdString();
    EXPECT_TRUE(editor->DocumentDirty());
    EXPECT_EQ(Box().document()->availableUndoSteps(), steps);

    // What the user undoes is the typing, never a step of the assembly's.
    Box().undo();
    EXPECT_NE(Box().toPlainText(), "ret\nEND\n");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !editor->liveAssembly->pause->isActive(); }));
    EXPECT_EQ(Box().document()->availableUndoSteps(), steps - 1);
}

TEST_F(LiveAssemblyWindowTest, EmptyingTheTextClearsTheStatusAndTheMark) {
    TypeText("foo\nEND\n");
    ASSERT_TRUE(WaitForStatus("line 1: Unknown command -> FOO")) << Status().toStdString();
    editor->NewDocument();
    ASSERT_TRUE(WaitForStatus(""));
    EXPECT_EQ(Box().MarkedLine(), -1);
    EXPECT_TRUE(editor->statusBar->isHidden());
}

// A command's progress covers the outcome while it runs and gives the line back afterwards.
TEST_F(LiveAssemblyWindowTest, ACommandsProgressCoversTheOutcomeWhileItRuns) {
    editor->show();
    TypeText("ret\nEND\n");
    ASSERT_TRUE(WaitForStatus("1 of 2048 bytes"));
    editor->ShowStatus("write ROM");
    EXPECT_EQ(editor->statusBar->currentMessage(), "write ROM");
    EXPECT_FALSE(editor->liveAssembly->asmStatus->isVisible());
    editor->ShowStatus("");
    EXPECT_FALSE(editor->statusBar->isHidden());
    EXPECT_TRUE(editor->liveAssembly->asmStatus->isVisible());
    EXPECT_EQ(Status(), "1 of 2048 bytes");
}

TEST_F(LiveAssemblyWindowTest, TheAddressColumnShowsEachLineWithCode) {
    EXPECT_FALSE(editor->mnuOptionsAddresses->isChecked());
    EXPECT_FALSE(Box().AddressesShown());
    TypeText("; two counters\n"
             "DEFINE count B5\n"
             "start:  clr count\n"
             "        mov W8, 0\n"
             "text:   string \"Hello\"\n"
             "        jmp start\n"
             "END\n");
    ASSERT_TRUE(WaitForStatus("14 of 2048 bytes")) << Status().toStdString();
    editor->mnuOptionsAddresses->trigger();
    EXPECT_TRUE(Box().AddressesShown());
    EXPECT_GT(Box().AddressWidth(), 0);
    const QStringList expected = {
        "",
        "",
        "0000  40 65",
        "0002  20 08 00 00",
        QString("0006  05 48 65 6C ") + QChar(0x2026),
        "000C  B0 00",
        "",
        "",
    };
    for (int block = 0; block < expected.size(); ++block)
        EXPECT_EQ(Box().LineCodeText(block), expected[block]) << "line " << block + 1;

    // A new line blanks the column until the next assembly places the addresses again.
    PutCursor(0);
    Box().insertPlainText("ret\n");
    EXPECT_EQ(Box().LineCodeText(3), "");
    ASSERT_TRUE(WaitForStatus("15 of 2048 bytes")) << Status().toStdString();
    EXPECT_EQ(Box().LineCodeText(0), "0000  39");
    EXPECT_EQ(Box().LineCodeText(3), "0001  40 65");
}

// A line break typed with Shift+Enter stays inside its block: later lines still find theirs.
TEST_F(LiveAssemblyWindowTest, LinesInsideOneBlockKeepTheLaterLinesInPlace) {
    TypeText(QString("ret") + QChar::LineSeparator + "ret\nfoo\nEND\n");
    ASSERT_TRUE(WaitForStatus("line 3: Unknown command -> FOO")) << Status().toStdString();
    EXPECT_EQ(Box().MarkedLine(), 1);
}

TEST_F(LiveAssemblyWindowTest, TheAddressChoiceIsKeptInTheSettingsStore) {
    editor->mnuOptionsAddresses->trigger();
    EXPECT_EQ(QSettings(QSettings::UserScope, "vok-Editor").value("Options/Addresses").toString(),
              "1");
    // The recent-file section is left as it was.
    EXPECT_FALSE(
        QSettings(QSettings::UserScope, "vok-Editor").childGroups().contains("Recent Files"));

    editor = std::make_unique<frmvok>(dialogs, workDir.path());
    editor->Load();
    EXPECT_TRUE(editor->mnuOptionsAddresses->isChecked());
    EXPECT_TRUE(editor->src_code->AddressesShown());

    editor->mnuOptionsAddresses->trigger();
    editor = std::make_unique<frmvok>(dialogs, workDir.path());
    EXPECT_FALSE(editor->mnuOptionsAddresses->isChecked());
    EXPECT_FALSE(editor->src_code->AddressesShown());
}

} // namespace
} // namespace voklink::testing
