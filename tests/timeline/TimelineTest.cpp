// The record of dumps (bounded, read in parts) and its VCD text; the debugger's recording of a
// running program on the simulated board.
#include "assembler/Assembler.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "debugger/Debugger.h"
#include "debugger/ProgramDriver.h"
#include "debugger/RunRoad.h"
#include "debugger/SilentRunWindow.h"
#include "link/TargetLink.h"
#include "platform/Clock.h"
#include "support/RecordingDialogs.h"
#include "timeline/DumpRecord.h"
#include "timeline/Vcd.h"
#include "timeline/VcdTraces.h"

#include <gtest/gtest.h>

namespace voklink {
namespace {

DumpSample Sample(std::int64_t time, std::uint32_t levels, std::uint32_t marks = 0,
                  std::uint8_t b5 = 0) {
    DumpSample sample;
    sample.TimeMicroseconds = time;
    sample.Levels = levels;
    sample.Marks = marks;
    sample.Registers[5] = b5;
    return sample;
}

TEST(DumpRecord, KeepsTheNewestSamplesAndHandsOutWhatIsNew) {
    DumpRecord record(3);
    std::uint64_t next = 0;
    for (int k = 0; k < 2; ++k)
        record.Add(Sample(std::int64_t{k} * 100, 0));
    EXPECT_EQ(record.SamplesFrom(next).size(), 2u);
    EXPECT_EQ(next, 2u);
    EXPECT_TRUE(record.SamplesFrom(next).empty());
    for (int k = 2; k < 6; ++k)
        record.Add(Sample(std::int64_t{k} * 100, 0));
    // Three kept: 300, 400, 500. The reader had seen up to 2; 2 is gone, 3.. are new.
    const auto newer = record.SamplesFrom(next);
    ASSERT_EQ(newer.size(), 3u);
    EXPECT_EQ(newer.front().TimeMicroseconds, 300);
    EXPECT_EQ(next, 6u);
    EXPECT_EQ(record.Added(), 6u);
    // Once samples are dropped, markers older than the oldest kept go with them.
    record.Mark({RunMarker::Kind::Step, 100});
    record.Mark({RunMarker::Kind::Break, 550});
    record.Add(Sample(600, 0));
    ASSERT_EQ(record.Markers().size(), 1u);
    EXPECT_EQ(record.Markers().front().What, RunMarker::Kind::Break);
    record.Clear();
    EXPECT_TRUE(record.Samples().empty());
    EXPECT_EQ(record.Added(), 0u);
}

TEST(Vcd, WritesTheHeaderTheFirstValuesAndEachChange) {
    const std::vector<DumpSample> samples = {
        Sample(1000, 0b01, 0, 7), Sample(101000, 0b00, 0b01, 7), // pin 0 fell
        Sample(201000, 0b00, 0b10, 8), // pin 1 pulsed between the dumps; B5 changed
        Sample(201001, 0b10, 0b10, 8), // pin 1 rose, too close for a pulse before it
    };
    const std::vector<VcdTrace> traces = {
        {VcdTrace::Kind::Pin, 0, "LED"},
        {VcdTrace::Kind::Pin, 1, "clock"},
        {VcdTrace::Kind::ByteRegister, 5, "counter"},
        {VcdTrace::Kind::WordRegister, 2, "W2"}}; // B4 its high byte, B5 its low
    EXPECT_EQ(VcdText(samples, traces, {"2026-12-14 12:00:00", "Voklink 0.1"}),
              "$date\n   2026-12-14 12:00:00\n$end\n$version\n   Voklink 0.1\n$end\n"
              "$timescale 1us $end\n$scope module board $end\n"
              "$var wire 1 ! LED $end\n$var wire 1 \" clock $end\n"
              "$var wire 8 # counter $end\n$var wire 16 $ W2 $end\n"
              "$upscope $end\n$enddefinitions $end\n"
              "#0\n$dumpvars\n1!\n0\"\nb00000111 #\nb0000000000000111 $\n$end\n"
              "#100000\n0!\n"
              "#150000\n1\"\n"
              "#200000\n0\"\nb00001000 #\nb0000000000001000 $\n"
              "#200001\n1\"\n");
}

TEST(VcdTraces, NamedPinsAndRegistersOrEveryPin) {
    testing::RecordingDialogs dialogs;
    Assembler assembler(dialogs);
    const auto named = assembler.Assemble("DEFINE LED PIN3\r\nDEFINE count B5\r\n"
                                          "DEFINE sum W8\r\n  toggle LED\r\nEND\r\n");
    ASSERT_TRUE(named->Assembled());
    const auto traces = VcdTracesFor(*named, VcdContent::PinsAndRegisters);
    ASSERT_EQ(traces.size(), 3u);
    EXPECT_EQ(traces[0].Name, "LED");
    EXPECT_EQ(traces[0].Number, 3);
    EXPECT_EQ(traces[1].What, VcdTrace::Kind::ByteRegister);
    EXPECT_EQ(traces[2].What, VcdTrace::Kind::WordRegister);
    EXPECT_EQ(VcdTracesFor(*named, VcdContent::PinsOnly).size(), 1u);
    const auto plain = assembler.Assemble("  toggle 3\r\nEND\r\n");
    const auto all = VcdTracesFor(*plain, VcdContent::PinsOnly);
    ASSERT_EQ(all.size(), 32u);
    EXPECT_EQ(all[31].Name, "pin31");
    EXPECT_EQ(VcdName("a b\xE9"), "a_b_");
}

// The simulated board on the Run road with no window to draw, each dump recorded with the
// board's own time.
struct RecordedBoard {
    SimulatedBoard board;
    SimulatedBoardBackend backend{board};
    TargetLink link{backend};
    testing::RecordingDialogs dialogs;
    VirtualClock clock;
    Assembler assembler{dialogs};
    Debugger debugger{link, assembler, dialogs, clock};
    SilentRunWindow window;
    std::shared_ptr<const AssemblyResult> program;

