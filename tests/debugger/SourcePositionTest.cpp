// What the editor's status line says of the program: its state, its line as the editor shows
// it and its address, the board lost, and a text that changed since the Run.
#include "debugger/SourcePosition.h"

#include <gtest/gtest.h>

namespace voklink::testing {
namespace {

TEST(SourcePositionText, SaysStateLineAndAddress) {
    struct Case {
        SourceStop stop;
        std::int32_t programCounter;
        int shownLine;
        bool changed;
        bool lost;
        const char* text;
    };
    const Case cases[] = {
        {SourceStop::Halted, 0x0006, 7, false, false, "Halted at line 7 (0006)"},
        {SourceStop::Running, 0x0006, 7, false, false, "Running"},
        {SourceStop::Breakpoint, 0x001C, 15, false, false, "Stopped at breakpoint, line 15 (001C)"},
        {SourceStop::Break, 0x0016, 17, false, false, "Stopped at break, line 17 (0016)"},
        {SourceStop::Halted, 0x0006, 7, false, true, "Board lost"},
        {SourceStop::Running, 0x0006, 0, true, false, "Running, changed since Run"},
        {SourceStop::Halted, 0x0006, 0, true, false, "Halted (0006), changed since Run"},
        {SourceStop::Breakpoint, 0x001C, 0, true, false,
         "Stopped at breakpoint (001C), changed since Run"},
        // The program counter on no line with code (past the program's end).
        {SourceStop::Halted, 0x0040, 0, false, false, "Halted (0040)"},
        // Before the first state came.
        {SourceStop::Halted, -1, 0, false, false, "Halted"},
    };
    for (const Case& c : cases) {
        SourcePosition position;
        position.stop = c.stop;
        position.programCounter = c.programCounter;
        position.line = c.shownLine;
        EXPECT_EQ(SourcePositionText(position, c.shownLine, c.changed, c.lost), c.text);
    }
}

TEST(SourcePositionText, ARunStateShowsAsTheStopItIs) {
    struct Case {
        TargetRunState state;
        bool onBreakpoint;
        bool afterOwnBreak;
        SourceStop stop;
    };
    const Case cases[] = {
        {TargetRunState::Running, true, true, SourceStop::Running},
        {TargetRunState::Halted, false, false, SourceStop::Halted},
        {TargetRunState::Halted, true, false, SourceStop::Breakpoint},
        {TargetRunState::Stepping, false, false, SourceStop::Halted},
        {TargetRunState::AtBreak, true, false, SourceStop::Breakpoint},
        {TargetRunState::AtBreak, false, true, SourceStop::Break},
        // A line run to stops the program with a break the text does not have.
        {TargetRunState::AtBreak, false, false, SourceStop::Halted},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SourceStopOf(c.state, c.onBreakpoint, c.afterOwnBreak), c.stop)
            << static_cast<int>(c.state) << c.onBreakpoint << c.afterOwnBreak;
}

} // namespace
} // namespace voklink::testing
