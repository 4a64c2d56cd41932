// The editor as the source view of a debug session on the simulated board: breakpoints set in
// the gutter and with F9, the arrow at the program counter's line, the status bar's texts, the
// Debug menu's keys, and the marks through edits after the Run.
#include "ApplicationFixture.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace voklink::testing {
namespace {

// The loop lies far below the top of the text: the debugger's listing, at the start showing
// lines 1 to 15, never shows line 36.
QString FarLoop() {
    QStringList lines = {"; a loop far down the text", "DEFINE n B1", "start:  clr n",
                         "        jmp loop"};
    for (int line = 5; line <= 34; ++line)
        lines << QString("; filler %1").arg(line);
    lines << "loop:   inc n"
          << "        debug n"
          << "        cmp n, 3"
          << "        jnz loop"
          << "        break"
          << "        jmp start"
          << "END";
    return lines.join('\n') + '\n';
}

class SourceDebugTest : public ApplicationFixture {
  protected:
    SourceDebugView& View() { return *Editor().debugView; }
    QString Status() { return View().debugStatus->text(); }
    int Arrow() { return Editor().src_code->ArrowBlock(); }
    std::vector<int> Dots() { return Editor().src_code->BreakpointBlocks(); }

    // The user's key in the editor's text box, the editor the active window.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Editor().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Editor()));
        Editor().src_code->setFocus();
        QTest::keyClick(Editor().src_code, static_cast<Qt::Key>(key), modifiers);
    }
    void CaretToBlock(int block) {
        QTextCursor cursor(Editor().src_code->document()->findBlockByNumber(block));
        Editor().src_code->setTextCursor(cursor);
    }
    // A click in the gutter beside a block, as the user clicks.
    void ClickGutter(int block) {
        QWidget* gutter = Editor().src_code->findChild<QWidget*>("gutter");
        ASSERT_NE(gutter, nullptr);
        const QTextBlock line = Editor().src_code->document()->findBlockByNumber(block);
        Editor().src_code->setTextCursor(QTextCursor(line));
        Editor().src_code->ensureCursorVisible();
        const int y = Editor().src_code->cursorRect(QTextCursor(line)).center().y();
        QTest::mouseClick(gutter, Qt::LeftButton, Qt::NoModifier, QPoint(5, y));
    }
    // The monitor's ticks, as the timer gives them, until the status says so.
    bool StatusBecomes(const QString& text) {
        return QTest::qWaitFor([&] { return Status() == text; }, 10000);
    }
    deb* Window() { return DebuggerWindows().isEmpty() ? nullptr : DebuggerWindows().back(); }
    void Tick() {
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(QMetaObject::invokeMethod(Window()->T1, "timeout"));
    }
};

// Program counter 0 stands on line 8 under a comment of two lines: the arrow is there, not on
// line 1; each F11 moves it on with the program.
TEST_F(SourceDebugTest, TheArrowFollowsTheProgramCounterStepByStep) {
    OpenExample("counter.vok");
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(Arrow(), -1);
    Key(Qt::Key_F5); // no program loaded: F5 is Run
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(Window()->isVisible());
    EXPECT_EQ(Arrow(), 7);
    EXPECT_EQ(Status(), "Halted at line 8 (0000)");

    const struct {
        int block;
        const char* status;
    } steps[] = {{8, "Halted at line 9 (0002)"},
                 {9, "Halted at line 10 (0006)"},
                 {10, "Halted at line 11 (0008)"}};
    for (const auto& step : steps) {
        Key(Qt::Key_F11);
        Tick();
        EXPECT_EQ(Arrow(), step.block) << step.status;
        EXPECT_EQ(Status(), step.status);
    }
    EXPECT_EQ(Window()->ProgramCounterHighlight().selectedText().trimmed().toStdString(),
              "debug counter       ; byte output: counter: 01, 02, ...");
}

