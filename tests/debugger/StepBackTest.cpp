// Step back on the simulated board: generated programs stepped forward and back (fixed seeds)
// with the RAM read through the memory window's road at every point; a write back that meets a
// lost reply, a late reply or an unplugged board; a RAM cell written through a computed
// address; a call and a return undone; what a run does to the history.
#include "WholeRamFixture.h"

#include "debugger/RunStateMachine.h"

#include <random>

namespace voklink::testing {
namespace {

// A program of random register moves, arithmetic, pushes and pops, calls, output lines and
// writes through computed addresses (writeram and poke), looping forever. The computed
// addresses lie outside the cells a dump carries, inside them, and in the stack.
std::vector<std::string> GeneratedProgram(std::uint32_t seed) {
    std::mt19937 random(seed);
    const auto pick = [&random](int count) {
        return static_cast<int>(std::uniform_int_distribution<int>(0, count - 1)(random));
    };
    constexpr std::array kAddresses = {0x00, 0x3F, 0x47, 0x50, 0x7F, 0x9F,
                                       0xA3, 0xB0, 0xE4, 0xF0, 0xFF};
    std::vector<std::string> lines;
    lines.emplace_back("start:  mov B0, " + std::to_string(pick(256)));
    const int length = 12 + pick(20);
    for (int k = 0; k < length; ++k) {
        const std::string r = "B" + std::to_string(pick(8));
        const std::string s = "B" + std::to_string(pick(8));
        const int address = kAddresses[static_cast<std::size_t>(pick(kAddresses.size()))];
        switch (pick(9)) {
        case 0:
            lines.push_back("        mov " + r + ", " + std::to_string(pick(256)));
            break;
        case 1:
            lines.push_back("        add " + r + ", " += s);
            break;
        case 2:
            lines.push_back("        inc W" + std::to_string(pick(4)));
            break;
        case 3:
            lines.push_back("        mov B20, " + std::to_string(address));
            lines.push_back("        writeram " + r + ", B20");
            break;
        case 4:
            lines.push_back("        mov W11, " + std::to_string(address * 256 + pick(256)));
            lines.push_back("        poke W11");
            break;
        case 5:
            lines.push_back("        push " + r);
            lines.push_back("        pop " + s);
            break;
        case 6:
            lines.push_back("        call subr");
            break;
        case 7:
            lines.push_back("        debug " + r);
            break;
        default:
            lines.push_back("        cmp " + r + ", " += s);
            break;
        }
    }
    lines.emplace_back("        jmp start");
    lines.emplace_back("subr:    push W3");
    lines.emplace_back("        inc B6");
    lines.emplace_back("        mov B21, 0x60");
    lines.emplace_back("        writeram B6, B21");
    lines.emplace_back("        pop W3");
    lines.emplace_back("        ret");
    lines.emplace_back("END");
    return lines;
}

class StepBackTest : public WholeRamTest {
  protected:
    void Step() {
        debugger.StepProgram();
        TickUntilQuiet();
    }
};

TEST_F(StepBackTest, GeneratedProgramsWalkBackThroughEveryStateTheyPassed) {
    for (const std::uint32_t seed : {1U, 7U, 42U, 1234U, 99991U}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Load(GeneratedProgram(seed));
        constexpr int kSteps = 60;
        std::vector<std::vector<int>> before;
        std::vector<std::int32_t> pcs;
        for (int n = 0; n < kSteps; ++n) {
            before.push_back(WholeRam());
            Step();
        }
        ASSERT_EQ(debugger.Steps().Size(), static_cast<std::size_t>(kSteps));
        for (int n = kSteps - 1; n >= 0; --n) {
            debugger.StepBack();
            ASSERT_EQ(WholeRam(), before[static_cast<std::size_t>(n)]) << "back to step " << n;
        }
        EXPECT_TRUE(debugger.Steps().Empty());
        EXPECT_EQ(debugger.ControlState(), RunControlState::Halted);
        EXPECT_TRUE(Messages().empty()) << Messages().front();
        // Stepping forward again from the start replays the same states.
        for (int n = 0; n < 5; ++n) {
            ASSERT_EQ(WholeRam(), before[static_cast<std::size_t>(n)]) << "again at step " << n;
            Step();
        }
    }
}

struct WriteBackFault {
    const char* name;
    void (*inject)(SimulatedBoard& board);
    bool boardStays; // the board keeps its RAM, so a second step back succeeds
};

class StepBackFaultTest : public StepBackTest,
                          public ::testing::WithParamInterface<WriteBackFault> {};

TEST_P(StepBackFaultTest, AFailedWriteBackKeepsTheHistoryAndNamesTheCell) {
    std::mt19937 random(5);
    for (const std::uint32_t seed : {3U, 11U, 2024U}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        dialogs.shown.clear();
        Load(GeneratedProgram(seed));
        std::vector<std::vector<int>> before;
        for (int n = 0; n < 20; ++n) {
            before.push_back(WholeRam());
            Step();
        }
        const int failing = std::uniform_int_distribution<int>(1, 19)(random);
        for (int n = 19; n > failing; --n)
            debugger.StepBack();
        GetParam().inject(board);
        debugger.StepBack();
        ASSERT_EQ(Messages().size(), 1U);
        EXPECT_NE(Messages().front().find("Step back: RAM cell 0x"), std::string::npos)
            << Messages().front();
        EXPECT_NE(Messages().front().find("could not be written"), std::string::npos);
        EXPECT_EQ(debugger.Steps().Size(), static_cast<std::size_t>(failing + 1));
        if (!GetParam().boardStays) {
            board.PlugIn();
            continue;
        }
        TickUntilQuiet(); // a late reply arrives meanwhile
        debugger.StepBack();
        EXPECT_EQ(WholeRam(), before[static_cast<std::size_t>(failing)]);
        EXPECT_EQ(debugger.Steps().Size(), static_cast<std::size_t>(failing));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StepBackFaultTest,
    ::testing::Values(
        WriteBackFault{"LostReply", [](SimulatedBoard& board) { board.LoseReplies(1); }, true},
        WriteBackFault{"LateReply", [](SimulatedBoard& board) { board.DelayReplies(1); }, true},
        WriteBackFault{"Unplug", [](SimulatedBoard& board) { board.UnplugAfterCommands(1); },
                       false}),
    [](const ::testing::TestParamInfo<WriteBackFault>& info) { return info.param.name; });

TEST_F(StepBackTest, ACellWrittenThroughAComputedAddressGetsItsByteBack) {
    Load({"top:    mov B3, 0x5A", "        mov B4, 0x77", "        writeram B4, B3",
          "        mov W5, 0x5B11", "        poke W5", "        jmp top", "END"});
    board.Memory().SetRam(0x5A, 0xC3);
    board.Memory().SetRam(0x5B, 0x3C);
    for (int n = 0; n < 5; ++n)
        Step();
    EXPECT_EQ(board.Memory().Ram(0x5A), 0x77);
    EXPECT_EQ(board.Memory().Ram(0x5B), 0x11);
    debugger.StepBack(); // poke
    EXPECT_EQ(board.Memory().Ram(0x5B), 0x3C);
    EXPECT_EQ(board.Memory().Ram(0x5A), 0x77);
    debugger.StepBack(); // mov W5
    debugger.StepBack(); // writeram
    EXPECT_EQ(board.Memory().Ram(0x5A), 0xC3);
    EXPECT_EQ(debugger.StatusBytes[0], 0);
    EXPECT_EQ(debugger.StatusBytes[1], 6); // the writeram, after two three-byte moves
}

TEST_F(StepBackTest, ACallAndItsReturnAreUndoneWithTheStack) {
    Load({"top:    mov B0, 1", "        call subr", "        mov B0, 3", "        jmp top",
          "subr:    mov B0, 2", "        ret", "END"});
    Step(); // mov
    Step(); // call
    EXPECT_EQ(board.Memory().Ram(0x42), 0xE2);
    Step(); // mov B0, 2
    Step(); // ret
    EXPECT_EQ(board.Memory().Ram(0x42), 0xE0);
    debugger.StepBack(); // the return undone: back in the subroutine, the address on the stack
    EXPECT_EQ(board.Memory().Ram(0x42), 0xE2);
    EXPECT_EQ(board.Memory().Ram(0xE0), 0x00);
    EXPECT_EQ(debugger.StatusBytes[2], 0xE2);
    debugger.StepBack(); // mov B0, 2
    EXPECT_EQ(board.Memory().Ram(0xA0), 1);
    debugger.StepBack(); // the call undone
    EXPECT_EQ(board.Memory().Ram(0x42), 0xE0);
    EXPECT_EQ(debugger.StatusBytes[2], 0xE0);
    EXPECT_EQ(debugger.StatusBytes[1], 3); // the call's address, after a three-byte move
    // The program runs on from the call again.
    Step();
    Step();
    Step();
    EXPECT_EQ(board.Memory().Ram(0xA0), 2);
}

TEST_F(StepBackTest, ARunStartsTheHistoryAnewAndStepBackSaysWhy) {
    Load({"loop:   inc B0", "        debug B0", "        jmp loop", "END"});
    debugger.StepBack();
    ASSERT_EQ(Messages().size(), 1U);
    EXPECT_EQ(Messages().back(), Debugger::kHistoryClearedByReset);
    Step();
    Step();
    EXPECT_EQ(debugger.Steps().Size(), 2U);
    debugger.RunProgram();
    TickUntilQuiet(3);
    debugger.HaltProgram();
    EXPECT_TRUE(debugger.Steps().Empty());
    debugger.StepBack();
    EXPECT_EQ(Messages().back(), Debugger::kHistoryClearedByRun);
}

TEST_F(StepBackTest, OutputLinesOfUndoneStepsAreCountedForTheWindow) {
    Load({"loop:   inc B0", "        debug B0", "        jmp loop", "END"});
    for (int n = 0; n < 4; ++n)
        Step();
    EXPECT_EQ(window.echoLines.size(), 1U);
    debugger.StepBack(); // inc
    debugger.StepBack(); // jmp
    EXPECT_EQ(window.undoneLines, 0);
    debugger.StepBack();                    // debug
    EXPECT_EQ(window.echoLines.size(), 1U); // the line stays; the window marks it
    EXPECT_EQ(window.undoneLines, 1);
    EXPECT_EQ(debugger.Steps().Size(), 1U);
}

TEST_F(StepBackTest, APinTheUndoneStepDroveIsNotDrivenBack) {
    Load({"DEFINE LED PIN0", "top:    toggle LED", "        inc B2", "        jmp top", "END"});
    Step();
    EXPECT_EQ(board.Memory().Ram(0x40), 0);
    debugger.StepBack();
    EXPECT_EQ(debugger.StatusBytes[1], 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(window.stepBackNote, Debugger::kPinsNotDrivenBack);
    EXPECT_EQ(board.Memory().Ram(0x40), 0);
    Step();
    Step();
    debugger.StepBack(); // inc B2 changed no pin
    EXPECT_EQ(window.stepBackNote, "");
}

TEST_F(StepBackTest, AByteTheProgramWroteIntoRomGetsItsOldByteBack) {
    Load({"top:    mov W1, 0x0055", "        mov W2, 0x0100", "        writerom W1, W2",
          "        jmp top", "END"});
    board.Memory().SetRom(0x100, 0xA7);
    for (int n = 0; n < 3; ++n)
        Step();
    ASSERT_EQ(board.Memory().Rom(0x100), 0x55);
    debugger.StepBack();
    EXPECT_EQ(board.Memory().Rom(0x100), 0xA7);
    EXPECT_EQ(window.stepBackNote, "");
    EXPECT_TRUE(Messages().empty());
}

} // namespace
} // namespace voklink::testing
