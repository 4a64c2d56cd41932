// BreakpointLines: the source lines that carry a breakpoint, and the program's lines as the
// debugger downloaded them — which line holds code where, and how breakpoints follow their
// lines into a new assembly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace voklink {

struct AssemblyResult;

// The instruction's own line: the first line whose code (not data, not a line without bytes)
// holds the address; 0 when none does. Comments, DEFINE lines and labels alone never match.
int CodeLineContaining(const AssemblyResult& program, std::int32_t address);

// One assembled program, seen by line: where each line's code begins, the text of each line
// and the code image. Lines are numbered from 1.
class ProgramLines {
  public:
    ProgramLines() = default;
    // The program the assembler holds now (its last successful assembly).
    static ProgramLines FromResult(const AssemblyResult& assembly);

    int LineCount() const { return static_cast<int>(lines_.size()); }
    // A line holds code when it emitted an instruction: data (string, db, da, dw) and lines
    // without bytes do not.
    bool HoldsCode(int line) const;
    // The address of the line's first code byte; -1 for a line without code.
    std::int32_t CodeAddress(int line) const;
    // The line whose code begins at the address; 0 when none does.
    int LineAt(std::int32_t address) const;
    // The line as written, without its line break; "" outside the program.
    std::string LineText(int line) const;
    // The code image byte at the address; 0 outside the image.
    std::uint8_t ImageByte(std::int32_t address) const;
    // The first line from `line` on that holds code; 0 when none does.
    int NextLineWithCode(int line) const;

  private:
    struct Line {
        std::string text;
        std::int32_t address = -1; // -1: no code
    };
    std::vector<Line> lines_; // index 0 is line 1
    std::vector<std::uint8_t> image_;
};

// The breakpoints of the source, by line. Each keeps the text of its line, so that it can
// follow the line when lines are added or removed above it.
class BreakpointLines {
  public:
    bool Has(int line) const;
    // Sets a breakpoint on the line, or on the next line with code when the line holds none;
    // clears it when the line already carries one. The line changed, or nullopt when nothing
    // changed (no line with code from there on).
    std::optional<int> Toggle(const ProgramLines& program, int line);
    void Remove(int line);
    const std::vector<int>& Lines() const { return lines_; }
    bool Empty() const { return lines_.empty(); }

    // Moves every breakpoint to its line in a new assembly: the line where it was when that
    // still reads the same and holds code, else the nearest line that reads the same and
    // holds code, else the same line number when it holds code; otherwise it goes.
    void Follow(const ProgramLines& program);

  private:
    std::vector<int> lines_;         // ascending
    std::vector<std::string> texts_; // the text of each line when it was set or last followed
};

} // namespace voklink