// The program's own break stops it; the arrow shows where the program counter stands then,
// the line after the break, as the listing does.
TEST_F(SourceDebugTest, TheProgramsOwnBreakStopsTheArrowAfterIt) {
    OpenExample("counter.vok");
    Key(Qt::Key_F5);
    ASSERT_NE(Window(), nullptr);
    Key(Qt::Key_F5); // a program is loaded: F5 runs it
    ASSERT_TRUE(StatusBecomes("Stopped at break, line 17 (0016)")) << Status().toStdString();
    EXPECT_EQ(Arrow(), 16);
    EXPECT_TRUE(Window()->echo->toPlainText().startsWith("Break"));
    EXPECT_EQ(DebuggerWindows().size(), 1) << "F5 continued, it opened no second window";
}

// A gutter click and F9 set breakpoints on lines the listing does not show; the loop stops at
// each, the arrow on its line; a second click clears it, and the loop runs to its break.
TEST_F(SourceDebugTest, GutterAndF9BreakpointsStopTheLoopAtTheirLines) {
    Type(FarLoop());
    Key(Qt::Key_F5);
    ASSERT_NE(Window(), nullptr);
    ASSERT_EQ(Window()->RowLine(14), 15) << "the listing shows lines 1 to 15";
    for (int row = 0; row < Window()->dt->document()->blockCount(); ++row)
        ASSERT_LT(Window()->RowLine(row), 36) << row;

    ClickGutter(35); // line 36, debug n
    EXPECT_EQ(Dots(), std::vector<int>{35});
    EXPECT_EQ(application->TheDebugger().Breakpoints().Lines(), std::vector<int>{36});
    CaretToBlock(37); // line 38, jnz loop
    Key(Qt::Key_F9);
    EXPECT_EQ(Dots(), (std::vector<int>{35, 37}));

    Key(Qt::Key_F5);
    ASSERT_TRUE(StatusBecomes("Stopped at breakpoint, line 36 (0006)")) << Status().toStdString();
    EXPECT_EQ(Arrow(), 35);
    // A breakpoint stops the program as a break does (its output line says so); debug n has not
    // run yet.
    EXPECT_EQ(Window()->echo->toPlainText().section('\n', 0, 0), "Break");
    EXPECT_FALSE(Window()->echo->toPlainText().contains("n: "));
    Key(Qt::Key_F5);
    ASSERT_TRUE(StatusBecomes("Stopped at breakpoint, line 38 (000B)")) << Status().toStdString();
    EXPECT_EQ(Arrow(), 37);
    EXPECT_EQ(Window()->echo->toPlainText().section('\n', 0, 2), "Break\nn: 01\nBreak");

    ClickGutter(35);
    CaretToBlock(37);
    Key(Qt::Key_F9);
    EXPECT_TRUE(Dots().empty());
    EXPECT_TRUE(application->TheDebugger().Breakpoints().Empty());
    Key(Qt::Key_F5);
    ASSERT_TRUE(StatusBecomes("Stopped at break, line 40 (000E)")) << Status().toStdString();
    EXPECT_EQ(Window()->echo->toPlainText().section('\n', 0, 1), "Break\nn: 03");
    EXPECT_TRUE(application->TheDebugger().PatchedCells().empty()) << "the ROM as downloaded";
}

// A breakpoint set in the debugger's listing shows as a dot in the editor; Ctrl+F10 runs to the
// caret's line; Shift+F5 stops a running program, and the arrow shows where.
TEST_F(SourceDebugTest, ListingBreakpointsRunToCaretAndStop) {
    Type(FarLoop());
    Key(Qt::Key_F5);
    ASSERT_NE(Window(), nullptr);
    Window()->ToggleBreakpointOnLine(4);
    EXPECT_EQ(Dots(), std::vector<int>{3});

    CaretToBlock(36); // line 37, cmp n, 3
    Key(Qt::Key_F10, Qt::ControlModifier);
    ASSERT_TRUE(StatusBecomes("Stopped at breakpoint, line 4 (0002)")) << Status().toStdString();
    Window()->ToggleBreakpointOnLine(4);
    EXPECT_TRUE(Dots().empty());
    Key(Qt::Key_F10, Qt::ControlModifier);
    ASSERT_TRUE(StatusBecomes("Halted at line 37 (0008)")) << Status().toStdString();
    EXPECT_EQ(Arrow(), 36);

    // An endless loop: it runs until Shift+F5. F5 goes on with the program loaded while the
    // text is another; the toolbar's Run loads the new one.
    Type("start: inc B1\njmp start\nEND\n");
    EXPECT_EQ(Status(), "Halted (0008), changed since Run");
    ClickRun();
    ASSERT_EQ(DebuggerWindows().size(), 2);
    Key(Qt::Key_F5);
    ASSERT_TRUE(StatusBecomes("Running")) << Status().toStdString();
    EXPECT_EQ(Arrow(), -1) << "no arrow while the program runs";
    Key(Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Arrow() >= 0; }, 10000)) << Status().toStdString();
    EXPECT_TRUE(Status().startsWith("Halted at line ")) << Status().toStdString();
}

