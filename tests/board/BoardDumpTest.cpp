// Dumps, steps, breaks and running slices as the debugger's monitor loop receives them.
#include "BoardHarness.h"

namespace voklink::testing {
namespace {

// board refers into harness, so harness must be declared first.
class BoardDumpTest : public ::testing::Test {
  protected:
    BoardHarness harness;
    SimulatedBoard& board = harness.board;
};

TEST_F(BoardDumpTest, AStepDumpsRamStatusAndPortsInThatOrder) {
    harness.Load({"high 13", "high 20", "END"});
    // Distinct RAM contents, written as the memory window does.
    for (int address = 0xA0; address <= 0xFF; ++address) {
        harness.link.SendCommand(CmdWriteRam, static_cast<std::uint8_t>(address), 0,
                                 static_cast<std::uint8_t>(address ^ 0x33));
        harness.link.ReadReply();
    }
    // These two bytes reappear in the status event checked below, where 0x09 shows up in byte 5.
    harness.link.SendCommand(CmdWriteRam, 0x43, 0, kCarryFlag | kZeroFlag);
    harness.link.ReadReply();
    harness.link.SendCommand(CmdWriteRam, 0x44, 0, 0x09);
    harness.link.ReadReply();

    const auto events = harness.Step();
    ASSERT_EQ(events.size(), kDumpEventCount);
    // Each RAM event carries code 0x80 + offset and the seven RAM bytes from 0xA0 + offset. The
    // RAM events come first in the dump, followed by status, port levels and port marks.
    for (std::size_t i = 0; i < kDumpRamOffsets.size(); ++i) {
        const int offset = kDumpRamOffsets[i];
        BoardReport expected{static_cast<std::uint8_t>(0x80 + offset)};
        for (int j = 0; j < 7; ++j)
            expected[1 + j] = static_cast<std::uint8_t>((0xA0 + offset + j) ^ 0x33);
        EXPECT_EQ(events[i], expected) << "RAM event " << i;
    }
    EXPECT_EQ(events[0][0], 0x80);
    EXPECT_EQ(events[11][0], 0xCD);
    EXPECT_EQ(events[12], (BoardReport{EventStatus, 0x00, 0x02, 0xE0, 0x05, 0x09, 0x00, 0x00}));
    EXPECT_EQ(events[13], (BoardReport{EventPortLevels, 0x04, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00}))
        << "pin 13 on port 2 bit 5, mirrored on port 0 bit 2";
    EXPECT_EQ(events[14], (BoardReport{EventPortMarks, 0x04, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00}));

    const auto next = harness.Step();
    ASSERT_EQ(next.size(), kDumpEventCount);
    // The second step runs "high 20", which adds 0x10 to byte 4 of the levels.
    EXPECT_EQ(next[13], (BoardReport{EventPortLevels, 0x04, 0x00, 0x20, 0x10, 0x00, 0x00, 0x00}));
    EXPECT_EQ(next[14], (BoardReport{EventPortMarks, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00}))
        << "only the pin changed since the last dump";
}

// "break" gives a break event plus a full dump, one event more than the 15 a tick reads, so one
// event waits for the next tick.
TEST_F(BoardDumpTest, ATickReadsAtMostFifteenAndTheRestWaits) {
    harness.Load({"break", "END"});
    harness.debugger.RunProgram();
    const auto first = harness.Tick();
    ASSERT_EQ(first.size(), 15u);
    EXPECT_EQ(first[0][0], EventBreak);
    EXPECT_EQ(board.PendingEvents(), 1u);
    const auto second = harness.Tick();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0][0], EventPortMarks);
    EXPECT_TRUE(harness.Tick().empty());
}

TEST_F(BoardDumpTest, TheStepAnsweringABreakExecutesNothing) {
    harness.Load({"break", "mov B1, 1", "mov B1, 2", "END"});
    const auto events = harness.RunToStop();
    EXPECT_EQ(EventsWithCode(events, EventBreak).size(), 1u);
    EXPECT_EQ(EventsWithCode(events, EventPortMarks).size(), 1u) << "one dump for the break";
    EXPECT_EQ(board.State(), BoardState::Halted);
    // The break halts with the counter at 1, just past it, and neither mov has run.
    EXPECT_EQ(board.Memory().ProgramCounter(), 1);
    EXPECT_EQ(board.Memory().ByteRegister(1), 0);

    harness.Step();
    EXPECT_EQ(board.Memory().ByteRegister(1), 1) << "the user's next step executes";
    // One step runs "mov B1, 1" and moves the counter from 1 to 4.
    EXPECT_EQ(board.Memory().ProgramCounter(), 4);
}

