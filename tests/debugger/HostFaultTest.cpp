// The debugger's host road against a board that does what a real one may: stale reports
// before the reset's answer, answers to step and stop, events ahead of replies, late
// replies, a board pulled out during the download, and reads that wait out their time-out.
#include "DebuggerFixture.h"

#include "link/Protocol.h"

#include <functional>

namespace voklink::testing {
namespace {

// inc B5 = 40 05; debug B5 = 50 05; jmp 0 = B0 00: quick blocks at 0 and 4.
const std::vector<std::string> kLoop = {"DEFINE count B5", "start: inc count", "debug count",
                                        "jmp start", "END"};
const std::vector<std::string> kCounter = {"DEFINE counter B5",
                                           "DEFINE total W8",
                                           "start: clr counter",
                                           "mov total, 0",
                                           "next: inc counter",
                                           "debug counter",
                                           "add total, 100",
                                           "cmp counter, 3",
                                           "jnz next",
                                           "debug total",
                                           "break",
                                           "jmp start",
                                           "END"};
const char* const kCounterEcho =
    "Break\r\ntotal: 012C\r\ncounter: 03\r\ncounter: 02\r\ncounter: 01\r\n";

// A fresh board and debugger for each case of a table; the board shares the host's clock.
struct HostRig : DebuggerParts {
    SimulatedBoard board;
    SimulatedBoardBackend backend{board};
    TargetLink link{backend};
    Debugger debugger{link, assembler, dialogs, clock};

    HostRig() { debugger.AttachWindow(&window); }

