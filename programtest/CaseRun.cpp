// CaseRun: a test case's steps as the debugger carries them out, each checked as it ends.
#include "programtest/CaseRun.h"

#include "assembler/Assembler.h"
#include "debugger/Debugger.h"
#include "debugger/ProgramDriver.h"
#include "debugger/RunRoad.h"
#include "debugger/SilentRunWindow.h"
#include "link/HexText.h"
#include "link/Protocol.h"
#include "link/TargetLink.h"
#include "platform/Windows1252.h"
#include "programtest/MessageLog.h"
#include "programtest/TestTarget.h"

#include <algorithm>
#include <regex>
#include <sstream>

namespace voklink {
namespace {

// A case keeps at most this many output lines; a program that sends more fails.
constexpr std::size_t kMostOutputLines = 10000;

// A step that cannot go on: the case ends with these lines.
struct CaseFailed {
    // One reason per line. An expectation step throws all of its misses together; every other
    // failure throws a single line.
    std::vector<std::string> lines;
};

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string StateName(ExpectedState state) {
    switch (state) {
    case ExpectedState::Halted:
        return "halted";
    case ExpectedState::AtBreak:
        return "at a break";
    case ExpectedState::Faulted:
        return "faulted";
    }
    return "?";
}

// Any other name, an empty one included, gives hexadecimal.
OutputBase BaseNamed(const std::string& name) {
    if (name == "decimal")
        return OutputBase::Decimal;
    if (name == "binary")
        return OutputBase::Binary;
    return OutputBase::Hexadecimal;
}

// The hexadecimal part is cut to 32 bits before it is shown.
std::string ValueText(std::int64_t value, int digits) {
    return std::to_string(value) + " (" + HexText(static_cast<std::int32_t>(value), digits) + ")";
}

// Runs one case against the shared target with its own message log, link, assembler, debugger and
// driver. The members must stay in their declared order: the assembler and the debugger are built
// from the log and the link declared before them, and the driver from the debugger.
class CaseRunner {
  public:
    CaseRunner(const TestSuite& suite, const TestCase& testCase,
               std::shared_ptr<const AssemblyResult> program, TestTarget& target)
        : suite_(suite), case_(testCase), program_(std::move(program)), target_(target),
          link_(target.Backend()), assembler_(messages_),
          debugger_(link_, assembler_, messages_, target.TargetClock()) {}

    // A CaseFailed thrown by Prepare or by any step skips the remaining steps. place_ then names
    // the failing step, or the case itself when Prepare failed. Finish runs on pass and on fail
    // alike. Exceptions of any other type leave without Finish.
    CaseResult Run() {
        result_.Name = case_.Name;
        try {
            Prepare();
            for (const TestStep& step : case_.Steps) {
                place_ = step.Place;
                Carry(step);
            }
            result_.Passed = true;
        } catch (const CaseFailed& failed) {
            result_.Failures = failed.lines;
            result_.FailurePlace = place_;
        }
        Finish();
        return std::move(result_);
    }

  private:
    // --- the start --------------------------------------------------------------------------
    void Prepare() {
        place_ = case_.Place;
        // start_ stays empty when the target counts no instructions; the budget is then measured
        // in seconds on the target's clock. When it is set, the limit caps the whole case at
        // Budget instructions counted from here.
        start_ = target_.InstructionsExecuted();
        if (start_)
            target_.LimitInstructions(*start_ + case_.Budget);
        // For example, 2.5 seconds puts the deadline 2500 ms after now. The deadline is only
        // consulted when start_ is empty.
        deadline_ = target_.TargetClock().NowMilliseconds() +
                    static_cast<std::int64_t>(case_.Seconds * 1000);
        RunRoad road(assembler_, debugger_, messages_);
        // Any outcome other than Shown fails the case, quoting what the log collected.
        if (road.RunAssembled(program_, window_) != RunOutcome::Shown)
            Fail("the board could not be prepared: " + Messages());
        debugger_.ChooseNumberBase(BaseNamed(suite_.NumberBase));
        // The test reads the program's own output; its stops are its state.
        driver_.BreakLines = false;
        // Each line is converted to UTF-8, kept, and tested against the condition of the run in
        // progress. Past 10000 lines, further lines are dropped and flooded_ is set; Halt then
        // stops the run, and Ended turns it into a failure.
        driver_.OutputLine = [this](const std::string& line) {
            if (result_.Output.size() >= kMostOutputLines) {
                flooded_ = true;
                return;
            }
            result_.Output.push_back(Windows1252ToUtf8(line));
            if (Matches(untilText_, untilExpression_, result_.Output.back()))
                outputMatched_ = true;
        };
    }

