// TestNames: the test file's names against the program's own.
#include "programtest/TestNames.h"

#include "assembler/AssemblyResult.h"

#include <charconv>
#include <regex>

namespace voklink {
namespace {

// A linear search: the first entry with that name wins, and nullptr means the program defines no
// such name.
const NamePlaces* FindName(const AssemblyResult& program, const std::string& name) {
    for (const NamePlaces& places : program.Names) {
        if (places.Name == name)
            return &places;
    }
    return nullptr;
}

// "B5" / "w12": a register by number, 0..31; -1 when the text is not of that form.
int RegisterNumber(const std::string& key, char letter) {
    // Either case of the letter is accepted, since 'a' - 'A' turns 'B' into 'b'. At least one
    // character must follow the letter.
    if (key.size() < 2 || (key[0] != letter && key[0] != letter + ('a' - 'A')))
        return -1;
    int number = -1;
    const char* end = key.data() + key.size();
    // from_chars must consume the whole rest of the key: "B5x" and "B+5" fail, "B05" gives 5, and
    // "B32" gives -1 because it lies past 31.
    const auto [at, error] = std::from_chars(key.data() + 1, end, number);
    if (error != std::errc() || at != end || number < 0 || number > 31)
        return -1;
    return number;
}

// "0x50", "80": a RAM address written as a number; -1 when the key is no number.
int AddressNumber(const std::string& key) {
    int base = 10;
    std::size_t first = 0;
    // The "0x" prefix needs at least one digit after it. "0x50" and "80" both give 80, and a bare
    // "0x" is tried as a decimal number and fails.
    if (key.size() > 2 && key[0] == '0' && (key[1] == 'x' || key[1] == 'X')) {
        base = 16;
        first = 2;
    }
    int number = -1;
    const char* end = key.data() + key.size();
    const auto [at, error] = std::from_chars(key.data() + first, end, number, base);
    // Returns -1 on overflow or trailing text. A key such as "-5" parses to -5, which RamCell,
    // seeing a negative address, then looks up as a name.
    if (key.empty() || error != std::errc() || at != end)
        return -1;
    return number;
}

class Resolver {
  public:
    Resolver(const AssemblyResult& program, std::vector<TestFileError>& errors)
        : program_(program), errors_(errors) {}

    void Cell(CellValue& cell) {
        if (cell.What == CellValue::Kind::RamCell)
            RamCell(cell);
        else
            Register(cell);
    }

    void Run(TestStep& step) {
        if (step.Until == RunUntil::Label) {
            // LabelLine gives 0 on a mistake, which is never a valid line, so step.Line is
            // replaced only when the label is found.
            if (const int line = LabelLine(step.Text, step.Place))
                step.Line = line;
        } else if (step.Until == RunUntil::Line) {
            CheckLine(step.Line, step.Place);
        } else if (step.Until == RunUntil::OutputMatches) {
            CheckExpression(step.Text, step.Place);
        }
    }

    void Expect(TestStep& step) {
        if (step.ProgramLine)
            CheckLine(*step.ProgramLine, step.LinePlace);
        if (step.ProgramLabel)
            LabelLine(*step.ProgramLabel, step.LabelPlace);
        if (step.OutputMatches) {
            for (const std::string& expression : *step.OutputMatches)
                CheckExpression(expression, step.OutputPlace);
        }
    }

  private:
    void Error(TestPlace place, std::string text) { errors_.push_back({place, std::move(text)}); }

    void Register(CellValue& cell) {
        // The number forms are tried before names, so a DEFINE called "B5" never hides register
        // B5, while "B40" falls through to the name lookup.
        if (const int byte = RegisterNumber(cell.Key, 'B'); byte >= 0) {
            cell.What = CellValue::Kind::ByteRegister;
            cell.Number = byte;
        } else if (const int word = RegisterNumber(cell.Key, 'W'); word >= 0) {
            cell.What = CellValue::Kind::WordRegister;
            cell.Number = word;
        } else if (const NamePlaces* name = FindName(program_, cell.Key);
                   name != nullptr &&
                   (name->Kind == NameKind::ByteRegister || name->Kind == NameKind::WordRegister)) {
            cell.What = name->Kind == NameKind::ByteRegister ? CellValue::Kind::ByteRegister
                                                             : CellValue::Kind::WordRegister;
            cell.Number = name->Number;
        } else {
            Error(cell.Place, "'" + cell.Key +
                                  "' is no register (B0..B31, W0..W31) and no "
                                  "register name the program defines");
            return;
        }
        // Word registers keep the reader's -32768..65535; only byte registers are narrowed here,
        // for example B5 = 300 is refused.
        if (cell.What == CellValue::Kind::ByteRegister && (cell.Value < -128 || cell.Value > 255))
            Error(cell.Place, "'" + cell.Key +
                                  "' is a byte register: its value must lie from "
                                  "-128 to 255");
    }

    void RamCell(CellValue& cell) {
        int address = AddressNumber(cell.Key);
        if (address < 0) {
            const NamePlaces* name = FindName(program_, cell.Key);
            // Only a constant counts: a label or register name of the same spelling is refused.
            if (name == nullptr || name->Kind != NameKind::Constant) {
                Error(cell.Place, "'" + cell.Key +
                                      "' is no RAM address and no constant the "
                                      "program defines");
                return;
            }
            address = name->Number;
        }
        // Both written and constant addresses are bounded: "0x100" (256) or a constant of 300 is
        // refused.
        if (address < 0 || address > 255) {
            Error(cell.Place, "RAM address '" + cell.Key + "' lies outside 0..255");
            return;
        }
        cell.Number = address;
    }

    // Returns the label's defining line, or 0 after recording a mistake.
    int LabelLine(const std::string& label, TestPlace place) {
        const NamePlaces* name = FindName(program_, label);
        if (name == nullptr || name->Kind != NameKind::Label) {
            Error(place, "'" + label + "' is no label the program defines");
            return 0;
        }
        return name->Definition.Line;
    }

    void CheckLine(int line, TestPlace place) {
        // Only the upper bound is checked here; the reader already required the line to be at
        // least 1.
        if (line > program_.LineCount)
            Error(place, "line " + std::to_string(line) + " lies past the program's " +
                             std::to_string(program_.LineCount) + " lines");
    }

    void CheckExpression(const std::string& expression, TestPlace place) {
        try {
            // The expression is compiled only to test it, with std::regex's default ECMAScript
            // grammar, and the result is discarded.
            const std::regex compiled(expression);
        } catch (const std::regex_error& error) {
            Error(place, "the regular expression \"" + expression +
                             "\" does not compile: " + error.what());
        }
    }

    const AssemblyResult& program_;
    std::vector<TestFileError>& errors_;
};

} // namespace

bool ResolveNames(TestSuite& suite, const AssemblyResult& program,
                  std::vector<TestFileError>& errors) {
    // Counts only the mistakes this call adds, so entries already in errors do not make the result
    // false.
    const std::size_t before = errors.size();
    Resolver resolver(program, errors);
    for (TestCase& testCase : suite.Cases) {
        for (TestStep& step : testCase.Steps) {
            // The cells of every step, whether set or expect, are resolved before the step's own
            // run or expect fields.
            for (CellValue& cell : step.Cells)
                resolver.Cell(cell);
            if (step.What == TestStep::Kind::Run)
                resolver.Run(step);
            else if (step.What == TestStep::Kind::Expect)
                resolver.Expect(step);
        }
    }
    return errors.size() == before;
}

} // namespace voklink