    bool RunRoad() {
        return debugger.ResetTarget() && debugger.DownloadCode(program) && debugger.PrepareStart();
    }
    // Ticks until one handles nothing.
    void TickUntilQuiet() {
        for (int tick = 0; tick < 1000; ++tick) {
            int handled = 0;
            debugger.EventObserver = [&handled](const std::array<std::uint8_t, 8>&) { ++handled; };
            debugger.MonitorTick();
            if (handled == 0)
                return;
        }
    }
    // The message boxes shown, without the input boxes.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& box : dialogs.shown)
            if (!box.input)
                texts.push_back(box.text);
        return texts;
    }
};

// The reset examines at most 34 reports and leaves the rest waiting: with more stale reports
// than that, the second reset's ready reply is found while the first one's still waits, and
// the download then reads every reply one exchange late. The third Run gets through.
TEST(HostFaultTest, StaleReportsAreCountedByTheResetAndTooManyFailItSilentlyUntilTheNext) {
    struct Case {
        int staleReports;
        std::vector<bool> resets; // the result of each ResetTarget in turn
        const char* progress;
        std::vector<std::string> downloadMessages; // none: the download succeeds
    };
    const Case cases[] = {
        {3, {true}, " reset 3 ->", {}},
        {33, {true}, " reset 33 ->", {}},
        {34, {false, true}, " reset 34 -> reset 0 ->", {}},
        {50,
         {false, true},
         " reset 34 -> reset 14 ->",
         {"quick communikations error 0000:40 <> 81", "USBcommunikations error 0000:40 <> 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.staleReports);
        HostRig rig;
        rig.Assemble(kLoop);
        rig.board.LeaveStaleReports(c.staleReports);
        for (const bool expected : c.resets)
            EXPECT_EQ(rig.debugger.ResetTarget(), expected);
        EXPECT_EQ(rig.window.dt, c.progress);
        EXPECT_TRUE(rig.dialogs.shown.empty()) << "too many reports fail without a message";
        EXPECT_EQ(rig.debugger.DownloadCode(rig.program), c.downloadMessages.empty());
        EXPECT_EQ(rig.Messages(), c.downloadMessages);
        if (!c.downloadMessages.empty()) {
            ASSERT_TRUE(rig.RunRoad());
        }
        ASSERT_TRUE(rig.debugger.PrepareStart());
        EXPECT_EQ(rig.board.Memory().Rom(4), 0xB0) << "the image arrived whole";
    }
}

TEST(HostFaultTest, AnsweredStepsAndStopsCostTheResetOneReportAndLoseNoOutput) {
    HostRig rig;
    rig.board.AnswerStepAndStop();
    rig.Assemble(kCounter);
    ASSERT_TRUE(rig.RunRoad());
    EXPECT_EQ(rig.window.dt, "write ROM\r\n");
    rig.dialogs.inputs = {"0x42"};
    rig.debugger.ChangeRegister("B5"); // its stop is answered too
    rig.debugger.RunProgram();
    rig.TickUntilQuiet();
    EXPECT_EQ(rig.window.EchoText(), kCounterEcho);
    EXPECT_EQ(rig.board.State(), BoardState::Halted) << "the break was answered with a step";
    EXPECT_TRUE(rig.Messages().empty());

    HostRig fresh;
    fresh.board.AnswerStepAndStop();
    EXPECT_TRUE(fresh.debugger.ResetTarget());
    EXPECT_EQ(fresh.window.dt, " reset 1 ->") << "the reset's own step left its answer first";
}

TEST(HostFaultTest, EventsAheadOfRepliesLeaveTheRunRoadAndTheOutputWhole) {
    HostRig rig;
    rig.board.SendEventsBeforeReplies();
    rig.Assemble(kCounter);
    ASSERT_TRUE(rig.RunRoad());
    rig.debugger.RunProgram();
    rig.TickUntilQuiet();
    EXPECT_EQ(rig.window.EchoText(), kCounterEcho);

    // The stop of a register change queues a dump that the run's read now runs into.
    rig.dialogs.inputs = {"0"};
    rig.debugger.ChangeRegister("PC");
    rig.debugger.RunProgram();
    rig.TickUntilQuiet();
    EXPECT_EQ(rig.window.EchoText(), std::string(kCounterEcho) + kCounterEcho);
    EXPECT_TRUE(rig.Messages().empty());
}

TEST(HostFaultTest, ALateQuickReplyEndsInTheByteWiseWriteAndTheImageArrivesWhole) {
    for (const bool clocked : {false, true}) {
        SCOPED_TRACE(clocked);
        HostRig rig;
        if (clocked) {
            rig.board.SetClock(&rig.clock);
            rig.board.WaitOutTimeouts();
        }
        rig.Assemble(kLoop);
        ASSERT_TRUE(rig.debugger.ResetTarget());
        rig.board.DelayReplies();
        EXPECT_TRUE(rig.debugger.DownloadCode(rig.program));
        EXPECT_EQ(rig.Messages(), (std::vector<std::string>{"quick communikations error "
                                                            "0000:40 <> 00"}));
        for (std::uint16_t a = 0; a <= 7; ++a)
            EXPECT_EQ(rig.board.Memory().Rom(a), rig.program->CodeImage[a]) << a;
    }
}

TEST(HostFaultTest, ALateReadyReplyAsksToCheckTheTargetAndTheNextResetGetsThrough) {
    for (const bool clocked : {false, true}) {
        SCOPED_TRACE(clocked);
        HostRig rig;
        if (clocked) {
            rig.board.SetClock(&rig.clock);
            rig.board.WaitOutTimeouts();
        }
        rig.board.DelayReplies();
        EXPECT_FALSE(rig.debugger.ResetTarget());
        EXPECT_EQ(rig.Messages(), (std::vector<std::string>{"check target, check connection"}));
        EXPECT_TRUE(rig.debugger.ResetTarget()) << "the late reply went with the closed link";
        EXPECT_EQ(rig.window.dt, " reset 0 -> reset 0 ->");
    }
}

TEST(HostFaultTest, ABoardPulledOutDuringTheDownloadFailsItWithBothMessages) {
    HostRig rig;
    rig.Assemble(kLoop);
    ASSERT_TRUE(rig.debugger.ResetTarget());
    rig.board.UnplugAfterCommands(2); // the second quick block is written, its reply lost
    EXPECT_FALSE(rig.debugger.DownloadCode(rig.program));
    EXPECT_EQ(rig.Messages(), (std::vector<std::string>{"quick communikations error 0004:B0 <> 00",
                                                        "USBcommunikations error 0000:40 <> 00"}));
    EXPECT_EQ(rig.board.Memory().Rom(4), 0xB0) << "ROM keeps what reached it";

    rig.board.PlugIn();
    rig.dialogs.shown.clear();
    EXPECT_TRUE(rig.RunRoad()) << "plugged in again, the next Run gets through";
    EXPECT_TRUE(rig.dialogs.shown.empty());
}

TEST(HostFaultTest, ReadsThatWaitOutTheirTimeOutCostTheHostTheirWait) {
    struct Case {
        const char* name;
        bool waitOut;
        std::vector<int> pauses;
    };
    const Case cases[] = {
        {"waited out", true, {100, 100, 50, 100}},
        {"at once", false, {100, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostRig rig;
        rig.board.SetClock(&rig.clock);
        rig.board.WaitOutTimeouts(c.waitOut);
        rig.board.LoseReplies(); // the ready reply
        EXPECT_FALSE(rig.debugger.ResetTarget());
        EXPECT_EQ(rig.Messages(), (std::vector<std::string>{"check target, check connection"}));
        EXPECT_EQ(rig.clock.pauses, c.pauses);
    }
}

TEST(HostFaultTest, AMonitorTickThatFindsNothingWaitsItsPollOut) {
    HostRig rig;
    rig.board.SetClock(&rig.clock);
    rig.board.WaitOutTimeouts();
    rig.Assemble(kLoop);
    ASSERT_TRUE(rig.RunRoad());
    rig.debugger.StepProgram();
    rig.clock.pauses.clear();
    rig.debugger.MonitorTick(); // the step's dump: fifteen reports, no wait
    EXPECT_TRUE(rig.clock.pauses.empty());
    rig.debugger.MonitorTick();
    EXPECT_EQ(rig.clock.pauses, (std::vector<int>{100}));
    EXPECT_EQ(rig.debugger.StatusHistory[1][0], 2) << "the step's state arrived";
}

} // namespace
} // namespace voklink::testing
