/*
 * Tests TargetConnection, which owns a HID backend and a simulated board and hands out through
 * Link() whichever target is current. The scripted backend records open attempts and writes, so
 * the tests can check that the simulated target never touches USB and that switching back reaches
 * the same USB board again. One test gives the connection its own clock to show that the
 * simulator's pace follows it. A table test covers how command-line options and file names are
 * parsed.
 */
#include "board/TargetConnection.h"
#include "app/CommandLine.h"
#include "assembler/Assembler.h"
#include "link/ScriptedHidBackend.h"
#include "support/RecordingClock.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

namespace voklink {
namespace {

using testing::ScriptedHidBackend;

class TargetConnectionTest : public ::testing::Test {
  protected:
    // Keeps a raw pointer to the backend before its ownership moves into the connection; usb_ is
    // valid only while the returned connection lives.
    TargetConnection MakeConnection(TargetKind kind) {
        auto usb = std::make_unique<ScriptedHidBackend>();
        usb_ = usb.get();
        usb_->AddBoard("/dev/hidraw3");
        return TargetConnection(kind, std::move(usb));
    }

    // Stays null in tests that pass their own backend instead of calling MakeConnection.
    ScriptedHidBackend* usb_ = nullptr;
};

TEST_F(TargetConnectionTest, SimulatedBoardAnswersWithoutTouchingUsb) {
    TargetConnection connection = MakeConnection(TargetKind::SimulatedBoard);
    connection.Link().SendCommand(CmdReset);
    ASSERT_TRUE(connection.Link().PollReply());
    EXPECT_EQ(connection.Link().ReplyBuffer()[1], 0x81);
    EXPECT_EQ(connection.Link().DevicePathName(), SimulatedBoardBackend::kDevicePath);
    // A board is present at the scripted path, yet the simulated target never tried to open it.
    EXPECT_TRUE(usb_->openAttempts.empty());
    EXPECT_TRUE(usb_->written.empty());
}

TEST_F(TargetConnectionTest, SwitchingLetsGoOfTheOpenBoardAndUsesTheOther) {
    TargetConnection connection = MakeConnection(TargetKind::UsbBoard);
    connection.Link().SendCommand(CmdStop);
    ASSERT_EQ(usb_->written.size(), 1u);
    EXPECT_EQ(connection.Link().DevicePathName(), "/dev/hidraw3");

    connection.UseTarget(TargetKind::SimulatedBoard);
    EXPECT_EQ(connection.Kind(), TargetKind::SimulatedBoard);
    // The USB board got one write; from here every command must go to the simulator, so the count
    // must stay at 1.
    connection.Link().SendCommand(CmdWriteRam, 0xA0, 0, 0x5A);
    connection.Link().ReadReply();
    EXPECT_EQ(connection.Link().ReplyBuffer()[1], 0x5A);
    EXPECT_EQ(connection.Simulator().Memory().Ram(0xA0), 0x5A);
    EXPECT_EQ(usb_->written.size(), 1u) << "nothing more went to the USB board";

    // Switching back reopens the same path: the step is the second write.
    connection.UseTarget(TargetKind::UsbBoard);
    connection.Link().SendCommand(CmdStep);
    EXPECT_EQ(usb_->written.size(), 2u);
    EXPECT_EQ(connection.Link().DevicePathName(), "/dev/hidraw3");
}

TEST_F(TargetConnectionTest, TheSimulatedBoardRunsOnTheConnectionsClock) {
    auto ownedClock = std::make_unique<testing::RecordingClock>();
    // The reference outlives the move because the connection owns the clock for the rest of the
    // test.
    testing::RecordingClock& clock = *ownedClock;
    TargetConnection connection(TargetKind::SimulatedBoard, std::make_unique<ScriptedHidBackend>(),
                                std::move(ownedClock));
    testing::RecordingDialogs dialogs;
    Assembler assembler(dialogs);
    const auto program = assembler.Assemble("loop: inc W1\r\njmp loop\r\nEND\r\n");
    ASSERT_TRUE(program->Assembled());
    connection.Simulator().LoadRom(program->CodeImage);

    TargetLink& link = connection.Link();
    link.SendCommand(CmdRun);
    link.ReadReply();
    // The count is read only after a poll that follows the 10 ms advance: 4000 instructions a
    // second times 0.01 s gives 40.
    clock.Advance(10);
    link.SendCommand(CmdPoll);
    EXPECT_EQ(connection.Simulator().InstructionsExecuted(), 40u) << "10 ms at 4000 a second";
}

TEST_F(TargetConnectionTest, UsbWithoutBoardSendsNothing) {
    TargetConnection connection = MakeConnection(TargetKind::UsbBoard);
    // Unplugged before any command: nothing is written, no reply comes and the device is reported
    // missing.
    usb_->Unplug("/dev/hidraw3");
    connection.Link().SendCommand(CmdReset);
    EXPECT_FALSE(connection.Link().PollReply());
    EXPECT_FALSE(connection.Link().DeviceFound());
    EXPECT_TRUE(usb_->written.empty());
}

TEST(CommandLine, OptionsAndFile) {
    struct Case {
        std::vector<std::string> arguments;
        bool simulator;
        bool help;
        std::string file;
        bool error;
    };
    // "--" ends the options, so "-odd.vok" is a file; a misspelt option and a second file are
    // errors, the first file still kept.
    const Case cases[] = {
        {{}, false, false, "", false},
        {{"--simulator"}, true, false, "", false},
        {{"prog.vok", "--simulator"}, true, false, "prog.vok", false},
        {{"--help"}, false, true, "", false},
        {{"--", "-odd.vok"}, false, false, "-odd.vok", false},
        {{"--simulater"}, false, false, "", true},
        {{"a.vok", "b.vok"}, false, false, "a.vok", true},
    };
    for (const Case& c : cases) {
        const CommandLine parsed = ParseCommandLine(c.arguments);
        // Labels each failure with its first argument, or "(none)" for the empty case.
        const std::string label = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(parsed.simulator, c.simulator) << label;
        EXPECT_EQ(parsed.help, c.help) << label;
        EXPECT_EQ(parsed.file, c.file) << label;
        EXPECT_EQ(!parsed.error.empty(), c.error) << label;
    }
}

} // namespace
} // namespace voklink