// Lines inserted or removed above keep the marks on their lines; a line split in two leaves no
// way to tell the program's lines apart: no marks, "changed since Run"; undone, they are back.
TEST_F(SourceDebugTest, MarksFollowTheirLinesThroughEditsOrGo) {
    OpenExample("counter.vok");
    Key(Qt::Key_F5);
    ASSERT_NE(Window(), nullptr);
    CaretToBlock(9); // line 10, next: inc counter
    Key(Qt::Key_F9);
    ASSERT_EQ(Dots(), std::vector<int>{9});
    ASSERT_EQ(Arrow(), 7);

    CaretToBlock(0);
    Key(Qt::Key_Return); // a line inserted on top
    EXPECT_EQ(Arrow(), 8);
    EXPECT_EQ(Dots(), std::vector<int>{10});
    EXPECT_EQ(Status(), "Halted at line 9 (0000)");

    CaretToBlock(0);
    Key(Qt::Key_Delete); // and removed again
    EXPECT_EQ(Arrow(), 7);
    EXPECT_EQ(Dots(), std::vector<int>{9});

    // mov total, 0 split after its comma.
    QTextCursor cursor(Editor().src_code->document()->findBlockByNumber(8));
    cursor.movePosition(QTextCursor::NextWord, QTextCursor::MoveAnchor, 3);
    Editor().src_code->setTextCursor(cursor);
    Key(Qt::Key_Return);
    EXPECT_EQ(Arrow(), -1);
    EXPECT_TRUE(Dots().empty());
    EXPECT_EQ(Status(), "Halted (0000), changed since Run");
    Key(Qt::Key_F9); // no line to set a breakpoint on
    EXPECT_EQ(application->TheDebugger().Breakpoints().Lines(), std::vector<int>{10});

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Arrow(), 7);
    EXPECT_EQ(Dots(), std::vector<int>{9});
    EXPECT_EQ(Status(), "Halted at line 8 (0000)");
}

// README's "Your first program", step by step, with the keys and the editor's arrow.
TEST_F(SourceDebugTest, TheFirstProgramWalkThroughHolds) {
    OpenExample("first.vok");
    Key(Qt::Key_F5);
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(Window()->isVisible());
    EXPECT_EQ(Window()->ProgramCounterHighlight().selectedText().trimmed(), "start:  clr sum");
    EXPECT_EQ(Arrow(), 5);
    EXPECT_EQ(Status(), "Halted at line 6 (0000)");
    Key(Qt::Key_F11);
    Tick();
    EXPECT_EQ(Arrow(), 6);
    Key(Qt::Key_F11);
    Tick();
    EXPECT_EQ(Arrow(), 7);
    EXPECT_EQ(Status(), "Halted at line 8 (0005)");
    Window()->Hyperdeb->click();
    // The Symboldeb view: the newest state first, sum 07 after the first add.
    EXPECT_TRUE(Window()->regs->toPlainText().contains("\nsum                 07    00    00"))
        << Window()->regs->toPlainText().toStdString();
    // One step back and forward again.
    Key(Qt::Key_F11, Qt::ControlModifier);
    ASSERT_TRUE(StatusBecomes("Halted at line 7 (0002)")) << Status().toStdString();
    EXPECT_EQ(Arrow(), 6);
    EXPECT_TRUE(Window()->regs->toPlainText().contains("\nsum                 00    00    00"))
        << Window()->regs->toPlainText().toStdString();
    Key(Qt::Key_F11);
    Tick();
    EXPECT_EQ(Status(), "Halted at line 8 (0005)");

    ClickGutter(9);
    EXPECT_EQ(Dots(), std::vector<int>{9});
    EXPECT_EQ(Window()->MarkedListingRows(), std::vector<int>{9}) << "listing rows from line 1";
    Key(Qt::Key_F5);
    ASSERT_TRUE(StatusBecomes("Stopped at breakpoint, line 10 (000A)")) << Status().toStdString();
    EXPECT_EQ(Arrow(), 9);
    EXPECT_EQ(Window()->echo->toPlainText().section('\n', 0, 1), "Break\nsum: 07");
    CaretToBlock(9);
    Key(Qt::Key_F9);
    EXPECT_TRUE(Dots().empty());
    Key(Qt::Key_F5);
    ASSERT_TRUE(StatusBecomes("Stopped at break, line 14 (0012)")) << Status().toStdString();
    EXPECT_EQ(Arrow(), 13);
    EXPECT_EQ(Window()->echo->toPlainText().section('\n', 0, 3), "Break\nsum: 15\nsum: 0E\nBreak");
    // The listing draws at most once a redraw pause: its last state comes when the pause ends.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Window()->ProgramCounterHighlight().selectedText().trimmed() == "jmp start"; },
        10000));
}

