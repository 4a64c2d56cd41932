// The debugger window keeps the program its Run downloaded: Analyse, a new Run and the editor's
// changes leave what it shows to that program, and Run sends only a text it can assemble as
// the user sees it.
#include "ApplicationFixture.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

namespace voklink::testing {
namespace {

class RunKeepsProgramTest : public ApplicationFixture {
  protected:
    // Invoking T1's timeout directly runs one poll of the debugger without waiting for the timer.
    // A failed ASSERT leaves only Tick, not the test.
    static void Tick(deb* window, int count = 1) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(QMetaObject::invokeMethod(window->T1, "timeout"));
    }
    // A step only takes effect in the window after the poll that follows it, so each click is
    // paired with one tick.
    static void Step(deb* window, int count) {
        for (int i = 0; i < count; ++i) {
            window->step->click();
            Tick(window);
        }
    }
    // The program counter's line as the listing highlights it.
    static std::string Selected(const deb* window) {
        return window->ProgramCounterHighlight().selectedText().trimmed().toStdString();
    }
    // Waits up to 10 seconds for the debug output to begin with "Break"; the newest output stands
    // on top.
    static bool RunToBreak(deb* window) {
        window->run->click();
        return QTest::qWaitFor([window] { return window->echo->toPlainText().startsWith("Break"); },
                               10000);
    }
};

TEST_F(RunKeepsProgramTest, AnalyseLeavesTheOpenDebuggersNamesAndLines) {
    OpenExample("counter.vok");
    deb* window = ClickRun();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(RunToBreak(window));
    // Analyse runs while the first Run's debugger is open.
    Click("Analyse");
    // The first break's output is cleared so the checks below see only the second run.
    window->echo->clear();

    ASSERT_TRUE(RunToBreak(window));
    const QString echo = window->echo->toPlainText();
    EXPECT_EQ(echo.section('\n', 0, 2), "Break\ntotal: 03E8\ncounter: 0A") << echo.toStdString();
    // The output must keep the Run's register names and must not show the "B 5:" form.
    EXPECT_FALSE(echo.contains("B 5:")) << echo.toStdString();
    EXPECT_FALSE(Selected(window).empty()) << "a line of the program is selected";
    // After Hyperdeb, the register rows after the first are headed by the Run's names.
    window->Hyperdeb->click();
    const QStringList rows = window->regs->toPlainText().split('\n');
    ASSERT_GE(rows.size(), 3);
    EXPECT_TRUE(rows[1].startsWith("total ")) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].startsWith("counter ")) << rows[2].toStdString();

    // The chooser's name still reaches the register.
    dialogs.record.inputs = {"7"};
    window->chg->setCurrentIndex(window->chg->findText("counter"));
    // setCurrentIndex does not emit activated, so the signal is emitted as a user's choice would
    // emit it.
    emit window->chg->activated(window->chg->currentIndex());
    EXPECT_EQ(dialogs.record.Texts().back(), "Register counter new value ");
    // The 7 typed for "counter" lands in the board's RAM at 0xA5.
    EXPECT_EQ(board.Memory().Ram(0xA5), 7);
}

TEST_F(RunKeepsProgramTest, ANewRunShowsTheBoardAtAddressZeroNotTheEarlierSteps) {
    OpenExample("counter.vok");
    deb* first = ClickRun();
    ASSERT_NE(first, nullptr);
    // Four steps bring the program counter to the debug line.
    Step(first, 4);
    ASSERT_EQ(Selected(first), "debug counter       ; byte output: counter: 01, 02, ...");

    deb* second = ClickRun();
    ASSERT_NE(second, nullptr);
    const QStringList rows = second->regs->toPlainText().split('\n');
    // A new Run resets, so every row shows address 0000 and zero registers, not the first window's
    // four steps.
    ASSERT_EQ(rows.size(), 8); // seven rows, each with its line break
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(rows[r].toStdString(), "0000  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"
                                         "  0  0    00000000 00000000")
            << r;
    // Offset 198 is the first instruction's line, as in the first window.
    EXPECT_EQ(second->ProgramCounterHighlight().selectionStart(), 198);
    EXPECT_EQ(Selected(second), "start:  clr counter");
}

TEST_F(RunKeepsProgramTest, TheListingShowsTheDownloadedTextWhateverTheEditorHolds) {
    OpenExample("counter.vok");
    deb* window = ClickRun();
    ASSERT_NE(window, nullptr);
    Step(window, 3);
    // A line is inserted at the very top, which moves every editor line down by one.
    QTextCursor cursor(Editor().src_code->document());
    cursor.insertText("; a line typed at the top\n");

    Step(window, 1);
    // The step still selects the downloaded listing's line, not the line now at that place in the
    // editor.
    EXPECT_EQ(Selected(window), "debug counter       ; byte output: counter: 01, 02, ...");
    EXPECT_FALSE(window->dt->toPlainText().contains("typed at the top"));
    EXPECT_TRUE(window->dt->toPlainText().startsWith("; counter.vok - counts"))
        << window->dt->toPlainText().toStdString();
}

TEST_F(RunKeepsProgramTest, ACharacterWindows1252CannotHoldIsRefusedAndNothingIsSent) {
    Type(QString::fromUtf8("ret\nstring \"a\u2192b\"\nEND\n"));
    deb* window = ClickRun();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Line 2, column 10 holds a character that a source file "
                                        "(Windows-1252) cannot store; nothing was written."}));
    // The refused character itself is selected. Its offset is 13, the 4 characters of "ret\n" plus
    // 9.
    EXPECT_EQ(Editor().src_code->textCursor().selectedText(), QString::fromUtf8("\u2192"));
    EXPECT_EQ(Editor().src_code->textCursor().selectionStart(), 13);
    EXPECT_TRUE(recorder.commands.empty());
    EXPECT_FALSE(window->isVisible());

    // Once the character is gone the same Run goes through.
    dialogs.record.shown.clear();
    Type("ret\nstring \"a-b\"\nEND\n");
    deb* next = ClickRun();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(next->isVisible());
}

} // namespace
} // namespace voklink::testing
