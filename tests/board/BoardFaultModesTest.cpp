// The fault modes in which the simulated board does what a real board may do: stale reports
// before a reset's answer, answers to step and stop, events ahead of replies, late replies,
// unplugging half-way, and reads that wait out their time-out.
#include "BoardHarness.h"
#include "support/RecordingClock.h"

#include <functional>

namespace voklink::testing {
namespace {

// Byte 1 of each report a series of PollReply calls gets, up to the first that gets nothing.
std::vector<std::uint8_t> CodesUntilSilence(TargetLink& link, int limit = 100) {
    // Stops at the limit or at the first poll that gets nothing. Byte 1 of the reply buffer is the
    // report's code.
    std::vector<std::uint8_t> codes;
    for (int i = 0; i < limit && link.PollReply(); ++i)
        codes.push_back(link.ReplyBuffer()[1]);
    return codes;
}

class BoardFaultModesTest : public ::testing::Test {
  protected:
    BoardHarness harness;
    SimulatedBoard& board = harness.board;
    TargetLink& link = harness.link;
    // Only tests that call SetClock attach the clock; the others run without it.
    RecordingClock clock;
};

TEST(StaleReports, WaitAheadOfTheReadyReplyInAnyNumberAndEndWithADumpsLastEvent) {
    struct Case {
        int count;
        std::vector<std::uint8_t> firstCodes; // of the stale reports, oldest first
    };
    // Stale reports are the tail of back-to-back dumps, cut so that the newest closes a dump. Dump
    // order is twelve RAM codes from 0x80 to 0xCD, then 0xC0, 0x85, 0x86. Example: 17 mod 15 = 2
    // gives 0x85, 0x86 and then a whole dump from 0x80; 50 mod 15 = 35 mod 15 = 5, so both start
    // at 0xC6.
    const Case cases[] = {
        {1, {0x86}},
        {3, {0xC0, 0x85, 0x86}},
        {15, {0x80, 0x87, 0x8E}},
        {17, {0x85, 0x86, 0x80, 0x87}},
        {33, {0xC0, 0x85, 0x86, 0x80}},
        {34, {0xCD, 0xC0, 0x85, 0x86, 0x80}},
        {35, {0xC6, 0xCD, 0xC0}},
        {50, {0xC6, 0xCD, 0xC0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        BoardHarness harness;
        harness.board.LeaveStaleReports(c.count);
        harness.link.SendCommand(CmdReset);
        const auto codes = CodesUntilSilence(harness.link);
        // Exactly the requested number of stale reports, then the ready reply.
        ASSERT_EQ(codes.size(), static_cast<std::size_t>(c.count) + 1);
        EXPECT_EQ(codes.back(), 0x81) << "the ready reply comes after all of them";
        EXPECT_EQ(codes[codes.size() - 2], 0x86) << "the newest closes a dump";
        EXPECT_TRUE(std::equal(c.firstCodes.begin(), c.firstCodes.end(), codes.begin()));
        for (std::size_t i = 0; i + 1 < codes.size(); ++i)
            EXPECT_TRUE(codes[i] != 0x81 && codes[i] != 0x82) << "no stale report looks ready";
    }
}

TEST_F(BoardFaultModesTest, StaleReportsCarryThePresentStateAsADumpWould) {
    board.Memory().SetProgramCounter(0x0123);
    board.LeaveStaleReports(3);
    ASSERT_TRUE(link.FindTarget());
    ASSERT_TRUE(link.PollReply());
    // The oldest of three stale reports is the 0xC0 report; it carries the program counter just
    // set, 0x0123, in bytes 2 and 3.
    EXPECT_EQ(ReplyBytes(link), (BoardReport{0xC0, 0x01, 0x23, 0xE0, 0, 0, 0, 0}));
}

// Garbage and stale reports sit in the board's own buffer: unlike a reply the host's driver
// buffered, they are still there after the host closed the device, and after a reset.
TEST_F(BoardFaultModesTest, UnaskedReportsOutlastAClosedDeviceAndAResetButNotAPowerLoss) {
    struct Case {
        const char* name;
        std::function<void(SimulatedBoard&)> leave;
        std::vector<std::uint8_t> codes;
    };
    const Case cases[] = {
        {"stale", [](SimulatedBoard& b) { b.LeaveStaleReports(2); }, {0x85, 0x86, 0x81}},
        {"garbage", [](SimulatedBoard& b) { b.InjectGarbageReports(2); }, {0x55, 0x55, 0x81}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.leave(board);
        // This reply is queued after the unasked reports.
        link.SendCommand(CmdReadRam, 0x42); // its reply waits behind them
        ASSERT_TRUE(link.FindTarget());     // closes the device and opens it again
        link.SendCommand(CmdReset);
        // The reopen drops the queued RAM reply but keeps the board's own reports, and the reset
        // adds 0x81 behind them.
        EXPECT_EQ(CodesUntilSilence(link), c.codes) << "the RAM reply went with the close";

        c.leave(board);
        // Power loss clears them: after replugging, only the ready reply comes.
        board.Unplug();
        board.PlugIn();
        link.SendCommand(CmdReset);
        EXPECT_EQ(CodesUntilSilence(link), (std::vector<std::uint8_t>{0x81}));
    }
}

TEST(AnsweredStepAndStop, TheCommandsThatExpectNoReplyGetAnAcknowledgeWhenAnswered) {
    struct Case {
        bool answered;
        std::uint8_t command;
    };
    const Case cases[] = {{false, CmdStep}, {true, CmdStep}, {false, CmdStop}, {true, CmdStop}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "answered " << c.answered << ", command " << int{c.command});
        BoardHarness harness;
        harness.board.AnswerStepAndStop(c.answered);
        harness.link.SendCommand(c.command);
        EXPECT_EQ(harness.link.PollReply(), c.answered);
        // Unanswered, the reply buffer stays all zeros; answered, it holds 0x40.
        EXPECT_EQ(ReplyBytes(harness.link), (c.answered ? BoardReport{0x40} : BoardReport{}));
        const auto dump = harness.Tick();
        EXPECT_EQ(dump.size(), kDumpEventCount) << "the command still did its work";
        EXPECT_EQ(harness.board.State(), BoardState::Halted);
    }
}

TEST_F(BoardFaultModesTest, AnAcknowledgeNobodyReadIsWhatTheNextCommandsReadGets) {
    board.AnswerStepAndStop();
    link.SendCommand(CmdStop);
    // The stop's acknowledge is queued ahead of this read's reply, so the first ReadReply gets it.
    link.SendCommand(CmdReadRam, 0x42);
    link.ReadReply();
    EXPECT_EQ(link.ReplyBuffer()[1], 0x40) << "the stop's answer, not the stack pointer";
    link.ReadReply();
    EXPECT_EQ(link.ReplyBuffer()[1], 0xE0);
}

TEST_F(BoardFaultModesTest, AnsweredStepThatAcknowledgesABreakIsAnsweredToo) {
    harness.Load({"break", "inc B1", "END"});
    link.SendCommand(CmdRun);
    link.ReadReply();
    link.SendCommand(CmdPoll);
    // Reads up to 15 reports and leaves the break unanswered, so the board stays at the break.
    CodesUntilSilence(link, 15); // the break left unanswered
    ASSERT_EQ(board.State(), BoardState::AtBreak);
    board.AnswerStepAndStop();
    // The step that answers the break is acknowledged too, and the board halts.
    link.SendCommand(CmdStep);
    ASSERT_TRUE(link.PollReply());
    EXPECT_EQ(link.ReplyBuffer()[1], 0x40);
    EXPECT_EQ(board.State(), BoardState::Halted);
}

TEST(EventsBeforeReplies, WaitingEventsComeAheadOfAReplyWithoutAPoll) {
    for (const bool eventsFirst : {false, true}) {
        SCOPED_TRACE(eventsFirst);
        BoardHarness harness;
        harness.board.SendEventsBeforeReplies(eventsFirst);
        harness.link.SendCommand(CmdStop); // queues a dump
        harness.link.SendCommand(CmdReadRam, 0x42);
        const auto codes = CodesUntilSilence(harness.link, 16);
        // With events first, the 15-event dump the stop queued comes before the 0xE0 reply, which
        // makes 16 reads; otherwise only the reply comes.
        const std::vector<std::uint8_t> expected =
            eventsFirst ? std::vector<std::uint8_t>{0x80, 0x87, 0x8E, 0x95, 0x9C, 0xA3, 0xAA, 0xB1,
                                                    0xB8, 0xBF, 0xC6, 0xCD, 0xC0, 0x85, 0x86, 0xE0}
                        : std::vector<std::uint8_t>{0xE0}; // the dump waits for a poll
        EXPECT_EQ(codes, expected);
    }
}

TEST_F(BoardFaultModesTest, EventsTheMonitorLeftUnreadComeBeforeARegisterChangesReply) {
    harness.Load({"loop: inc B1", "debug B1", "jmp loop", "END"});
    board.SendEventsBeforeReplies();
    link.SendCommand(CmdRun);
    link.ReadReply();
    link.SendCommand(CmdPoll);
    // Only three reports are read, so output events stay queued.
    CodesUntilSilence(link, 3); // the tick ends early: events stay behind
    ASSERT_GT(board.PendingEvents(), 0u);
    // With events sent first, the reply to this write has to wait behind them.
    link.SendCommand(CmdWriteRam, 0xA5, 0, 0x77);
    link.ReadReply();
    EXPECT_EQ(link.ReplyBuffer()[1], EventByteOut) << "an output event, not the value 0x77";
}

TEST_F(BoardFaultModesTest, WithAClockADelayedReplyArrivesWhenItsTimeHasCome) {
    board.SetClock(&clock);
    board.DelayReplies();
    auto device = harness.backend.Open(SimulatedBoardBackend::kDevicePath);
    ASSERT_NE(device, nullptr);
    const std::uint8_t command[9] = {0, CmdReadRam, 0x42};
    ASSERT_TRUE(device->Write(command));
    std::uint8_t buffer[9] = {};
    // Reads neither wait nor move the clock, so only Advance brings the delayed reply closer. It
    // arrives after 1500 ms: 1499 is not enough, and one more millisecond is.
    EXPECT_EQ(device->Read(buffer, 1000).status, HidReadStatus::TimedOut);
    EXPECT_EQ(device->Read(buffer, 1000).status, HidReadStatus::TimedOut) << "no time passed";
    clock.Advance(1499);
    EXPECT_EQ(device->Read(buffer, 1000).status, HidReadStatus::TimedOut);
    clock.Advance(1);
    ASSERT_EQ(device->Read(buffer, 1000).status, HidReadStatus::Data);
    EXPECT_EQ(buffer[1], 0xE0);
    EXPECT_TRUE(clock.pauses.empty()) << "reads return at once unless told to wait";
}

TEST_F(BoardFaultModesTest, WaitingOutTimeOutsADelayedReplyMissesTheFirstReadAndEndsTheNext) {
    board.SetClock(&clock);
    board.WaitOutTimeouts();
    board.DelayReplies();
    auto device = harness.backend.Open(SimulatedBoardBackend::kDevicePath);
    ASSERT_NE(device, nullptr);
    const std::uint8_t command[9] = {0, CmdReadRam, 0x42};
    ASSERT_TRUE(device->Write(command));
    std::uint8_t buffer[9] = {};
    // Waiting out time-outs, the first read pauses 1000 ms and times out. The second pauses only
    // the remaining 500 ms of the 1500 and returns the reply.
    EXPECT_EQ(device->Read(buffer, 1000).status, HidReadStatus::TimedOut);
    ASSERT_EQ(device->Read(buffer, 1000).status, HidReadStatus::Data);
    EXPECT_EQ(buffer[1], 0xE0);
    EXPECT_EQ(clock.pauses, (std::vector<int>{1000, 500}));
}

TEST_F(BoardFaultModesTest, WaitingOutTimeOutsTheLinkLosesADelayedReplyWithItsClose) {
    board.SetClock(&clock);
    board.WaitOutTimeouts();
    board.Memory().SetRam(0xA0, 0x5A);
    board.DelayReplies();
    link.SendCommand(CmdReadRam, 0x42);
    // The link's time-out closes the device, and the late 0x42 reply goes with it.
    link.ReadReply();
    EXPECT_EQ(link.ReplyBuffer()[1], 0);
    EXPECT_FALSE(link.DeviceFound());
    clock.Advance(1000);
    link.SendCommand(CmdReadRam, 0xA0);
    link.ReadReply();
    EXPECT_EQ(link.ReplyBuffer()[1], 0x5A) << "the answer for 0xA0, not the late one for 0x42";
    // Only one pause is recorded, because the 0xA0 reply was there at once.
    EXPECT_EQ(clock.pauses, (std::vector<int>{1000}));
}

TEST_F(BoardFaultModesTest, ReadsThatGetNothingWaitTheirTimeOutOnTheClockWhenTold) {
    struct Case {
        const char* name;
        bool waitOut;
        std::function<void(BoardHarness&)> exchange;
        std::vector<int> pauses;
    };
    // Pauses expected: 100 ms for a poll that finds nothing, 1000 ms for a reply read that gets
    // nothing, none when the reply is waiting, one 100 ms for the empty poll that ends a series,
    // and none when not told to wait.
    const Case cases[] = {
        {"poll with nothing waiting",
         true,
         [](BoardHarness& h) {
             h.link.FindTarget();
             h.link.PollReply();
         },
         {100}},
        {"lost reply",
         true,
         [](BoardHarness& h) {
             h.board.LoseReplies();
             h.link.SendCommand(CmdReadRam, 0x42);
             h.link.ReadReply();
         },
         {1000}},
        {"reply there",
         true,
         [](BoardHarness& h) {
             h.link.SendCommand(CmdReadRam, 0x42);
             h.link.ReadReply();
         },
         {}},
        {"end of a poll series",
         true,
         [](BoardHarness& h) {
             h.link.SendCommand(CmdStop);
             h.link.SendCommand(CmdPoll);
             CodesUntilSilence(h.link, 16);
         },
         {100}},
        {"not told",
         false,
         [](BoardHarness& h) {
             h.link.FindTarget();
             h.link.PollReply();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardHarness harness;
        RecordingClock clock;
        harness.board.SetClock(&clock);
        harness.board.WaitOutTimeouts(c.waitOut);
        c.exchange(harness);
        EXPECT_EQ(clock.pauses, c.pauses);
    }
}

TEST_F(BoardFaultModesTest, TheBoardUnplugsItselfAfterTheGivenNumberOfCommands) {
    board.UnplugAfterCommands(3);
    for (std::uint8_t a = 0; a < 3; ++a) {
        // Block a starts at ROM address 4 * a. The first two replies get (4 * a) XOR 5, for
        // example 4 XOR 5 = 1 for a = 1; the third reply is lost to the unplug.
        link.SendCommand(CmdWriteRomQuick, static_cast<std::uint8_t>(4 * a), 0, 1, 2, 3, 5);
        link.ReadReply();
        EXPECT_EQ(link.ReplyBuffer()[1], a < 2 ? (4 * a) ^ 5 : 0) << "block " << int{a};
    }
    EXPECT_EQ(board.State(), BoardState::Unplugged);
    EXPECT_FALSE(link.DeviceFound());
    EXPECT_TRUE(harness.backend.EnumerateInterfaces().empty());
    // The third block was stored before the unplug, and its bytes survive the replug: ROM 9 reads
    // 0x02 below.
    EXPECT_EQ(board.Memory().Rom(8), 0x01) << "the last command was carried out, its reply lost";

    board.PlugIn();
    link.SendCommand(CmdReadRom, 9, 0);
    ASSERT_TRUE(link.PollReply());
    EXPECT_EQ(link.ReplyBuffer()[1], 0x02);
    link.SendCommand(CmdReadRom, 12, 0);
    // The count is used up, so this command is answered normally.
    EXPECT_TRUE(link.PollReply()) << "no further unplug planned";
}

TEST_F(BoardFaultModesTest, UnplugAfterNoCommandsUnplugsAtOnce) {
    // A count of zero unplugs on the spot, without waiting for a command.
    board.UnplugAfterCommands(0);
    EXPECT_EQ(board.State(), BoardState::Unplugged);
}

} // namespace
} // namespace voklink::testing
