// Debugger window tests for the debug keys: F11 steps, F10 steps over a call with the
// subroutine's output shown, Shift+F11 steps out, F5 runs, Shift+F5 stops; the tooltips name the
// keys, and an older window's keys are off.
#include "DebWindowFixture.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

namespace voklink::testing {
namespace {

// Adds helpers over the call program, which puts clr B0 at 0, call show at 2, inc B0 at 4 and show
// at 8, as the expected counters below show.
class DebKeys : public DebCallProgramFixture {
  protected:
    // Ticks until the program is neither running nor stepping.
    void TicksUntilStill() {
        // At most 100 ticks, so a step that never ends fails instead of hanging; two more ticks
        // follow in every case.
        for (int tick = 0; tick < 100; ++tick) {
            Tick();
            if (debugger.RunState() != TargetRunState::Running &&
                debugger.RunState() != TargetRunState::Stepping)
                break;
        }
        Tick(2);
    }
    // High byte first: status bytes 0x00 and 0x04 give 4.
    int Pc() const { return debugger.StatusBytes[0] << 8 | debugger.StatusBytes[1]; }
    bool RomAsDownloaded() const {
        const auto& image = debugger.KeptProgram()->CodeImage;
        // Checks addresses 0 through LocationCounter inclusive, so stepping over or out must leave
        // the downloaded code unchanged.
        for (int a = 0; a <= debugger.KeptProgram()->LocationCounter; ++a) {
            if (board.Memory().Rom(static_cast<std::uint16_t>(a)) !=
                image[static_cast<std::size_t>(a)])
                return false;
        }
        return true;
    }
};

TEST_F(DebKeys, F10StepsOverTheCallToTheNextLineWithTheSubroutinesOutput) {
    Press(Qt::Key_F11);
    TicksUntilStill();
    ASSERT_EQ(Pc(), 0x0002) << "F11 stepped onto the call";
    Press(Qt::Key_F10);
    EXPECT_TRUE(window->T1->isActive());
    TicksUntilStill();
    EXPECT_EQ(Pc(), 0x0004) << "the line after the call";
    EXPECT_NE(Echo().find("B 1: 01"), std::string::npos) << Echo();
    // clr B0 ran; the inc B0 at 4 has not.
    EXPECT_EQ(board.Memory().ByteRegister(0), 0);
    EXPECT_TRUE(RomAsDownloaded());
}

TEST_F(DebKeys, ShiftF11StepsOutOfTheSubroutine) {
    Press(Qt::Key_F11);
    TicksUntilStill();
    Press(Qt::Key_F11);
    TicksUntilStill();
    ASSERT_EQ(Pc(), 0x0008) << "inside the subroutine";
    // From 8, stepping out stops after the ret, at 4, with the subroutine's line printed.
    Press(Qt::Key_F11, Qt::ShiftModifier);
    TicksUntilStill();
    EXPECT_EQ(Pc(), 0x0004);
    EXPECT_NE(Echo().find("B 1: 01"), std::string::npos) << Echo();
    EXPECT_TRUE(RomAsDownloaded());
}

TEST_F(DebKeys, F5RunsAndShiftF5Stops) {
    Press(Qt::Key_F5);
    EXPECT_EQ(debugger.RunState(), TargetRunState::Running);
    Tick(3);
    Press(Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(debugger.RunState(), TargetRunState::Halted);
    // Stopping also ends T1's polling.
    EXPECT_FALSE(window->T1->isActive());
}

TEST_F(DebKeys, TheTooltipsNameTheKeysAndAnOlderWindowsKeysAreOff) {
    EXPECT_EQ(window->run->toolTip(), "Run or continue (F5)");
    EXPECT_EQ(window->stop->toolTip(), "Stop (Shift+F5)");
    EXPECT_EQ(window->step->toolTip(),
              "Step (F11); step over a call: F10; step out of a subroutine: Shift+F11");
    EXPECT_EQ(window->run->text(), "run") << "the captions stay";

    // Attaching a newer window turns this window's step keys off; detaching it before the scope
    // ends turns them back on.
    deb newer(debugger);
    debugger.AttachWindow(&newer);
    EXPECT_FALSE(window->stepOver->isEnabled());
    EXPECT_FALSE(window->stepOut->isEnabled());
    // F5 reaches the old window, whose run button is off, so nothing runs.
    Press(Qt::Key_F5);
    EXPECT_EQ(debugger.RunState(), TargetRunState::Halted) << "F5 presses a button that is off";
    debugger.DetachWindow(&newer);
    EXPECT_TRUE(window->stepOver->isEnabled());
}

} // namespace
} // namespace voklink::testing
