// The time the simulated board keeps: with a clock a running program executes 4000
// instructions a second and pause / delay wait on that time; without one it executes a
// fixed slice per poll, as fast as the host polls.
#include "BoardHarness.h"
#include "support/RecordingClock.h"

namespace voklink::testing {
namespace {

const std::vector<std::string> kQuietLoop = {"loop: inc W1", "jmp loop", "END"};
const std::vector<std::string> kChattyLoop = {"loop: debug B1", "jmp loop", "END"};

class BoardTimeTest : public ::testing::Test {
  protected:
    BoardHarness harness;
    SimulatedBoard& board = harness.board;
    TargetLink& link = harness.link;
    RecordingClock clock;

    void Run() {
        link.SendCommand(CmdRun);
        link.ReadReply();
    }

    // Advances the clock, then one tick of the host; the instructions the poll executed.
    std::uint64_t TickAfter(std::int64_t milliseconds) {
        clock.Advance(milliseconds);
        const std::uint64_t before = board.InstructionsExecuted();
        harness.Tick();
        return board.InstructionsExecuted() - before;
    }
};

TEST(BoardTime, EachPollExecutesWhatTheTimeSinceTheSliceBeforeAllows) {
    struct Case {
        const char* name;
        bool clocked;
        std::vector<std::int64_t> advances; // clock time before each poll
        std::vector<std::uint64_t> executed;
    };
    const Case cases[] = {
        {"no clock: a fixed slice per poll", false, {0, 5000, 1}, {400, 400, 400}},
        {"no time passed", true, {0, 0}, {0, 0}},
        {"a quarter of a millisecond each", true, {1, 1, 1}, {4, 4, 4}},
        {"ten milliseconds", true, {10}, {40}},
        {"25 ms, then 250 ms", true, {25, 250}, {100, 1000}},
        {"a late poll catches up 250 ms at most", true, {10000, 10}, {1000, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardHarness harness;
        RecordingClock clock;
        if (c.clocked)
            harness.board.SetClock(&clock);
        harness.Load(kQuietLoop);
        harness.link.SendCommand(CmdRun);
        harness.link.ReadReply();
        std::vector<std::uint64_t> executed;
        for (const std::int64_t advance : c.advances) {
            clock.Advance(advance);
            const std::uint64_t before = harness.board.InstructionsExecuted();
            harness.Tick();
            executed.push_back(harness.board.InstructionsExecuted() - before);
        }
        EXPECT_EQ(executed, c.executed);
    }
}

// blink.vok: clr, then toggle / inc / pause 500 / jmp. Each instruction takes 0.25 ms, so
// blink k (inc done) lands at 0.75 ms + (k - 1) × 501 ms.
TEST_F(BoardTimeTest, BlinkTogglesOncePerHalfSecondOfClockTimeNotOncePerPoll) {
    board.SetClock(&clock);
    harness.LoadText(ReadExample("blink.vok"));
    Run();
    std::vector<int> blinks;
    for (int poll = 1; poll <= 30; ++poll) {
        TickAfter(100);
        blinks.push_back(board.Memory().ByteRegister(2));
    }
    EXPECT_EQ(blinks, (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3,
                                        4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6}));
    EXPECT_FALSE(board.Ports().Level(0)) << "six toggles";
    EXPECT_EQ(board.PeripheralState().elapsedMilliseconds, 3000u) << "six pauses counted";
}

TEST(BoardTime, HowOftenTheHostPollsDoesNotChangeHowFastBlinkBlinks) {
    for (const int interval : {1, 30, 250}) {
        SCOPED_TRACE(interval);
        BoardHarness harness;
        RecordingClock clock;
        harness.board.SetClock(&clock);
        harness.LoadText(ReadExample("blink.vok"));
        harness.link.SendCommand(CmdRun);
        harness.link.ReadReply();
        for (int elapsed = 0; elapsed < 3000; elapsed += interval) {
            clock.Advance(interval);
            harness.Tick();
        }
        EXPECT_EQ(harness.board.Memory().ByteRegister(2), 6);
        EXPECT_EQ(harness.board.InstructionsExecuted(), 1u + 6 * 4 - 1) << "the last jmp waits";
    }
}

TEST_F(BoardTimeTest, AProgramWhoseEventsWaitForTheHostLosesThatTime) {
    board.SetClock(&clock);
    harness.Load(kChattyLoop);
    Run();
    EXPECT_EQ(TickAfter(1000), 29u) << "15 outputs fill what the host reads in a tick";
    EXPECT_EQ(TickAfter(0), 0u) << "no catching up on the time spent waiting";
    EXPECT_EQ(TickAfter(5), 20u);
}

TEST(BoardTime, AStepOverAPauseDumpsOnlyWhenThePauseIsOver) {
    for (const bool clocked : {false, true}) {
        SCOPED_TRACE(clocked);
        BoardHarness harness;
        RecordingClock clock;
        if (clocked)
            harness.board.SetClock(&clock);
        harness.LoadText(ReadExample("blink.vok"));
        for (int i = 0; i < 3; ++i)
            harness.Step(); // clr, toggle, inc
        const auto paused = harness.Step();
        if (clocked) {
            EXPECT_TRUE(paused.empty());
            EXPECT_EQ(harness.board.State(), BoardState::Stepping);
            clock.Advance(499);
            EXPECT_TRUE(harness.Tick().empty());
            clock.Advance(1);
            EXPECT_EQ(harness.Tick().size(), kDumpEventCount);
        } else {
            EXPECT_EQ(paused.size(), kDumpEventCount) << "without a clock at once";
        }
        EXPECT_EQ(harness.board.State(), BoardState::Halted);
        EXPECT_EQ(harness.Step().size(), kDumpEventCount) << "jmp: no wait";
        EXPECT_EQ(harness.board.InstructionsExecuted(), 5u);
    }
}

TEST_F(BoardTimeTest, AStopEndsALastingPauseAndARunKeepsIt) {
    board.SetClock(&clock);
    harness.LoadText(ReadExample("blink.vok"));
    for (int i = 0; i < 4; ++i)
        harness.Step(); // clr, toggle, inc, pause 500 (still lasting)
    Run();
    EXPECT_EQ(TickAfter(400), 0u) << "the stepped pause goes on when run";
    EXPECT_EQ(TickAfter(101), 4u) << "jmp, toggle, inc and the next pause";

    link.SendCommand(CmdStop);
    harness.Tick();
    EXPECT_EQ(harness.Step().size(), kDumpEventCount) << "the stop ended the pause";
}

// A running program's state is dumped once 100 ms of board time have passed since the dump
// before: with a clock, its time; without one, 0.25 ms per instruction plus the pauses.
TEST(BoardDumpInterval, ARunningProgramIsDumpedEvery100MsOfBoardTime) {
    struct Case {
        const char* name;
        bool clocked;
        std::vector<std::string> program;
        std::vector<std::int64_t> advances; // clock time before each poll
        std::vector<int> dumpedAt;          // the polls (1, 2, ...) that brought a dump
        bool dumpEveryPoll = false;         // the fault of a board that does not pace its dumps
    };
    const std::vector<std::string> pausing = {"loop: pause 30", "jmp loop", "END"};
    const Case cases[] = {
        {"clock, polled every 3 ms", true, kQuietLoop, std::vector<std::int64_t>(70, 3), {34, 68}},
        {"clock, polled every 60 ms", true, kQuietLoop, {60, 60, 60, 60}, {2, 4}},
        {"no clock: a poll is 400 instructions, 100 ms", false, kQuietLoop, {0, 0, 0}, {1, 2, 3}},
        {"no clock: pause 30 ends each slice after 30.5 ms",
         false,
         pausing,
         {0, 0, 0, 0, 0, 0, 0, 0},
         {4, 8}},
        {"a board that dumps at every poll", true, kQuietLoop, {3, 3, 3}, {1, 2, 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardHarness harness;
        RecordingClock clock;
        if (c.clocked)
            harness.board.SetClock(&clock);
        harness.board.DumpEveryPoll(c.dumpEveryPoll);
        harness.Load(c.program);
        harness.link.SendCommand(CmdRun);
        harness.link.ReadReply();
        std::vector<int> dumpedAt;
        for (std::size_t poll = 0; poll < c.advances.size(); ++poll) {
            clock.Advance(c.advances[poll]);
            const auto events = harness.Tick();
            if (!events.empty() && events.back()[0] == EventPortMarks)
                dumpedAt.push_back(static_cast<int>(poll + 1));
        }
        EXPECT_EQ(dumpedAt, c.dumpedAt);
    }
}

TEST(BoardDumpInterval, StepsAndStopsStillDumpAtOnce) {
    BoardHarness harness;
    RecordingClock clock;
    harness.board.SetClock(&clock);
    harness.Load(kQuietLoop);
    harness.link.SendCommand(CmdRun);
    harness.link.ReadReply();
    clock.Advance(3);
    EXPECT_TRUE(harness.Tick().empty()) << "3 ms: no dump yet";
    harness.link.SendCommand(CmdStop);
    EXPECT_EQ(harness.Tick().size(), kDumpEventCount);
    EXPECT_EQ(harness.Step().size(), kDumpEventCount);
}

// A tool's instruction budget: the board runs up to it exactly and then executes nothing,
// still running, until it is stopped.
TEST(BoardInstructionLimit, ARunningBoardStopsExecutingAtTheLimit) {
    for (const std::uint64_t limit : {1u, 65u, 400u, 401u}) {
        SCOPED_TRACE(limit);
        BoardHarness harness;
        harness.Load(kQuietLoop);
        harness.board.LimitInstructions(limit);
        harness.link.SendCommand(CmdRun);
        harness.link.ReadReply();
        for (int poll = 0; poll < 3; ++poll)
            harness.Tick();
        EXPECT_EQ(harness.board.InstructionsExecuted(), limit);
        EXPECT_EQ(harness.board.State(), BoardState::Running);
        // inc W1 counts every other instruction.
        EXPECT_EQ(harness.board.Memory().WordRegister(1), (limit + 1) / 2);
    }
}

} // namespace
} // namespace voklink::testing