    // For example, two messages "a" and "b" join as "a / b".
    std::string Messages() const {
        std::string joined;
        for (const std::string& text : messages_.Texts())
            joined += (joined.empty() ? "" : " / ") + Windows1252ToUtf8(text);
        return joined.empty() ? "no message" : joined;
    }

    // Marked noreturn so that callers such as ReadCell need nothing after the call.
    [[noreturn]] void Fail(std::string line) { throw CaseFailed{{std::move(line)}}; }

    // --- the steps --------------------------------------------------------------------------
    void Carry(const TestStep& step) {
        switch (step.What) {
        case TestStep::Kind::Set:
            for (const CellValue& cell : step.Cells)
                SetCell(cell);
            break;
        case TestStep::Kind::Run:
            RunStep(step);
            break;
        case TestStep::Kind::Step:
            StepStep(step.Count);
            break;
        case TestStep::Kind::Expect:
            ExpectStep(step);
            break;
        }
    }

    void SetCell(const CellValue& cell) {
        // The value is cut to 16 bits; byte cells then keep its low 8.
        const auto value = static_cast<std::uint16_t>(cell.Value);
        switch (cell.What) {
        case CellValue::Kind::ByteRegister:
            WriteCell(TargetRam::Registers + cell.Number, static_cast<std::uint8_t>(value));
            break;
        case CellValue::Kind::WordRegister: // high byte first, as the board keeps a word
            // Word register n takes the bytes 2n and 2n+1 after Registers. For example, word
            // register 1 := 0x1234 writes 0x12 at Registers+2 and 0x34 at Registers+3.
            WriteCell(TargetRam::Registers + 2 * cell.Number,
                      static_cast<std::uint8_t>(value >> 8));
            WriteCell(TargetRam::Registers + 2 * cell.Number + 1,
                      static_cast<std::uint8_t>(value & 0xFF));
            break;
        case CellValue::Kind::RamCell:
            WriteCell(cell.Number, static_cast<std::uint8_t>(value));
            break;
        }
    }

    void WriteCell(int address, std::uint8_t value) {
        // The address is cut to 8 bits before the write.
        if (!debugger_.WriteRamCell(static_cast<std::uint8_t>(address), value))
            Fail("the board did not confirm RAM " + HexText(address, 2) +
                 " := " + HexText(value, 2));
    }

    std::uint8_t ReadCell(int address) {
        std::uint8_t value = 0;
        if (!debugger_.ReadRamCell(static_cast<std::uint8_t>(address), value))
            Fail("the board did not answer the read of RAM " + HexText(address, 2));
        return value;
    }

    // With a counter, the budget is spent once the count reaches start_ + Budget; without one,
    // once the target's clock reaches the deadline.
    bool OverBudget() const {
        if (start_)
            return *target_.InstructionsExecuted() >= *start_ + case_.Budget;
        return target_.TargetClock().NowMilliseconds() >= deadline_;
    }

    // The host stops a run whose budget ran out or whose output floods.
    bool Halt() const { return flooded_ || OverBudget(); }

    std::string BudgetText() const {
        if (start_)
            return "the budget of " + std::to_string(case_.Budget) + " instructions ran out";
        std::ostringstream seconds;
        seconds << case_.Seconds;
        return "the budget of " + seconds.str() + " seconds ran out";
    }

    // A set expression has to match the whole line. Otherwise the line has to equal the text, and
    // an empty text matches nothing, so with no condition set no line counts as a match.
    static bool Matches(const std::string& text, const std::optional<std::regex>& expression,
                        const std::string& line) {
        if (expression)
            return std::regex_match(line, *expression);
        return !text.empty() && line == text;
    }

