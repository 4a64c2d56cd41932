// The toolbar's Run in the real windows on the simulated board: up to a working debugger
// window, and every way the road ends early.
#include "ApplicationFixture.h"

#include "link/Protocol.h"
#include "link/ScriptedHidBackend.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace voklink::testing {
namespace {

constexpr const char* kNotConnected =
    "check target, check connection\r\n\r\n"
    "No USB device with vendor ID 0461 and product ID 0065 is connected.\r\n"
    "Plug the board in and check its cable and power; lsusb -d 0461:0065 lists it once Linux "
    "sees it.\r\n"
    "No board at hand? The simulated board runs every program without one: switch it on with "
    "Options > Simulated board in the editor's menu.";

class RunCommandTest : public ApplicationFixture {
  protected:
    static void Tick(deb* window, int count = 1) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(QMetaObject::invokeMethod(window->T1, "timeout"));
    }
    static QString SelectedText(const QPlainTextEdit* box) {
        return box->textCursor().selectedText();
    }
    static QString FirstRow(const deb* window) {
        return window->regs->toPlainText().section('\n', 0, 0);
    }
};

TEST_F(RunCommandTest, RunOnAnExampleOpensAWorkingDebuggerWindow) {
    OpenExample("counter.vok");
    deb* window = ClickRun();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Texts().empty()) << Texts().front();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "debug");
    EXPECT_FALSE(window->T1->isActive());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer is gone";
    // The progress has gone from the editor's status bar; the session's state stands there.
    EXPECT_EQ(Editor().statusBar->currentMessage(), "");
    EXPECT_EQ(Editor().debugView->debugStatus->text(), "Halted at line 8 (0000)");

    // The listing with the first instruction's line highlighted (program counter 0), not the
    // comment above it; the chooser's 65 entries, its box still "B00".
    EXPECT_EQ(window->ProgramCounterHighlight().selectedText(),
              QString("start:  clr counter") + QChar::ParagraphSeparator);
    EXPECT_EQ(window->ProgramCounterHighlight().selectionStart(), 198);
    ASSERT_EQ(window->chg->count(), 65);
    EXPECT_EQ(window->chg->itemText(0), "PC");
    EXPECT_EQ(window->chg->itemText(1), "B0");
    EXPECT_EQ(window->chg->itemText(11), "counter");
    EXPECT_EQ(window->chg->itemText(18), "total");
    EXPECT_EQ(window->chg->itemText(64), "W31");
    EXPECT_EQ(window->chg->currentText(), "B00");
    EXPECT_TRUE(window->hex->isChecked());

    // A step: clr counter ran (zero flag set), the PC stands at the next instruction, whose
    // line is selected.
    window->step->click();
    Tick(window);
    EXPECT_EQ(FirstRow(window).toStdString(),
              "0002  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  0  1    00000000 00000000");
    EXPECT_EQ(window->ProgramCounterHighlight().selectedText().trimmed(), "mov total, 0");

    // Run: the program's debug output arrives, newest on top, up to its break.
    window->run->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [window] { return window->echo->toPlainText().startsWith("Break"); }, 10000));
    EXPECT_EQ(window->echo->toPlainText().section('\n', 0, 3),
              "Break\ntotal: 03E8\ncounter: 0A\ncounter: 09");
}

TEST_F(RunCommandTest, AnEmptyEditorSaysSourceIsMissingAndLeavesTheWindowUnshown) {
    deb* window = ClickRun();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(dialogs.record.shown.size(), 1u);
    EXPECT_EQ(dialogs.record.shown[0].text, "source is missing");
    EXPECT_EQ(dialogs.record.shown[0].title, "Voklink");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(recorder.commands.empty());
    EXPECT_EQ(application->TheDebugger().Window(), window);
}

