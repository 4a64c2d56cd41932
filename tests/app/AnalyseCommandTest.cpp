// The toolbar's Analyse in the real windows on the simulated board: a memory window opens
// with and without a board, each Analyse opens another, and the newest gets the output.
#include "ApplicationFixture.h"

#include "link/Protocol.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace voklink::testing {
namespace {

// Fixture for the toolbar's Analyse; each test starts from the application that
// ApplicationFixture::SetUp has already started over the recorded simulated board.
class AnalyseCommandTest : public ApplicationFixture {
  protected:
    // Presses Analyse, then takes the last direct Analyse child of the editor, or null if there is
    // none. The test with two windows relies on that last child being the newest one.
    Analyse* ClickAnalyse() {
        Click("Analyse");
        const QList<Analyse*> windows =
            Editor().findChildren<Analyse*>(QString(), Qt::FindDirectChildrenOnly);
        return windows.isEmpty() ? nullptr : windows.back();
    }
    // Returns the zero-based line `line` of the window's output box; `section` gives an empty
    // string when the text has fewer lines.
    static QString FirstLine(const Analyse* window, int line = 0) {
        return window->at->toPlainText().section('\n', line, line);
    }
};

TEST_F(AnalyseCommandTest, OnABoardTheMemoryWindowOpensAndDisassemblesWhatRunLoaded) {
    OpenExample("counter.vok");
    ASSERT_NE(ClickRun(), nullptr);
    // The count is taken after Run, so the check below sees only what Analyse sent.
    const std::size_t commandsBefore = recorder.commands.size();

    Analyse* window = ClickAnalyse();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Texts().empty()) << Texts().front();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Analyse");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Analyse sends exactly two commands, a step and then a reset; element 0 of each recorded
    // command is its command code.
    ASSERT_EQ(recorder.commands.size(), commandsBefore + 2);
    EXPECT_EQ(recorder.commands[commandsBefore][0], CmdStep);
    EXPECT_EQ(recorder.commands[commandsBefore + 1][0], CmdReset);

    // The disassembler finds the instruction table loaded and reads the program back.
    dialogs.record.answers.push_back(MessageAnswer::No); // no second page
    // The disassembler takes its answer from the queue filled just above instead of waiting for a
    // user.
    window->disass->click();
    // Each line holds the address, the instruction bytes, the mnemonic and the operands.
    EXPECT_EQ(FirstLine(window, 0).toStdString(), "0000 : 40 65        clr       b05");
    EXPECT_EQ(FirstLine(window, 1).toStdString(), "0002 : 20 08 00 00  mov       w08,0000");
}

TEST_F(AnalyseCommandTest, WithoutABoardTheResetExplainsWhyAndTheWindowOpensAllTheSame) {
    board.Unplug();
    Analyse* window = ClickAnalyse(); // with an empty editor: no "source is missing"
    ASSERT_NE(window, nullptr);
    // Without a board, the reset's explanation is the only box, and no "source is missing" comes
    // before it.
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{
                  "check target, check connection\r\n\r\n"
                  "No USB device with vendor ID 0461 and product ID 0065 is connected.\r\n"
                  "Plug the board in and check its cable and power; lsusb -d 0461:0065 lists it "
                  "once Linux sees it.\r\n"
                  "No board at hand? The simulated board runs every program without one: "
                  "switch it on with Options > Simulated board in the editor's menu."}));
    // The box was open while the wait cursor was set, so the user saw the busy pointer behind it.
    EXPECT_TRUE(dialogs.moments.at(0).busyPointer);
    EXPECT_TRUE(window->isVisible());

    window->ReadRam->click();
    // With no board the read still writes its heading and then zero bytes.
    EXPECT_TRUE(window->at->toPlainText().startsWith("read ram\n00 00 00"));
}

TEST_F(AnalyseCommandTest, ASecondAnalyseOpensAnotherWindowAndTheNewestGetsTheOutput) {
    // A QPointer turns null once its window is deleted, which the end of this test checks.
    QPointer<Analyse> first = ClickAnalyse();
    QPointer<Analyse> second = ClickAnalyse();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isVisible());
    // The memory analysis keeps only the newest window as the target of its output.
    EXPECT_EQ(application->TheMemoryAnalysis().Window(), second.data());

    // The click in the older window writes nothing there; its output goes to the newest window.
    first->ReadRam->click();
    EXPECT_EQ(first->at->toPlainText(), "");
    EXPECT_TRUE(second->at->toPlainText().startsWith("read ram"));

    Editor().close();
    // Closing the editor only schedules the deletes; delivering DeferredDelete events runs them,
    // so both pointers clear.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

} // namespace
} // namespace voklink::testing