TEST_F(BoardDumpTest, SteppingOntoABreakDumpsOnce) {
    harness.Load({"break", "END"});
    auto events = harness.Step();
    EXPECT_EQ(board.State(), BoardState::Halted) << "the break answered within the tick";
    const auto rest = harness.Tick();
    events.insert(events.end(), rest.begin(), rest.end());
    // The events from Step and from the tick after it together make the break event plus one dump.
    ASSERT_EQ(events.size(), kDumpEventCount + 1);
    EXPECT_EQ(events[0][0], EventBreak);
    EXPECT_EQ(events.back()[0], EventPortMarks);
    EXPECT_TRUE(harness.Tick().empty()) << "the answering step executes nothing, dumps nothing";
    EXPECT_EQ(board.Memory().ProgramCounter(), 1);
}

TEST_F(BoardDumpTest, RunningReportsEveryEventInOrderWithABoundedBacklog) {
    harness.Load({"clr B1", "loop: debug B1", "inc B1", "jmp loop", "END"});
    harness.debugger.RunProgram();
    int expected = 0;
    int dumps = 0;
    // Every event of the 40 ticks is either a count or part of a dump. Counts arrive in byte 2 in
    // order from 0, with none skipped, and the backlog stays within two polls' worth.
    for (int tick = 0; tick < 40; ++tick) {
        const auto events = harness.Tick();
        EXPECT_EQ(events.size(), 15u) << "every tick is filled";
        for (const auto& event : events) {
            if (event[0] == EventPortMarks)
                ++dumps;
            if (event[0] != EventByteOut)
                continue;
            EXPECT_EQ(event[2], static_cast<std::uint8_t>(expected++));
        }
        EXPECT_LE(board.PendingEvents(), 2 * SimulatedBoard::kEventsPerPoll);
    }
    // 40 ticks of 15 events make 600; with four dumps of 15, 540 of them are counts.
    EXPECT_EQ(expected + 15 * dumps, 40 * 15) << "only counts and dumps";
    // A tick runs 45 instructions (11.25 ms) until 15 counts wait: a dump every ninth tick,
    // read in the tick after it.
    EXPECT_EQ(dumps, 4) << "a dump every 100 ms of board time";
    EXPECT_EQ(board.State(), BoardState::Running);
}

TEST_F(BoardDumpTest, APauseEndsTheSliceOfAPoll) {
    harness.Load({"loop: toggle 0", "pause 100", "jmp loop", "END"});
    harness.debugger.RunProgram();
    // Each tick runs one slice that ends at the pause, so pin 0 toggles once per tick and three
    // ticks add 300 ms.
    for (int tick = 1; tick <= 3; ++tick) {
        harness.Tick();
        EXPECT_EQ(board.Ports().Level(0), tick % 2 == 1) << tick;
    }
    EXPECT_EQ(board.PeripheralState().elapsedMilliseconds, 300u);
}

TEST_F(BoardDumpTest, StepWhileRunningStopsAfterOneMoreInstruction) {
    harness.Load({"loop: inc B1", "jmp loop", "END"});
    harness.debugger.RunProgram();
    harness.Tick();
    const std::uint8_t counted = board.Memory().ByteRegister(1);
    const auto events = harness.Step();
    EXPECT_EQ(events.size(), kDumpEventCount);
    EXPECT_EQ(board.State(), BoardState::Halted);
    // B1 may have grown by at most one instruction after the read.
    EXPECT_LE(board.Memory().ByteRegister(1), counted + 1);
    EXPECT_TRUE(harness.Tick().empty()) << "halted: nothing more";
}

TEST_F(BoardDumpTest, StopHaltsAndDumps) {
    harness.Load({"loop: inc B1", "jmp loop", "END"});
    harness.debugger.RunProgram();
    harness.Tick();
    // Stop halts at once; the dump it queues is read by the next tick.
    harness.link.SendCommand(CmdStop);
    EXPECT_EQ(board.State(), BoardState::Halted);
    const auto events = harness.Tick();
    ASSERT_EQ(events.size(), kDumpEventCount);
    // Byte 2 of the first RAM event is RAM 0xA1, where B1 is held.
    EXPECT_EQ(events[0][2], board.Memory().ByteRegister(1));
}

// Two separate boards running the same program, "random" included, must produce identical event
// streams.
TEST_F(BoardDumpTest, TheSameProgramGivesTheSameEvents) {
    const std::vector<std::string> program = {"loop: random B1", "debug B1", "toggle 3",
                                              "decjnz B2, loop", "break",    "END"};
    BoardHarness other;
    harness.Load(program);
    other.Load(program);
    EXPECT_EQ(harness.RunToStop(), other.RunToStop());
}

} // namespace
} // namespace voklink::testing
