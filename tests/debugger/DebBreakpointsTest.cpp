// Debugger window tests for breakpoints: the marks a double-click and F9 set and clear, which
// leave the listing's text and selection alone, the stop button beside run and step, and the
// run to the caret's line.
#include "DebWindowFixture.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

namespace voklink::testing {
namespace {

class DebBreakpoints : public DebWindowFixture {
  protected:
    void LoadLoop() {
        Load({"; counts B0 up", "loop:   inc B0", "        debug B0", "        jmp loop", "END"});
    }
    QPoint RowPoint(int row) const {
        const QTextBlock block = window->dt->document()->findBlockByNumber(row);
        QTextCursor cursor(block);
        return window->dt->cursorRect(cursor).center();
    }
    void PutCaretOnRow(int row) {
        QTextCursor cursor(window->dt->document()->findBlockByNumber(row));
        window->dt->setTextCursor(cursor);
    }
    struct Look {
        QString text;
        int start, end;
        bool operator==(const Look&) const = default;
    };
    Look ListingLook() const {
        const QTextCursor cursor = window->dt->textCursor();
        return {window->dt->toPlainText(), cursor.selectionStart(), cursor.selectionEnd()};
    }
};

TEST_F(DebBreakpoints, ADoubleClickMarksALineAndLeavesTheListingAsItWas) {
    LoadLoop();
    window->ShowWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const Look before = ListingLook();
    ASSERT_EQ(before.text.toStdString(), "; counts B0 up\nloop:   inc B0\n        debug B0\n"
                                         "        jmp loop\nEND\n");

    QTest::mouseDClick(window->dt->viewport(), Qt::LeftButton, {}, RowPoint(2));
    EXPECT_EQ(window->MarkedListingRows(), std::vector<int>{2});
    EXPECT_EQ(debugger.Breakpoints().Lines(), std::vector<int>{3});
    const Look after = ListingLook();
    EXPECT_EQ(after.text, before.text);

    // The comment line passes the breakpoint on to the first instruction.
    QTest::mouseDClick(window->dt->viewport(), Qt::LeftButton, {}, RowPoint(0));
    EXPECT_EQ(window->MarkedListingRows(), (std::vector<int>{1, 2}));

    // The program's redraw keeps the marks, and the selection the debugger set.
    debugger.RefreshDebugView();
    EXPECT_EQ(window->MarkedListingRows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(ListingLook(), before);

    QTest::mouseDClick(window->dt->viewport(), Qt::LeftButton, {}, RowPoint(2));
    EXPECT_EQ(window->MarkedListingRows(), std::vector<int>{1});
}

TEST_F(DebBreakpoints, F9TogglesTheCaretsLineAndCtrlF10RunsToIt) {
    LoadLoop();
    window->ShowWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    PutCaretOnRow(3);
    QTest::keyClick(window->dt, Qt::Key_F9);
    EXPECT_EQ(window->MarkedListingRows(), std::vector<int>{3});
    QTest::keyClick(window->dt, Qt::Key_F9);
    EXPECT_EQ(window->MarkedListingRows(), std::vector<int>{});

    PutCaretOnRow(2);
    QTest::keyClick(window->dt, Qt::Key_F10, Qt::ControlModifier);
    EXPECT_TRUE(window->T1->isActive());
    Tick(6);
    EXPECT_EQ(debugger.RunState(), TargetRunState::AtBreak);
    // A shown window draws the break's dump when its redraw pause ends.
    if (window->redrawPause->isActive()) {
        window->redrawPause->stop();
        ASSERT_TRUE(QMetaObject::invokeMethod(window->redrawPause, "timeout"));
    }
    // The selection takes the line's break, which Qt gives as a paragraph separator.
    EXPECT_EQ(window->ProgramCounterHighlight().selectedText(),
              QString("        debug B0") + QChar(0x2029))
        << "the listing shows the line run to";
    EXPECT_EQ(window->MarkedListingRows(), std::vector<int>{}) << "run to line leaves no mark";
    EXPECT_EQ(board.Memory().ByteRegister(0), 1);
}

// The window's redraw is put off while the program reaches a break far down: the debugger has
// moved on to lines 22.. of the listing, the window still shows lines 1... F9 on the third row
// sets the third line, the one the user sees there.
TEST_F(DebBreakpoints, ABreakpointToggledWhileARedrawIsPutOffLandsOnTheLineShown) {
    std::vector<std::string> lines = {"start:  inc B1", "        inc B1", "        inc B1",
                                      "        jmp far"};
    while (lines.size() < 24)
        lines.emplace_back("        inc B2"); // never reached
    lines.insert(lines.end(), {"far:    break", "        jmp start", "END"});
    ASSERT_EQ(lines.size(), 27u);
    Load(lines);
    window->ShowWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // A redraw pause that does not end while the test runs.
    window->redrawPause->setInterval(3600 * 1000);
    window->redrawPause->start();
    window->run->click();
    Tick(20); // the break and its dump
    ASSERT_EQ(debugger.RunState(), TargetRunState::AtBreak);
    ASSERT_GT(debugger.ListingTop, 1) << "the debugger's listing has moved on";
    ASSERT_EQ(window->dt->document()->findBlockByNumber(2).text().toStdString(), "        inc B1");

    PutCaretOnRow(2);
    QTest::keyClick(window->dt, Qt::Key_F9);
    EXPECT_EQ(debugger.Breakpoints().Lines(), std::vector<int>{3});
}

// While the program is stepped through a listing that moves, the caret stays on the source line
// the user put it on and the program counter's line is highlighted apart from it; F9 acts on
// the caret's line, and a click elsewhere in the listing leaves the highlight.
TEST_F(DebBreakpoints, TheCaretStaysOnTheUsersLineAndThePcLineIsHighlightedApart) {
    std::vector<std::string> lines(18, "        inc B0");
    lines.insert(lines.end(), {"        break", "END"});
    Load(lines);
    window->ShowWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    PutCaretOnRow(11); // line 12
    for (int step = 0; step < 12; ++step) {
        window->step->click();
        Tick();
    }
    ASSERT_GT(debugger.ListingTop, 1) << "the listing has moved";
    const QTextCursor caret = window->dt->textCursor();
    EXPECT_FALSE(caret.hasSelection());
    EXPECT_EQ(window->RowLine(caret.blockNumber()), 12);
    const QTextCursor highlight = window->ProgramCounterHighlight();
    ASSERT_FALSE(highlight.isNull());
    const int highlightRow =
        window->dt->document()->findBlock(highlight.selectionStart()).blockNumber();
    EXPECT_EQ(window->RowLine(highlightRow), 13) << "twelve inc B0 ran";
    EXPECT_EQ(board.Memory().ByteRegister(0), 12);

    QTest::keyClick(window->dt, Qt::Key_F9);
    EXPECT_EQ(debugger.Breakpoints().Lines(), std::vector<int>{12});

    QTest::mouseClick(window->dt->viewport(), Qt::LeftButton, {}, RowPoint(0));
    EXPECT_EQ(window->ProgramCounterHighlight().selectionStart(), highlight.selectionStart())
        << "a click in the listing leaves the program counter's line highlighted";
}

TEST_F(DebBreakpoints, TheStopButtonStandsBesideRunAndHaltsTheProgram) {
    LoadLoop();
    window->ShowWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* stop = window->findChild<QPushButton*>("stop");
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->text().toStdString(), "stop");
    EXPECT_EQ(stop->y(), window->run->y());
    EXPECT_GT(stop->x(), window->run->x());

    QTest::mouseClick(window->run, Qt::LeftButton);
    Tick(3);
    ASSERT_EQ(board.State(), BoardState::Running);
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(board.State(), BoardState::Halted);
    EXPECT_FALSE(window->T1->isActive());
    EXPECT_EQ(debugger.StatusBytes[1], board.Memory().ProgramCounter() & 0xFF)
        << "the stop's dump is shown at once";
    EXPECT_EQ(Echo().substr(0, 5), "B 0: ");
}

} // namespace
} // namespace voklink::testing