    void Start(const std::string& source) {
        program = assembler.Assemble(source);
        ASSERT_TRUE(program->Assembled()) << source;
        RunRoad road(assembler, debugger, dialogs);
        ASSERT_EQ(road.RunAssembled(program, window), RunOutcome::Shown);
        debugger.RecordTime = [this] { return board.TimeMicroseconds(); };
    }
};

// blink on the simulated board through the debugger: every dump is recorded with the board's
// own time, and the LED changes every half second of it.
TEST(DumpRecording, ADebuggerRecordsEachDumpAndItsMarkers) {
    RecordedBoard rig;
    ASSERT_NO_FATAL_FAILURE(
        rig.Start("DEFINE LED PIN0\r\nDEFINE blinks B2\r\n  clr blinks\r\nloop: toggle LED\r\n"
                  "  inc blinks\r\n  pause 500\r\n  jmp loop\r\nEND\r\n"));
    SimulatedBoard& board = rig.board;
    Debugger& debugger = rig.debugger;
    ProgramDriver driver(debugger);
    driver.Step();
    driver.Run([&board] { return board.InstructionsExecuted() >= 20; });
    const auto samples = debugger.Record.Samples();
    ASSERT_GE(samples.size(), 4u);
    // The step's dump: LED still low. Then the LED goes high and low, a dump after each pause.
    EXPECT_EQ(samples[0].Levels & 1U, 0U);
    int changes = 0;
    for (std::size_t k = 1; k < samples.size(); ++k) {
        if ((samples[k].Levels ^ samples[k - 1].Levels) & 1U) {
            ++changes;
            EXPECT_EQ(samples[k].Marks & 1U, 1U);
        }
    }
    EXPECT_GE(changes, 3);
    const auto markers = debugger.Record.Markers();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].What, RunMarker::Kind::Step);
    EXPECT_EQ(markers[1].What, RunMarker::Kind::Stop);
    // A new start forgets the earlier program's record.
    RunRoad road(rig.assembler, debugger, rig.dialogs);
    ASSERT_EQ(road.RunAssembled(rig.program, rig.window), RunOutcome::Shown);
    EXPECT_TRUE(debugger.Record.Samples().empty());
}

// Small programs on the simulated board, recorded through the debugger and written as VCD: the
// changes a reader sees, after the header.
TEST(DumpRecording, ProgramsOnTheBoardGiveTheirTraces) {
    const struct {
        const char* program;
        std::uint64_t instructions;
        const char* changes;
    } table[] = {
        // The LED toggles every half second of board time, with the loop's own instructions.
        {"DEFINE LED PIN0\r\nloop: toggle LED\r\n  pause 500\r\n  jmp loop\r\nEND\r\n", 12,
         "#0\n$dumpvars\n1!\n$end\n#500750\n0!\n#1001500\n1!\n#1502250\n0!\n"},
        // Two pins in turn.
        {"DEFINE red PIN1\r\nDEFINE green PIN2\r\nloop: high red\r\n  pause 100\r\n"
         "  high green\r\n  pause 100\r\n  low red\r\n  pause 100\r\n  low green\r\n"
         "  pause 100\r\n  jmp loop\r\nEND\r\n",
         14, "#0\n$dumpvars\n1!\n0\"\n$end\n#100500\n1\"\n#201000\n0!\n#301500\n0\"\n"},
        // A pulse ends at the level it began: only its mark tells, drawn halfway between dumps.
        {"DEFINE beep PIN3\r\nloop: pause 100\r\n  pulsout beep, W1\r\n  jmp loop\r\nEND\r\n", 12,
         "#0\n$dumpvars\n0!\n$end\n#50375\n1!\n#100750\n0!\n"},
    };
    for (const auto& row : table) {
        RecordedBoard rig;
        ASSERT_NO_FATAL_FAILURE(rig.Start(row.program));
        SimulatedBoard& board = rig.board;
        Debugger& debugger = rig.debugger;
        board.LimitInstructions(row.instructions);
        ProgramDriver driver(debugger);
        driver.Run([&] { return board.InstructionsExecuted() >= row.instructions; });
        const std::string vcd =
            VcdText(debugger.Record.Samples(), VcdTracesFor(*rig.program, VcdContent::PinsOnly),
                    {"d", "v"});
        // The first changes; where the instruction limit cuts the run is not the point here.
        const std::string expected = row.changes;
        EXPECT_EQ(vcd.substr(vcd.find("#0\n"), expected.size()), expected) << row.program << vcd;
    }
}

} // namespace
} // namespace voklink