TEST_F(RunCommandTest, AFailingOrAbandonedAssemblySelectsItsLineAndSendsNothing) {
    struct Case {
        const char* what;
        QString text;
        QString selected;
    };
    const Case cases[] = {
        {"an unknown mnemonic", "ret\nfoo B1\nEND\n",
         QString("foo B1") + QChar::ParagraphSeparator},
        {"a number beyond 32 bits", "ret\nmov B1, 99999999999\nEND\n",
         QString("mov B1, 99999999999") + QChar::ParagraphSeparator},
    };
    for (const Case& c : cases) {
        dialogs.record.shown.clear();
        Type(c.text);
        deb* window = ClickRun();
        ASSERT_NE(window, nullptr) << c.what;
        EXPECT_EQ(dialogs.record.shown.size(), 1u) << c.what;
        EXPECT_EQ(SelectedText(Editor().src_code), c.selected) << c.what;
        EXPECT_FALSE(window->isVisible()) << c.what;
        EXPECT_EQ(window->chg->count(), 0) << c.what;
    }
    EXPECT_TRUE(recorder.commands.empty());
}

// A source without END after its last line break selects the place past its end.
TEST_F(RunCommandTest, AMissingEndSelectsTheEndOfTheText) {
    Type("ret\n");
    ClickRun();
    EXPECT_EQ(dialogs.record.shown.size(), 1u);
    EXPECT_EQ(Editor().src_code->textCursor().position(), 4);
    EXPECT_TRUE(recorder.commands.empty());
}

TEST_F(RunCommandTest, WithoutABoardTheResetExplainsWhyAndNoWindowIsShown) {
    board.Unplug();
    OpenExample("counter.vok");
    deb* window = ClickRun();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{kNotConnected}));
    EXPECT_TRUE(dialogs.moments.at(0).busyPointer);
    EXPECT_EQ(window->dt->toPlainText(), " reset 0 ->");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Editor().statusBar->isHidden());
}

TEST_F(RunCommandTest, ABoardThatMayNotBeOpenedNamesTheUdevRuleAndTheReadmeSection) {
    ScriptedHidBackend usb;
    usb.AddBoard("/dev/hidraw3").opens = false;
    Start(usb);
    OpenExample("counter.vok");
    ClickRun();
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "check target, check connection\r\n\r\n"
                           "The board is connected (/dev/hidraw3), but you have no permission to "
                           "open it.\r\n"
                           "Install the udev rule app/70-voklink.rules as \"Connecting the "
                           "board (Linux)\" in docs/installing.md describes, then unplug the "
                           "board and plug it in again."}));
    EXPECT_TRUE(usb.written.empty());
}

// A block the board does not confirm: its message comes while the download runs, with the
// busy pointer and the progress in the editor's status line.
TEST_F(RunCommandTest, WhileTheDownloadRunsTheEditorShowsItsProgress) {
    board.CorruptQuickBlock(4);
    OpenExample("counter.vok");
    deb* window = ClickRun();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(dialogs.moments.size(), 1u);
    EXPECT_EQ(dialogs.moments[0].text.substr(0, 32), "quick communikations error 0004:");
    EXPECT_TRUE(dialogs.moments[0].busyPointer);
    EXPECT_TRUE(dialogs.moments[0].statusShown);
    EXPECT_EQ(dialogs.moments[0].status, "write ROM");

    // The byte-wise write got it through; the progress is gone again, the session's state
    // stands in the status bar under the text box.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Editor().statusBar->currentMessage(), "");
    EXPECT_EQ(Editor().debugView->debugStatus->text(), "Halted at line 8 (0000)");
    EXPECT_EQ(Editor().src_code->geometry().bottom() + 1, Editor().statusBar->geometry().top());
}

TEST_F(RunCommandTest, ASecondRunOpensASecondWindowAndTheFirstStopsPolling) {
    OpenExample("counter.vok");
    QPointer<deb> first = ClickRun();
    ASSERT_NE(first, nullptr);
    first->run->click();
    EXPECT_TRUE(first->T1->isActive());

    QPointer<deb> second = ClickRun();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(DebuggerWindows().size(), 2);
    EXPECT_TRUE(first->isVisible()) << "the first window stays open";
    EXPECT_FALSE(first->T1->isActive());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(application->TheDebugger().Window(), second.data());

    // Closing the editor closes both, the newest first.
    Editor().close();
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(application->TheDebugger().Window(), nullptr);
}

} // namespace
} // namespace voklink::testing