    void RunStep(const TestStep& step) {
        if (step.Until == RunUntil::Instructions) {
            RunInstructions(step.Count);
            return;
        }
        // Cleared first so that the output callback sees only this step's condition.
        untilText_.clear();
        untilExpression_.reset();
        outputMatched_ = false;
        const bool forOutput =
            step.Until == RunUntil::Output || step.Until == RunUntil::OutputMatches;
        if (step.Until == RunUntil::Output)
            untilText_ = step.Text;
        else if (step.Until == RunUntil::OutputMatches)
            untilExpression_.emplace(step.Text);
        // Zero tells the driver that there is no line to run to.
        const int toLine =
            step.Until == RunUntil::Line || step.Until == RunUntil::Label ? step.Line : 0;

        // A board that counts its instructions is let on one instruction a poll while the run
        // waits for a line, so it stops right after the instruction that sent it.
        const bool paced = forOutput && start_.has_value();
        if (paced)
            LetOn(1);
        // The poll returns true to stop the run; in paced mode each false answer lets the board on
        // by one more instruction.
        const DriveEnd end = driver_.Run(
            [this, forOutput, paced] {
                if ((forOutput && outputMatched_) || Halt())
                    return true;
                if (paced)
                    LetOn(1);
                return false;
            },
            toLine);
        // Restores the full case limit after the one-instruction limits of pacing.
        if (start_)
            target_.LimitInstructions(*start_ + case_.Budget);
        // Cleared again so that lines sent during later steps cannot set outputMatched_.
        untilText_.clear();
        untilExpression_.reset();
        Ended(end);
        if (forOutput) {
            // An output run checks only that its line came; the stop state is left as Ended set
            // it.
            if (!outputMatched_)
                Fail("the program stopped " + StateName(state_) + " at " + Where() +
                     " before the output line " + Quoted(step.Text) + " came");
            return;
        }
        if (toLine > 0 && !LineReachedAfter(toLine))
            Fail("the program stopped " + StateName(state_) + " at " + Where() + " before " +
                 (step.Until == RunUntil::Label ? "label " + step.Text + ", " : "") + "line " +
                 std::to_string(toLine));
    }

    // A line without code passes a run to it on to the next line with code. A line that holds
    // the program's own break is reached when the program stopped at that break: the board
    // then stands on the instruction after it.
    bool LineReachedAfter(int toLine) const {
        const AssemblyResult& program = debugger_.Program();
        // Only the first line with code at or after toLine decides.
        for (int line = toLine; line <= program.LineCount && line <= AssemblyResult::kMaxLines;
             ++line) {
            const LineCode& code = program.LineBytes[static_cast<std::size_t>(line)];
            if (code.count == 0)
                continue;
            // After the program's own break the counter stands one past the break instruction's
            // address.
            const bool atItsBreak = state_ == ExpectedState::AtBreak &&
                                    ProgramCounter() == code.address + 1 &&
                                    program.CodeImage[static_cast<std::size_t>(code.address)] ==
                                        Debugger::kBreakInstruction;
            return line == ProgramLine() || atItsBreak;
        }
        return false;
    }

    // The board's end of a run or step into the state the test sees; a budget that ran out,
    // or a board that stopped answering, ends the case.
    void Ended(DriveEnd end) {
        switch (end) {
        case DriveEnd::Break:
            state_ = ExpectedState::AtBreak;
            break;
        case DriveEnd::Fault:
            state_ = ExpectedState::Faulted;
            break;
        // Fail throws, so this case never falls through into the next one.
        case DriveEnd::NoAnswer:
            Fail("the board did not answer: " + Messages());
        // Stopped and every other end count as halted.
        default:
            state_ = ExpectedState::Halted;
            break;
        }
        if (flooded_)
            Fail("the program's output ran past " + std::to_string(kMostOutputLines) +
                 " lines at " + Where());
        // A run that matched its output line on the same poll in which the budget ran out is not
        // failed.
        if (end == DriveEnd::Stopped && OverBudget() && !outputMatched_)
            Fail(BudgetText() + " at " + Where());
    }

