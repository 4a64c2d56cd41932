// Debugger window tests for step back: the button and Ctrl+F11 walk back through the steps
// with the stack and the program counter's line; an undone step's output line is greyed; the
// button is off with its reason after the Run and after a run, and in an older window.
#include "DebWindowFixture.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

namespace voklink::testing {
namespace {

class DebStepBack : public DebCallProgramFixture {
  protected:
    void StepKey() {
        Press(Qt::Key_F11);
        for (int tick = 0; tick < 20 && debugger.RunState() == TargetRunState::Stepping; ++tick)
            Tick();
        Tick();
    }
    int Pc() const { return board.Memory().Ram(0x40) << 8 | board.Memory().Ram(0x41); }
};

TEST_F(DebStepBack, CtrlF11WalksBackThroughTheStepsAndGreysTheUndoneOutput) {
    EXPECT_FALSE(window->stepBack->isEnabled());
    EXPECT_EQ(window->stepBack->toolTip(), Debugger::kHistoryClearedByReset);
    StepKey(); // clr B0
    StepKey(); // call show
    StepKey(); // inc B1
    StepKey(); // debug B1
    ASSERT_EQ(Echo(), "B 1: 01\n") << Echo();
    EXPECT_TRUE(window->stepBack->isEnabled());
    EXPECT_EQ(window->stepBack->toolTip(), "Step back (Ctrl+F11)");
    EXPECT_NE(window->stk->toPlainText().toStdString().find("04"), std::string::npos)
        << "the return address on the stack: " << window->stk->toPlainText().toStdString();

    Press(Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(window->UndoneEchoRows(), std::vector<int>{0});
    EXPECT_EQ(Echo(), "B 1: 01\n") << "the line stays";
    Press(Qt::Key_F11, Qt::ControlModifier); // inc B1
    EXPECT_EQ(board.Memory().ByteRegister(1), 0);
    Press(Qt::Key_F11, Qt::ControlModifier); // call
    EXPECT_EQ(Pc(), 0x0002);
    EXPECT_EQ(board.Memory().Ram(0x42), 0xE0);
    EXPECT_EQ(window->ProgramCounterHighlight().selectedText().trimmed().toStdString(),
              "call show");
    window->stepBack->click(); // clr B0
    EXPECT_EQ(Pc(), 0x0000);
    EXPECT_FALSE(window->stepBack->isEnabled());
    EXPECT_EQ(window->stepBack->toolTip(), Debugger::kFirstStepReached);
    EXPECT_TRUE(dialogs.shown.empty());

    // Forward again: the new output line is not greyed, the old one stays greyed.
    StepKey();
    StepKey();
    StepKey();
    StepKey();
    EXPECT_EQ(Echo(), "B 1: 01\nB 1: 01\n");
    EXPECT_EQ(window->UndoneEchoRows(), std::vector<int>{1});
}

TEST_F(DebStepBack, ARunTurnsTheButtonOffWithItsReasonAndAnOlderWindowsButtonIsOff) {
    StepKey();
    EXPECT_TRUE(window->stepBack->isEnabled());
    Press(Qt::Key_F5);
    Tick(3);
    Press(Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_FALSE(window->stepBack->isEnabled());
    EXPECT_EQ(window->stepBack->toolTip(), Debugger::kHistoryClearedByRun);
    StepKey();
    EXPECT_TRUE(window->stepBack->isEnabled());

    deb newer(debugger);
    debugger.AttachWindow(&newer);
    EXPECT_FALSE(window->stepBack->isEnabled());
    debugger.DetachWindow(&newer);
}

} // namespace
} // namespace voklink::testing
