// The lines a breakpoint can stand on, where a toggle on a line without code goes, and how
// breakpoints follow their lines into a new assembly.
#include "DebuggerFixture.h"

#include "debugger/BreakpointLines.h"

namespace voklink::testing {
namespace {

class BreakpointLinesTest : public ::testing::Test, protected DebuggerParts {
  protected:
    ProgramLines Program(const std::vector<std::string>& lines) {
        Assemble(lines);
        return ProgramLines::FromResult(*program);
    }
};

const std::vector<std::string> kProgram = {
    "; a comment",                      // 1
    "DEFINE count B5",                  // 2
    "",                                 // 3
    "start:  clr count",                // 4
    "        inc count       ; counts", // 5
    "table:  db 1, 2",                  // 6
    "        jmp start",                // 7
    "END",                              // 8
};

TEST_F(BreakpointLinesTest, OnlyInstructionsHoldCodeAndAToggleElsewhereTakesTheNextOne) {
    const ProgramLines program = Program(kProgram);
    struct Case {
        int line;
        bool holdsCode;
        int toggled; // the line a toggle on it sets; 0 none
    };
    const Case cases[] = {
        {1, false, 4}, {2, false, 4}, {3, false, 4}, {4, true, 4},
        {5, true, 5},  {6, false, 7}, {7, true, 7},  {8, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(program.HoldsCode(c.line), c.holdsCode) << c.line;
        BreakpointLines breakpoints;
        const std::optional<int> toggled = breakpoints.Toggle(program, c.line);
        EXPECT_EQ(toggled.value_or(0), c.toggled) << c.line;
        EXPECT_EQ(breakpoints.Lines().size(), c.toggled != 0 ? 1u : 0u) << c.line;
    }
    EXPECT_EQ(program.CodeAddress(4), 0);
    EXPECT_EQ(program.LineAt(0), 4);
    EXPECT_EQ(program.LineText(5), "        inc count       ; counts");
}

// The instruction's own line: a comment, a DEFINE, an empty line and data never take an
// address, so address 0 is the first instruction's line, not line 1.
TEST_F(BreakpointLinesTest, AnAddressIsTheLineOfTheInstructionWhoseCodeHoldsIt) {
    Assemble(kProgram);
    const int lineOf[] = {4, 4, 5, 5, 0, 0, 7, 7, 0};
    for (int address = 0; address < 9; ++address)
        EXPECT_EQ(CodeLineContaining(*program, address), lineOf[address]) << address;
    EXPECT_EQ(CodeLineContaining(*program, -1), 0);
}

TEST_F(BreakpointLinesTest, ASecondToggleClearsAlsoFromTheLineWithoutCodeAbove) {
    const ProgramLines program = Program(kProgram);
    BreakpointLines breakpoints;
    EXPECT_EQ(breakpoints.Toggle(program, 5), 5);
    EXPECT_EQ(breakpoints.Toggle(program, 7), 7);
    EXPECT_EQ(breakpoints.Lines(), (std::vector<int>{5, 7}));
    EXPECT_EQ(breakpoints.Toggle(program, 6), 7) << "line 6 holds data: its next line is cleared";
    EXPECT_EQ(breakpoints.Lines(), (std::vector<int>{5}));
    EXPECT_EQ(breakpoints.Toggle(program, 5), 5);
    EXPECT_TRUE(breakpoints.Empty());
}

TEST_F(BreakpointLinesTest, BreakpointsFollowTheirLinesIntoANewAssembly) {
    BreakpointLines breakpoints;
    {
        const ProgramLines program = Program(kProgram);
        breakpoints.Toggle(program, 5); // inc count
        breakpoints.Toggle(program, 7); // jmp start
    }
    // Two lines more above both, and the jump changed.
    const ProgramLines program =
        Program({"; a comment", "; and another", "DEFINE count B5", "", "start:  clr count",
                 "        inc B1", "        inc count       ; counts", "table:  db 1, 2",
                 "        jmp start       ; again", "END"});
    breakpoints.Follow(program);
    EXPECT_EQ(breakpoints.Lines(), (std::vector<int>{7}))
        << "inc count moves with its text; the edited jump is not found by its text and "
           "stays on line 7, where inc count now stands";

    // The line gone: a breakpoint stays on its line number when that holds code, else goes.
    BreakpointLines others;
    others.Toggle(program, 6); // inc B1
    others.Toggle(program, 9); // jmp start ; again
    const ProgramLines shorter = Program({"start:  clr B5", "        inc B5", "END"});
    others.Follow(shorter);
    EXPECT_TRUE(others.Empty()) << "line 6 and 9 hold nothing in a program of three lines";
    others.Toggle(shorter, 2);
    const ProgramLines edited = Program({"start:  clr B5", "        inc B2", "END"});
    others.Follow(edited);
    EXPECT_EQ(others.Lines(), (std::vector<int>{2})) << "an edited line that still holds code";
}

} // namespace
} // namespace voklink::testing