    // The board may execute count more instructions, within the case's budget.
    void LetOn(std::uint64_t count) {
        // The limit never goes past the case's end. Only called when start_ is set.
        target_.LimitInstructions(
            std::min(*target_.InstructionsExecuted() + count, *start_ + case_.Budget));
    }

    void RunInstructions(std::uint64_t count) {
        if (!start_) { // a board that does not count them: one step each
            StepStep(count);
            return;
        }
        // For example, with 100 executed, count 50, start 0 and budget 120, the limit becomes 120,
        // and the poll ends the run through Halt when 120 is reached.
        const std::uint64_t target = *target_.InstructionsExecuted() + count;
        const std::uint64_t caseEnd = *start_ + case_.Budget;
        target_.LimitInstructions(std::min(target, caseEnd));
        const DriveEnd end = driver_.Run(
            [this, target] { return *target_.InstructionsExecuted() >= target || Halt(); });
        // Opens the limit back up to the case's end for the steps that follow.
        target_.LimitInstructions(caseEnd);
        Ended(end);
    }

    void StepStep(std::uint64_t count) {
        // The budget is checked before each single step. A fault stops the stepping early and
        // leaves the rest of count unrun without failing.
        for (std::uint64_t k = 0; k < count; ++k) {
            if (OverBudget())
                Fail(BudgetText() + " at " + Where());
            Ended(driver_.Step());
            if (state_ == ExpectedState::Faulted)
                return;
        }
    }

    // --- expectations -----------------------------------------------------------------------
    void ExpectStep(const TestStep& step) {
        // Every miss of one step is gathered before the throw, so one failed expectation does not
        // hide the others.
        std::vector<std::string> misses;
        ExpectOutput(step, misses);
        for (const CellValue& cell : step.Cells)
            ExpectCell(cell, misses);
        if (step.ProgramLine && ProgramLine() != *step.ProgramLine)
            misses.push_back("line: expected " + std::to_string(*step.ProgramLine) +
                             ", the program stood at " + Where());
        if (step.ProgramLabel && !AtLabel(*step.ProgramLabel))
            misses.push_back("label: expected " + *step.ProgramLabel + ", the program stood at " +
                             Where());
        if (step.State && *step.State != state_)
            misses.push_back("state: expected " + StateName(*step.State) + ", the board is " +
                             StateName(state_));
        // Used counts from the start of the case, not from the previous step.
        if (step.InstructionsAtMost) {
            if (!start_)
                misses.push_back("instructions_at_most: this board counts no instructions");
            else if (Used() > *step.InstructionsAtMost)
                misses.push_back("instructions: expected at most " +
                                 std::to_string(*step.InstructionsAtMost) + ", used " +
                                 std::to_string(Used()));
        }
        if (!misses.empty())
            throw CaseFailed{misses};
    }

    void ExpectOutput(const TestStep& step, std::vector<std::string>& misses) const {
        const auto& output = result_.Output;
        // Compares every line received so far in the case as one whole list.
        if (step.Output && *step.Output != output)
            misses.push_back("output: expected " + LinesText(*step.Output) + ", came " +
                             LinesText(output));
        if (step.OutputMatches) {
            // The counts must agree; each line is then matched whole against the pattern at the
            // same index, with the pattern compiled again on every check.
            bool all = step.OutputMatches->size() == output.size();
            for (std::size_t k = 0; all && k < output.size(); ++k)
                all = std::regex_match(output[k], std::regex((*step.OutputMatches)[k]));
            if (!all)
                misses.push_back("output_matches: expected " + LinesText(*step.OutputMatches) +
                                 ", came " + LinesText(output));
        }
        // Each text must appear in at least one line.
        for (const std::string& text : step.OutputContains) {
            const bool found = std::any_of(output.begin(), output.end(), [&](const auto& line) {
                return line.find(text) != std::string::npos;
            });
            if (!found)
                misses.push_back("output_contains: no line holds " + Quoted(text) + ", came " +
                                 LinesText(output));
        }
    }

