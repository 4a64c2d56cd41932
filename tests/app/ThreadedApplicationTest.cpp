// The application with the link and the sequences on a board thread of their own, as the
// program runs them: the editor takes input while the board thread waits, the debugger window
// follows the program, and closing a window or the editor mid-sequence ends cleanly.
#include "analysis/window/Analyse.h"
#include "app/Application.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "debugger/window/deb.h"
#include "editor/SourceDebugView.h"
#include "editor/SourceEdit.h"
#include "link/LinkWatch.h"
#include "link/Protocol.h"
#include "link/TargetLink.h"
#include "support/CommandRecorder.h"
#include "support/Gate.h"
#include "support/HoldingBackend.h"
#include "support/RecordingClock.h"
#include "support/RecordingDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace voklink::testing {
namespace {

const char* const kCounter = "DEFINE counter B5\r\n"
                             "DEFINE total W8\r\n"
                             "start: clr counter\r\n"
                             "mov total, 0\r\n"
                             "next: inc counter\r\n"
                             "debug counter\r\n"
                             "add total, 100\r\n"
                             "cmp counter, 3\r\n"
                             "jnz next\r\n"
                             "debug total\r\n"
                             "break\r\n"
                             "jmp start\r\n"
                             "END\r\n";

class ThreadedApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(settingsDir.isValid() && workDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        watch.TimeOfDay = [] { return std::string("14:03:27"); };
        watch.SetTarget(true);
        application = std::make_unique<Application>(link, holding, dialogs, clock, workDir.path(),
                                                    &watch, JobPlace::OwnThread);
        Editor().Load();
        Editor().src_code->setPlainText(QString::fromLatin1(kCounter).replace("\r\n", "\n"));
    }
    void TearDown() override { application.reset(); }