// F10 over a call: the subroutine runs with its output shown and the arrow stands on the line
// after the call. Shift+F11 inside the subroutine returns to the line after its call. The ROM
// holds the download after each.
TEST_F(SourceDebugTest, StepOverACallAndStepOutOfASubroutine) {
    Type("DEFINE n B1\n"       // 1
         "start:  clr n\n"     // 2 0000
         "        call show\n" // 3 0002
         "        inc n\n"     // 4 0004
         "        break\n"     // 5 0006
         "        jmp start\n" // 6 0007
         "show:   inc n\n"     // 7 0009
         "        debug n\n"   // 8 000B
         "        inc n\n"     // 9 000D
         "        ret\n"       // 10 000F
         "END\n");
    Key(Qt::Key_F5);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Arrow(), 1);
    Key(Qt::Key_F11);
    Tick();
    ASSERT_EQ(Status(), "Halted at line 3 (0002)");
    Key(Qt::Key_F10);
    ASSERT_TRUE(StatusBecomes("Halted at line 4 (0004)")) << Status().toStdString();
    EXPECT_EQ(Arrow(), 3);
    // The host's own stop after the call shows as a break, over the subroutine's output.
    EXPECT_EQ(Window()->echo->toPlainText().section('\n', 0, 1), "Break\nn: 01");
    EXPECT_TRUE(application->TheDebugger().PatchedCells().empty()) << "the ROM as downloaded";

    // Into the subroutine again: to its break, round to the call, a step into it.
    Key(Qt::Key_F5);
    ASSERT_TRUE(StatusBecomes("Stopped at break, line 6 (0007)")) << Status().toStdString();
    for (const char* status : {"Halted at line 2 (0000)", "Halted at line 3 (0002)",
                               "Halted at line 7 (0009)", "Halted at line 8 (000B)"}) {
        Key(Qt::Key_F11);
        ASSERT_TRUE(StatusBecomes(status)) << Status().toStdString();
    }
    Key(Qt::Key_F11, Qt::ShiftModifier);
    ASSERT_TRUE(StatusBecomes("Halted at line 4 (0004)")) << Status().toStdString();
    EXPECT_EQ(Arrow(), 3);
    EXPECT_TRUE(application->TheDebugger().PatchedCells().empty()) << "the ROM as downloaded";
}

// Closing the last debugger window ends the session: no marks, no state in the status bar.
TEST_F(SourceDebugTest, ClosingTheDebuggerWindowTakesTheMarksAway) {
    OpenExample("counter.vok");
    Key(Qt::Key_F5);
    ASSERT_NE(Window(), nullptr);
    CaretToBlock(9);
    Key(Qt::Key_F9);
    Window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(DebuggerWindows().isEmpty());
    EXPECT_EQ(Arrow(), -1);
    EXPECT_TRUE(Dots().empty());
    EXPECT_EQ(Status(), "");
    Key(Qt::Key_F9); // without a session F9 sets nothing
    Key(Qt::Key_F11);
    EXPECT_TRUE(DebuggerWindows().isEmpty());
}

} // namespace
} // namespace voklink::testing
