// ProgramTest: a test file for a .vok program as data — its cases and their steps, each with
// the place in the file it was read from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace voklink {

// A place in the test file: 1-based line and column.
struct TestPlace {
    int Line = 0;
    int Column = 0;
};

// A register or RAM cell the test sets or expects, with its value.
struct CellValue {
    enum class Kind { ByteRegister, WordRegister, RamCell };
    Kind What = Kind::ByteRegister;
    std::string Key;        // as written in the file: "B5", "counter", "0x50"
    int Number = -1;        // register number or RAM address; -1 until resolved
    std::int64_t Value = 0; // as written; checked against the cell's width when resolved
    TestPlace Place;
};

enum class RunUntil {
    Stop,          // the program's own break (or a fault), or the budget
    Line,          // a source line (or the next line with code)
    Label,         // the line of a label
    Output,        // an output line equal to Text
    OutputMatches, // an output line the regular expression Text matches as a whole
    Instructions,  // Count instructions have run
};

// The state the board is left in, as a test expects it.
enum class ExpectedState { Halted, AtBreak, Faulted };

struct TestStep {
    enum class Kind { Set, Run, Step, Expect };
    Kind What = Kind::Expect;
    TestPlace Place;

    std::vector<CellValue> Cells; // Set and Expect

    // Run
    RunUntil Until = RunUntil::Stop;
    int Line = 0;            // RunUntil::Line; for Label, filled in when resolved
    std::string Text;        // Label's name, Output's text, OutputMatches' expression
    std::uint64_t Count = 0; // Instructions; for Step the instructions to step

    // Expect
    std::optional<std::vector<std::string>> Output;        // every line so far, exactly
    std::optional<std::vector<std::string>> OutputMatches; // every line so far, by expression
    std::vector<std::string> OutputContains;               // each text in some line so far
    std::optional<int> ProgramLine;                        // the program counter's source line
    std::optional<std::string> ProgramLabel;               // ... at this label
    std::optional<ExpectedState> State;
    std::optional<std::uint64_t> InstructionsAtMost;
    TestPlace OutputPlace, LinePlace, LabelPlace, StatePlace, InstructionsPlace;
};

struct TestCase {
    std::string Name;
    TestPlace Place;
    std::uint64_t Budget = 0; // instructions for the whole case
    double Seconds = 0;       // on a real board
    std::vector<TestStep> Steps;
};

struct TestSuite {
    static constexpr std::uint64_t kDefaultBudget = 100000;
    static constexpr double kDefaultSeconds = 10;

    std::string Path;    // of the test file, as given
    std::string Program; // the program's path as written in the file ("" when not named)
    TestPlace ProgramPlace;
    std::string NumberBase = "hex"; // of the output lines: hex, decimal or binary
    std::vector<TestCase> Cases;
};

// A mistake in a test file, reported as FILE:LINE:COLUMN: error: Text.
struct TestFileError {
    TestPlace Place;
    std::string Text;
};

} // namespace voklink