    frmvok& Editor() { return application->Editor(); }
    deb* ClickRun() {
        Editor().Toolbar1->findChild<QAction*>("Toolbar1_Run")->trigger();
        const QList<deb*> windows =
            Editor().findChildren<deb*>(QString(), Qt::FindDirectChildrenOnly);
        return windows.isEmpty() ? nullptr : windows.back();
    }
    // Lets the board thread finish what it was given, the windows taking what it sends.
    void WaitForBoard() {
        while (application->Board().Pending() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
    }
    // The board thread is held in the exchange the test chose; the editor answers meanwhile
    // what the sequence asks of it (the Run's check of its text).
    void WaitForHold() {
        ASSERT_TRUE(RunEventsUntil([this] { return gate.Arrived(); }));
    }
    // Runs the event loop until done() holds; a cap on the rounds, not on the time.
    template <typename Done> bool RunEventsUntil(Done done) {
        for (int round = 0; round < 100000 && !done(); ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }

    QTemporaryDir settingsDir;
    QTemporaryDir workDir;
    SimulatedBoard board;
    SimulatedBoardBackend boardBackend{board};
    CommandRecorder recorder{boardBackend};
    Gate gate;
    HoldingBackend holding{recorder, 0, gate};
    LinkWatch watch{holding};
    TargetLink link{watch};
    RecordingDialogs dialogs;
    RecordingClock clock;
    std::unique_ptr<Application> application;
};

TEST_F(ThreadedApplicationTest, RunOpensTheWindowAndTheProgramsOutputFollowsIt) {
    deb* window = ClickRun();
    ASSERT_NE(window, nullptr);
    WaitForBoard();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->chg->count(), 65);
    const auto* status = window->findChild<QLabel*>("linkStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), "Simulated board");
    EXPECT_EQ(Editor().debugView->boardStatus->text(), "Simulated board");

    window->run->click();
    ASSERT_TRUE(RunEventsUntil([&] { return window->echo->toPlainText().startsWith("Break"); }));
    window->T1->stop();
    WaitForBoard();
    EXPECT_EQ(window->echo->toPlainText(), "Break\ntotal: 012C\ncounter: 03\ncounter: 02\n"
                                           "counter: 01\n");
    EXPECT_TRUE(dialogs.shown.empty());
}

// A second Run takes the polling over from the first window; closing the second hands it back,
// so the running program stays in view.
TEST_F(ThreadedApplicationTest, ASecondRunTakesThePollingOverAndClosingItHandsItBack) {
    QPointer<deb> first = ClickRun();
    WaitForBoard();
    first->run->click();
    ASSERT_TRUE(RunEventsUntil([&] { return first->T1->isActive(); }));

    QPointer<deb> second = ClickRun();
    ASSERT_NE(second, first);
    WaitForBoard();
    EXPECT_FALSE(first->T1->isActive());
    second->run->click();
    ASSERT_TRUE(RunEventsUntil([&] { return second->T1->isActive(); }));
    EXPECT_FALSE(first->T1->isActive());

    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(second.isNull());
    EXPECT_TRUE(RunEventsUntil([&] { return first->T1->isActive(); }));
    first->T1->stop();
    WaitForBoard();
}

// F9 and the listing's double-click reach the debugger on the board thread; the marks come
// back to the window.
TEST_F(ThreadedApplicationTest, BreakpointsSetInTheWindowAreMarkedFromTheBoardThread) {
    deb* window = ClickRun();
    WaitForBoard();
    window->dt->setTextCursor(QTextCursor(window->dt->document()->findBlockByNumber(4)));
    QTest::keyClick(window->dt, Qt::Key_F9);
    WaitForBoard();
    EXPECT_EQ(window->MarkedListingRows(), std::vector<int>{4});
    QTest::keyClick(window->dt, Qt::Key_F9);
    WaitForBoard();
    EXPECT_TRUE(window->MarkedListingRows().empty());
}

// The editor's marks come from the board thread too: F9 in the editor reaches the debugger
// there, the dot and the listing's mark come back; a step moves the arrow.
TEST_F(ThreadedApplicationTest, TheEditorsMarksFollowTheDebuggerOnTheBoardThread) {
    deb* window = ClickRun();
    WaitForBoard();
    ASSERT_TRUE(RunEventsUntil([&] { return Editor().src_code->ArrowBlock() == 2; }));
    EXPECT_EQ(Editor().debugView->debugStatus->text(), "Halted at line 3 (0000)");
    Editor().src_code->setTextCursor(
        QTextCursor(Editor().src_code->document()->findBlockByNumber(4)));
    Editor().debugView->mnuDebugBreakpoint->trigger();
    WaitForBoard();
    ASSERT_TRUE(RunEventsUntil([&] { return !Editor().src_code->BreakpointBlocks().empty(); }));
    EXPECT_EQ(Editor().src_code->BreakpointBlocks(), std::vector<int>{4});
    EXPECT_EQ(window->MarkedListingRows(), std::vector<int>{4});
    Editor().debugView->mnuDebugStep->trigger();
    WaitForBoard();
    ASSERT_TRUE(RunEventsUntil([&] { return Editor().src_code->ArrowBlock() == 3; }))
        << Editor().debugView->debugStatus->text().toStdString();
    window->T1->stop();
    WaitForBoard();
}

// The board is unplugged after a Run: the next commands read nothing, and the status line under
// the window says since when the board is gone. The step, whose search finds no board, says so
// once.
TEST_F(ThreadedApplicationTest, TheStatusLineSaysWhenTheBoardWasLost) {
    deb* window = ClickRun();
    WaitForBoard();
    const auto* status = window->findChild<QLabel*>("linkStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), "Simulated board");
    EXPECT_EQ(Editor().debugView->debugStatus->text(), "Halted at line 3 (0000)");
    board.Unplug();
    window->run->click();
    WaitForBoard();
    window->step->click();
    WaitForBoard();
    window->T1->stop();
    WaitForBoard();
    EXPECT_EQ(status->text(), "Simulated board lost at 14:03:27");
    EXPECT_EQ(Editor().debugView->boardStatus->text(), "Simulated board lost at 14:03:27");
    EXPECT_EQ(Editor().debugView->debugStatus->text(), "Board lost");
    EXPECT_EQ(Editor().src_code->ArrowBlock(), -1) << "no arrow where the board is gone";
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text.substr(0, 30), "check target, check connection");
}

// The board thread is held in the reset's first command: the editor takes a key all the same.
TEST_F(ThreadedApplicationTest, TheEditorTakesKeysWhileTheBoardThreadWaits) {
    holding.HoldAt(1);
    ClickRun();
    WaitForHold();
    Editor().src_code->moveCursor(QTextCursor::End);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QCoreApplication::sendEvent(Editor().src_code, &key);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Editor().src_code->toPlainText().endsWith("x"));
    EXPECT_EQ(application->Board().Pending(), 1);
    gate.Open();
    WaitForBoard();
}

// The debugger window is closed while its Run waits for the board: the Run goes on to its
// end, and no window opens for it.
TEST_F(ThreadedApplicationTest, AWindowClosedWhileItsRunWaitsStaysClosed) {
    holding.HoldAt(1);
    QPointer<deb> window = ClickRun();
    WaitForHold();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    gate.Open();
    WaitForBoard();
    EXPECT_TRUE(Editor().findChildren<deb*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    // The start preparation's writes went out: the road ran to its end.
    EXPECT_EQ(recorder.WithCode(CmdWriteRam).size(), 4u);
}

// The editor closes while a download runs: the download ends at once against nothing, its
// failure is not shown, and the application ends.
TEST_F(ThreadedApplicationTest, TheEditorClosedDuringADownloadEndsTheApplicationCleanly) {
    holding.HoldAt(4); // step, reset, the quick block at 0, and held in the one at 4
    ClickRun();
    WaitForHold();
    application->SetExitWait(0); // no time to wait for the held download
    // The held write goes on only once the way to the board is closed.
    std::thread opener([this] {
        while (!watch.Closed())
            std::this_thread::yield();
        gate.Open();
    });
    application.reset();
    opener.join();
    EXPECT_EQ(recorder.Codes(),
              (std::vector<std::uint8_t>{CmdStep, CmdReset, CmdWriteRomQuick, CmdWriteRomQuick}));
    EXPECT_TRUE(dialogs.shown.empty());
}

// The board thread builds the window's texts at most once a redraw pause (the test's clock
// stands still, so no pause ever ends by itself there); what it puts off the window asks for
// when its own pause ends, so the state at the break (the program counter past it) is what the
// window shows.
TEST_F(ThreadedApplicationTest, TheStateAtTheBreakIsDrawnThoughItsDumpCameWithinARedrawPause) {
    board.DumpEveryPoll();
    Editor().src_code->setPlainText("start: mov W3, 2000\n"
                                    "loop: dec W3\n"
                                    "jnz loop\n"
                                    "break\n"
                                    "jmp start\n"
                                    "END\n");
    deb* window = ClickRun();
    ASSERT_NE(window, nullptr);
    WaitForBoard();
    window->run->click();
    ASSERT_TRUE(RunEventsUntil([&] { return window->echo->toPlainText().startsWith("Break"); }));
    EXPECT_TRUE(RunEventsUntil([&] {
        return window->ProgramCounterHighlight().selectedText().trimmed() == "jmp start";
    })) << window->ProgramCounterHighlight().selectedText().toStdString();
    window->T1->stop();
    WaitForBoard();
}

// The board thread is busy while the user clicks Run and then changes the text: the Run checks
// and assembles the text of the click, and selects nothing in the text that replaced it.
TEST_F(ThreadedApplicationTest, RunChecksAndAssemblesTheTextOfTheClickWhateverIsTypedMeanwhile) {
    struct Case {
        const char* name;
        const char* clicked; // UTF-8
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"a character Windows-1252 cannot hold",
         "ret\nstring \"a\u2192b\"\nEND\n",
         {"Line 2, column 10 holds a character that a source file (Windows-1252) cannot store; "
          "nothing was written."}},
        {"a failing assembly", "mov B4, 300\nEND\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        Gate busy;
        application->Board().Post([&busy] { busy.Pass(); });
        ASSERT_TRUE(RunEventsUntil([&] { return busy.Arrived(); }));
        Editor().src_code->setPlainText(QString::fromUtf8(c.clicked));
        ClickRun();
        Editor().src_code->setPlainText(QString::fromLatin1(kCounter).replace("\r\n", "\n"));
        busy.Open();
        WaitForBoard();
        if (!c.shown.empty())
            EXPECT_EQ(dialogs.Texts(), c.shown);
        else
            EXPECT_FALSE(dialogs.shown.empty()) << "the assembly's message";
        EXPECT_FALSE(Editor().src_code->textCursor().hasSelection())
            << "nothing is selected in the text typed since";
        EXPECT_TRUE(recorder.commands.empty()) << "the text of the click is not run";
    }
}

// A loop that never reaches its third line: a breakpoint there keeps its cell patched while the
// program runs. The first line's breakpoint is hit at once.
const char* const kEndlessLoop = "loop: inc B0\n"
                                 "jmp loop\n"
                                 "inc B1\n"
                                 "break\n"
                                 "END\n";

class CleanBoardAtTheEndTest : public ThreadedApplicationTest {
  protected:
    // Run, breakpoints on the rows given, and the program run until the window shows it so.
    deb* RunWithBreakpoints(const std::vector<int>& rows, bool hitFirst) {
        Editor().src_code->setPlainText(kEndlessLoop);
        deb* window = ClickRun();
        WaitForBoard();
        downloaded = application->TheDebugger().KeptProgram();
        for (const int row : rows) {
            window->dt->setTextCursor(QTextCursor(window->dt->document()->findBlockByNumber(row)));
            QTest::keyClick(window->dt, Qt::Key_F9);
        }
        WaitForBoard();
        window->run->click();
        if (hitFirst)
            EXPECT_TRUE(
                RunEventsUntil([&] { return window->echo->toPlainText().startsWith("Break"); }));
        else
            EXPECT_TRUE(RunEventsUntil([&] { return window->T1->isActive(); }));
        return window;
    }
    // The ROM cells of the downloaded program that differ from it.
    std::vector<int> CellsChanged() const {
        std::vector<int> cells;
        for (int a = 0; a <= downloaded->LocationCounter; ++a) {
            if (board.Memory().Rom(static_cast<std::uint16_t>(a)) !=
                downloaded->CodeImage[static_cast<std::size_t>(a)])
                cells.push_back(a);
        }
        return cells;
    }
    std::shared_ptr<const AssemblyResult> downloaded;
    // The busy pointer of a Run that an earlier test's application ended during (its restore
    // was dropped with the board thread) is not this test's.
    static void ForgetEarlierBusyPointers() {
        while (QApplication::overrideCursor() != nullptr)
            QApplication::restoreOverrideCursor();
    }
};

// The windows go with the application, after the board thread has ended: the end itself puts
// back what they left patched, with the program running or stopped at a breakpoint.
class QuitWithBreakpointsArmedTest : public CleanBoardAtTheEndTest,
                                     public ::testing::WithParamInterface<int> {};

TEST_P(QuitWithBreakpointsArmedTest, LeavesTheRomAsDownloaded) {
    struct Case {
        const char* name;
        std::vector<int> rows;
        bool hitFirst;
        bool closeWindowFirst;
    };
    const Case cases[] = {
        {"running", {2}, false, false},
        {"at a breakpoint", {0, 2}, true, false},
        {"the last window closed just before", {2}, false, true},
    };
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    QPointer<deb> window = RunWithBreakpoints(c.rows, c.hitFirst);
    ASSERT_FALSE(HasFailure());
    if (c.closeWindowFirst) {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    application.reset();
    EXPECT_EQ(CellsChanged(), std::vector<int>{});
    EXPECT_EQ(!recorder.WithCode(CmdStop).empty(), !c.hitFirst)
        << "a running program is halted before its cells are written";
    EXPECT_TRUE(dialogs.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Endings, QuitWithBreakpointsArmedTest, ::testing::Values(0, 1, 2));

// The board thread is in an exchange (a monitor tick held in its poll) as the application
// ends: the exchange ends, then the cells are put back before the way to the board closes.
TEST_F(CleanBoardAtTheEndTest, QuitWhileTheBoardThreadIsInAnExchangeStillPutsTheRomBack) {
    deb* window = RunWithBreakpoints({2}, false);
    window->T1->stop();
    WaitForBoard();
    holding.HoldAt(1);
    window->T1->start();
    WaitForHold();
    BoardThread& boardThread = application->Board();
    std::thread opener([&] {
        while (!boardThread.Stopping())
            std::this_thread::yield();
        gate.Open();
    });
    application.reset();
    opener.join();
    EXPECT_EQ(CellsChanged(), std::vector<int>{});
    EXPECT_TRUE(dialogs.shown.empty());
}

// The board is gone when the application ends: the cell it never confirmed is named, with its
// original byte, rather than dropped.
TEST_F(CleanBoardAtTheEndTest, ACellTheBoardDidNotConfirmIsNamedAtTheEnd) {
    deb* window = RunWithBreakpoints({2}, false);
    window->T1->stop();
    WaitForBoard();
    board.Unplug();
    application.reset();
    EXPECT_EQ(dialogs.Texts(),
              std::vector<std::string>{"The board did not confirm that these ROM cells hold the "
                                       "program again (address:original byte):\r\n0004:40"});
}

// A Run still queued behind a busy board thread when the application ends is dropped with the
// thread's other waiting jobs; its busy pointer goes all the same.
TEST_F(CleanBoardAtTheEndTest, ARunDroppedAtTheEndTakesItsBusyPointerWithIt) {
    ForgetEarlierBusyPointers();
    Gate busy;
    application->Board().Post([&busy] { busy.Pass(); });
    ASSERT_TRUE(RunEventsUntil([&] { return busy.Arrived(); }));
    ClickRun();
    ClickRun();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    BoardThread& boardThread = application->Board();
    std::thread opener([&] {
        while (!boardThread.Stopping())
            std::this_thread::yield();
        busy.Open();
    });
    application.reset();
    opener.join();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Closing the last debugger window puts the patched cells back while the busy pointer and the
// status line say so; both go once the board has them back.
TEST_F(CleanBoardAtTheEndTest, ClosingTheLastWindowPutsTheRomBackWhileTheBusyPointerShows) {
    QPointer<deb> window = RunWithBreakpoints({2}, false);
    ASSERT_FALSE(HasFailure());
    ForgetEarlierBusyPointers();
    window->T1->stop();
    WaitForBoard();
    Gate busy;
    application->Board().Post([&busy] { busy.Pass(); });
    ASSERT_TRUE(RunEventsUntil([&] { return busy.Arrived(); }));

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Editor().statusBar->currentMessage(), "Putting the board's ROM back ...");
    EXPECT_EQ(CellsChanged(), std::vector<int>{4}) << "still patched while the thread is held";

    busy.Open();
    WaitForBoard();
    EXPECT_EQ(CellsChanged(), std::vector<int>{});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Editor().statusBar->currentMessage(), "");
    EXPECT_TRUE(dialogs.shown.empty());
}

// The board is gone when the last window closes: the cell it did not confirm is named in the
// message of the end, once.
TEST_F(CleanBoardAtTheEndTest, ACellTheBoardDidNotConfirmIsNamedWhenTheLastWindowCloses) {
    QPointer<deb> window = RunWithBreakpoints({2}, false);
    ASSERT_FALSE(HasFailure());
    ForgetEarlierBusyPointers();
    window->T1->stop();
    WaitForBoard();
    board.Unplug();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WaitForBoard();
    EXPECT_EQ(dialogs.Texts(),
              std::vector<std::string>{"The board did not confirm that these ROM cells hold the "
                                       "program again (address:original byte):\r\n0004:40"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Editor().statusBar->currentMessage(), "");
}

} // namespace
} // namespace voklink::testing
