// The simulated board against reports and programs nobody should send: malformed command
// reports, reads into odd buffers, random code, code across the end of ROM. It keeps
// answering and stays within its memory.
#include "BoardHarness.h"
#include "analysis/MemoryAnalysis.h"

#include <random>

namespace voklink::testing {
namespace {

// The memory window's text box.
struct TextBox final : AnalyseWindow {
    // Holds what the memory window writes: SetOutputText replaces the text and AppendOutput adds
    // to it.
    std::string at;
    void SetOutputText(const std::string& text) override { at = text; }
    void AppendOutput(const std::string& text) override { at += text; }
};

TEST(BoardRobustnessTest, MalformedReportsAndOddBuffersLeaveTheBoardAnswering) {
    SimulatedBoard board;
    SimulatedBoardBackend backend{board};
    auto device = backend.Open(SimulatedBoardBackend::kDevicePath);
    ASSERT_NE(device, nullptr);
    // A fixed seed makes the 20000 rounds the same on every run.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    // Lengths from 0 to 14 make reports and read buffers that are empty, shorter than the 9-byte
    // report, or longer than it.
    std::uniform_int_distribution<int> length(0, 14);
    const std::uint8_t codes[] = {CmdStop,          CmdRun,     CmdStep,  CmdWriteRam, CmdReadRam,
                                  CmdWriteRom,      CmdReadRom, CmdReset, CmdFetch,    CmdPoll,
                                  CmdWriteRomQuick, 0x03,       0xFF};
    for (int round = 0; round < 20000; ++round) {
        std::vector<std::uint8_t> report(static_cast<std::size_t>(length(random)));
        for (auto& value : report)
            value = static_cast<std::uint8_t>(byte(random));
        // On even rounds with room for a command byte, the code cycles through every listed code,
        // unknown ones included, so each command meets random arguments; odd rounds keep a random
        // byte.
        if (report.size() > 1 && round % 2 == 0)
            report[1] = codes[static_cast<std::size_t>(round / 2) % std::size(codes)];
        device->Write(report);
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(length(random)));
        const HidReadResult result = device->Read(buffer, 0);
        // No read may claim more bytes than its buffer holds, and the event queue may never grow
        // past its capacity.
        EXPECT_LE(result.length, buffer.size());
        ASSERT_LE(board.PendingEvents(), EventQueue::kCapacity);
    }

    const std::uint8_t reset[9] = {0, CmdReset};
    device->Write(reset);
    // Replies leave oldest first, so draining all but one leaves the reset's reply, which was
    // queued last.
    while (board.PendingReplies() > 1) {
        std::array<std::uint8_t, 9> skipped{};
        device->Read(skipped, 0);
    }
    std::array<std::uint8_t, 9> ready{};
    ASSERT_EQ(device->Read(ready, 0).status, HidReadStatus::Data);
    EXPECT_EQ(ready[1], 0x81) << "still answering";
}

TEST(BoardRobustnessTest, RandomCodeRunsStepsAndStopsWithoutLeavingItsMemory) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        BoardHarness harness;
        MemoryAnalysis memoryWindow{harness.link, harness.assembler, harness.debugger,
                                    harness.dialogs, harness.clock};
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> byte(0, 255);
        // The whole ROM gets random bytes, so steps and runs can meet any opcode at any address.
        std::vector<std::uint8_t> code(kBoardRomSize);
        for (auto& value : code)
            value = static_cast<std::uint8_t>(byte(random));
        harness.board.LoadRom(code);
        ASSERT_TRUE(harness.debugger.ResetTarget());
        ASSERT_TRUE(harness.debugger.PrepareStart());
        for (int step = 0; step < 5; ++step) {
            harness.debugger.StepProgram();
            harness.TickUntilQuiet(4);
        }
        harness.debugger.RunProgram();
        for (int tick = 0; tick < 200; ++tick)
            harness.Tick();
        // The stop goes through the memory window's button, and ticking until quiet then collects
        // its dump, so no event is left pending.
        memoryWindow.StopClick();
        harness.TickUntilQuiet();
        EXPECT_NE(harness.board.State(), BoardState::Running) << seed;
        EXPECT_EQ(harness.board.PendingEvents(), 0u) << seed;
    }
}