    void ExpectCell(const CellValue& cell, std::vector<std::string>& misses) {
        std::int64_t got = 0;
        std::int64_t expected = cell.Value;
        int digits = 2;
        switch (cell.What) {
        case CellValue::Kind::ByteRegister:
            got = ReadCell(TargetRam::Registers + cell.Number);
            // Masking makes the expected value as wide as the cell. For example, -1 for a byte
            // register compares as 255.
            expected &= 0xFF;
            break;
        case CellValue::Kind::WordRegister:
            // High byte first, matching the order in which SetCell writes.
            got = ReadCell(TargetRam::Registers + 2 * cell.Number) * 256 +
                  ReadCell(TargetRam::Registers + 2 * cell.Number + 1);
            expected &= 0xFFFF;
            digits = 4;
            break;
        case CellValue::Kind::RamCell:
            got = ReadCell(cell.Number);
            expected &= 0xFF;
            break;
        }
        if (got != expected)
            misses.push_back(cell.Key + ": expected " + ValueText(expected, digits) + ", got " +
                             ValueText(got, digits));
    }

    // For example, a and b give ["a", "b"].
    static std::string LinesText(const std::vector<std::string>& lines) {
        std::string text = "[";
        for (const std::string& line : lines)
            text += (text.size() > 1 ? ", " : "") + Quoted(line);
        return text + "]";
    }

    // --- where the program stands -------------------------------------------------------------
    int ProgramCounter() const {
        // Two status bytes, high byte first, with the top bit cleared. For example, 0x80 0x10
        // gives 0x0010.
        return (debugger_.StatusBytes[0] * 256 + debugger_.StatusBytes[1]) & 0x7FFF;
    }
    int ProgramLine() const {
        const AssemblyResult& program = debugger_.Program();
        const int pc = ProgramCounter();
        // Returns the first line whose code covers the counter, or 0 when none does.
        for (int line = 1; line <= program.LineCount && line <= AssemblyResult::kMaxLines; ++line) {
            const LineCode& code = program.LineBytes[static_cast<std::size_t>(line)];
            if (code.count > 0 && pc >= code.address && pc < code.address + code.count)
                return line;
        }
        return 0;
    }
    bool AtLabel(const std::string& label) const {
        // The first label with this name decides; a later one with the same name is never looked
        // at.
        for (const NamePlaces& name : debugger_.Program().Names) {
            if (name.Kind == NameKind::Label && name.Name == label)
                return name.Number == ProgramCounter();
        }
        return false;
    }
    std::string Where() const {
        const int line = ProgramLine();
        return (line > 0 ? "line " + std::to_string(line) : std::string("no line")) + " (" +
               HexText(ProgramCounter(), 4) + ")";
    }
    // Only valid while start_ is set.
    std::uint64_t Used() const { return *target_.InstructionsExecuted() - *start_; }

    void Finish() {
        // The count is recorded only for a board that counts instructions.
        if (start_)
            result_.Instructions = Used();
        result_.ProgramCounter = ProgramCounter();
        result_.ProgramLine = ProgramLine();
        // The board is left halted, with the ROM as downloaded.
        debugger_.HaltProgram();
    }

    const TestSuite& suite_;
    const TestCase& case_;
    std::shared_ptr<const AssemblyResult> program_;
    TestTarget& target_;
    MessageLog messages_;
    TargetLink link_;
    Assembler assembler_;
    Debugger debugger_;
    SilentRunWindow window_;
    ProgramDriver driver_{debugger_};
    CaseResult result_;
    TestPlace place_;
    std::optional<std::uint64_t> start_;
    std::int64_t deadline_ = 0;
    ExpectedState state_ = ExpectedState::Halted;
    std::string untilText_;
    std::optional<std::regex> untilExpression_;
    bool outputMatched_ = false;
    bool flooded_ = false;
};

} // namespace

CaseResult RunTestCase(const TestSuite& suite, const TestCase& testCase,
                       std::shared_ptr<const AssemblyResult> program, TestTarget& target) {
    // A fresh runner for each call, so no state is carried from one case to the next.
    return CaseRunner(suite, testCase, std::move(program), target).Run();
}

} // namespace voklink