TEST(BoardRobustnessTest, CodeRunsAcrossTheEndOfRomIntoItsStart) {
    BoardHarness harness;
    // inc B5 is 40 05: its first byte in the last ROM cell, its second in the first.
    harness.LoadText(SourceFromLines({"db 5", "org 2047", "db 0x40", "END"}));
    // The debugger's PC change takes its value from the dialog input queued here, which moves the
    // PC to the last ROM cell.
    harness.dialogs.inputs = {"2047"};
    harness.debugger.ChangeRegister("PC");
    harness.TickUntilQuiet();
    harness.debugger.StepProgram();
    harness.TickUntilQuiet();
    // RamImage and StatusBytes are the debugger's copies from the step's dump: byte 5 went from 0
    // to 1, and the status bytes 00 01 match 2047 + 2 wrapping past the 2048-byte ROM to 1.
    EXPECT_EQ(harness.debugger.RamImage[5], 1);
    EXPECT_EQ(harness.debugger.StatusBytes[0], 0);
    EXPECT_EQ(harness.debugger.StatusBytes[1], 1);

    // A program without an end runs through the empty ROM (mov B0, 0 again and again) and
    // round to its start.
    BoardHarness endless;
    // The board has no clock here, so each of the 100 ticks executes a fixed slice; B7 at 3 or
    // more means inc B7 ran at least three times.
    endless.Load({"inc B7", "END"});
    endless.debugger.RunProgram();
    for (int tick = 0; tick < 100; ++tick)
        endless.Tick();
    EXPECT_EQ(endless.board.State(), BoardState::Running);
    EXPECT_GE(endless.board.Memory().ByteRegister(7), 3) << "came round to the start";
}

TEST(BoardRobustnessTest, ACommandWhileHaltedOrUnpluggedChangesNothingElse) {
    BoardHarness harness;
    MemoryAnalysis memoryWindow{harness.link, harness.assembler, harness.debugger, harness.dialogs,
                                harness.clock};
    TextBox box;
    memoryWindow.AttachWindow(&box);
    harness.Load({"inc B1", "END"});
    // Load leaves the board halted, so the polls from these ticks must not execute inc B1.
    for (int tick = 0; tick < 50; ++tick)
        EXPECT_TRUE(harness.Tick().empty());
    EXPECT_EQ(harness.board.Memory().ByteRegister(1), 0) << "halted: polls execute nothing";

    harness.board.Unplug();
    // With the board unplugged, run brings no events, and the memory window's RAM read shows 00 as
    // its first byte.
    harness.debugger.RunProgram();
    EXPECT_TRUE(harness.Tick().empty());
    memoryWindow.ReadRamClick();
    EXPECT_EQ(box.at.substr(0, 13), "read ram\r\n00 ");
    EXPECT_FALSE(harness.link.DeviceFound());
    harness.board.PlugIn();
    EXPECT_TRUE(harness.debugger.ResetTarget());
    EXPECT_EQ(harness.board.Memory().Rom(0), 0x40) << "the ROM kept the program";
}

TEST(BoardRobustnessTest, RepliesNobodyReadsKeepOnlyTheNewest4096) {
    SimulatedBoard board;
    SimulatedBoardBackend backend{board};
    auto device = backend.Open(SimulatedBoardBackend::kDevicePath);
    ASSERT_NE(device, nullptr);
    // 5000 writes of RAM[0], the i-th storing i % 256, each answered with the byte stored.
    for (int i = 0; i < 5000; ++i) {
        const std::uint8_t write[9] = {0, CmdWriteRam, 0, 0, static_cast<std::uint8_t>(i % 256)};
        device->Write(write);
    }
    // The queue keeps 4096 replies and drops the oldest: 5000 - 4096 = 904 are gone, so the oldest
    // left is write 904, whose byte is 904 % 256 = 136 = 0x88.
    EXPECT_EQ(board.PendingReplies(), 4096u);
    std::array<std::uint8_t, 9> oldest{};
    ASSERT_EQ(device->Read(oldest, 0).status, HidReadStatus::Data);
    EXPECT_EQ(oldest[1], 0x88) << "the reply of write 904 is the oldest kept";
}

} // namespace
} // namespace voklink::testing
