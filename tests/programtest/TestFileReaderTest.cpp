// The test file's reading: a good file into its cases and steps, each mistake with its place.
#include "programtest/TestFileReader.h"
#include "assembler/Assembler.h"
#include "programtest/TestNames.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

namespace voklink {
namespace {

// Reads the text as if from "t.toml" and renders each error as "line:column: text", in the order
// the reader reported them. The check beside the call holds the reader to returning a suite
// exactly when it reported no error, so a failure without a message, or a suite with messages,
// fails the calling test.
std::vector<std::string> MistakesOf(const std::string& text) {
    std::vector<TestFileError> errors;
    const auto suite = ReadTestFile(text, "t.toml", errors);
    EXPECT_EQ(suite.has_value(), errors.empty());
    std::vector<std::string> lines;
    lines.reserve(errors.size());
    for (const auto& error : errors)
        lines.push_back(std::to_string(error.Place.Line) + ":" +
                        std::to_string(error.Place.Column) + ": " + error.Text);
    return lines;
}

TEST(TestFileReader, ReadsCasesAndStepsInOrder) {
    std::vector<TestFileError> errors;
    const auto suite = ReadTestFile(R"(program = "counter.vok"
budget = 500
base = "decimal"

[[case]]
name = "first"
[[case.step]]
set = { B5 = 3, W8 = 0x1234, ram = { 0x50 = 7 } }
[[case.step]]
run = { line = 12 }
[[case.step]]
step = 2
[[case.step]]
expect = { output = ["a", "b"], state = "at a break", instructions_at_most = 40, B5 = 4 }

[[case]]
budget = 9
[[case.step]]
run = "break"
)",
                                    "t.toml", errors);
    ASSERT_TRUE(suite) << errors.front().Text;
    EXPECT_EQ(suite->Program, "counter.vok");
    EXPECT_EQ(suite->NumberBase, "decimal");
    ASSERT_EQ(suite->Cases.size(), 2u);
    const TestCase& first = suite->Cases[0];
    EXPECT_EQ(first.Name, "first");
    EXPECT_EQ(first.Budget, 500u); // the file's
    ASSERT_EQ(first.Steps.size(), 4u);
    EXPECT_EQ(first.Steps[0].What, TestStep::Kind::Set);
    // The set table yields three cells, B5, W8 and the single ram entry, so the nested ram table
    // adds one cell per address it lists rather than one for itself.
    ASSERT_EQ(first.Steps[0].Cells.size(), 3u);
    EXPECT_EQ(first.Steps[0].Place.Line, 8);
    EXPECT_EQ(first.Steps[1].Until, RunUntil::Line);
    EXPECT_EQ(first.Steps[1].Line, 12);
    EXPECT_EQ(first.Steps[2].Count, 2u);
    const TestStep& expect = first.Steps[3];
    EXPECT_EQ(*expect.Output, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(*expect.State, ExpectedState::AtBreak);
    EXPECT_EQ(*expect.InstructionsAtMost, 40u);
    // Of the expect table's keys only B5 becomes a cell; output, state and instructions_at_most
    // land in their own fields.
    ASSERT_EQ(expect.Cells.size(), 1u);
    EXPECT_EQ(expect.Cells[0].Key, "B5");
    EXPECT_EQ(suite->Cases[1].Name, "case 2");
    EXPECT_EQ(suite->Cases[1].Budget, 9u);
    EXPECT_EQ(suite->Cases[1].Steps[0].Until, RunUntil::Stop);
}

TEST(TestFileReader, NamesEachMistakeWithItsPlace) {
    const struct {
        const char* text;
        std::vector<std::string> mistakes;
    } cases[] = {
        {"program = \"a.vok\"\nbudgit = 3\n", {"2:1: unknown key 'budgit'"}},
        {"budget = \"many\"\n", {"1:10: 'budget' must be a whole number"}},
        {"budget = 0\n", {"1:10: 'budget' must lie from 1 to 9223372036854775807"}},
        {"base = \"octal\"\n", {"1:8: 'base' must be \"hex\", \"decimal\" or \"binary\""}},
        {"[[case]]\nnam = \"x\"\n", {"2:1: unknown key 'nam' in a case"}},
        {"[[case]]\n[[case.step]]\nrun = \"forever\"\n",
         {"3:7: 'run' is \"break\" or a table such as { line = 12 }"}},
        {"[[case]]\n[[case.step]]\nrun = { line = 3 }\nstep = 1\n",
         {"2:1: a step holds exactly one of 'set', 'run', 'step' and 'expect'"}},
        {"[[case]]\n[[case.step]]\nwait = 1\n",
         {"3:1: unknown step 'wait': a step is 'set', 'run', 'step' or 'expect'"}},
        {"[[case]]\n[[case.step]]\nexpect = { state = \"sleeping\" }\n",
         {"3:20: 'state' must be \"halted\", \"at a break\" or \"faulted\""}},
        {"[[case]]\n[[case.step]]\nset = { B1 = 70000 }\n",
         {"3:14: 'B1' must lie from -32768 to 65535"}},
        {"[[case]]\n[[case.step]]\nset = { ram = { 0x50 = 256 } }\n",
         {"3:24: '0x50' must lie from -128 to 255"}},
        // Several mistakes, told in the order of the file.
        {"zeta = 1\nbudget = -1\n",
         {"1:1: unknown key 'zeta'", "2:10: 'budget' must lie from 1 to 9223372036854775807"}},
        // TOML's own syntax errors end the reading.
        {"program = \n", {"1:11: Error while parsing key-value pair: expected value, saw '\\n'"}},
    };
    // Each row is read on its own, so its places count from 1:1.
    for (const auto& c : cases)
        EXPECT_EQ(MistakesOf(c.text), c.mistakes) << c.text;
}

// The source uses CRLF line endings and has 6 lines; DEFINE gives names to a byte register, a word
// register and a constant, and start and done are labels. Since start is a label, it is refused
// where a RAM address or constant is wanted.
TEST(TestNames, ResolvesRegistersCellsAndLabelsOfTheProgram) {
    testing::RecordingDialogs dialogs;
    Assembler assembler(dialogs);
    const auto program = assembler.Assemble("DEFINE counter B5\r\nDEFINE total W8\r\n"
                                            "DEFINE BUFFER 0x60\r\nstart: inc counter\r\n"
                                            "done: break\r\nEND\r\n");
    // Every row below resolves against this program, so the test stops here if it did not
    // assemble.
    ASSERT_TRUE(program->Assembled());
    const struct {
        const char* step;
        std::string mistake; // "" when it resolves
    } cases[] = {
        {"set = { counter = 1, total = 2, b3 = 4, W31 = 5, ram = { BUFFER = 6, 80 = 7 } }", ""},
        {"run = { label = \"done\" }", ""},
        {"set = { missing = 1 }", "3:9: 'missing' is no register (B0..B31, W0..W31) and no "
                                  "register name the program defines"},
        {"set = { B32 = 1 }", "3:9: 'B32' is no register (B0..B31, W0..W31) and no register "
                              "name the program defines"},
        {"set = { counter = 300 }",
         "3:9: 'counter' is a byte register: its value must lie from -128 to 255"},
        {"set = { ram = { start = 1 } }",
         "3:17: 'start' is no RAM address and no constant the program defines"},
        {"set = { ram = { 0x100 = 1 } }", "3:17: RAM address '0x100' lies outside 0..255"},
        {"run = { label = \"later\" }", "3:1: 'later' is no label the program defines"},
        {"run = { line = 40 }", "3:1: line 40 lies past the program's 6 lines"},
        {"run = { output_matches = \"(\" }", ""}, // checked below: the text of regex errors varies
    };
    for (const auto& c : cases) {
        std::vector<TestFileError> errors;
        auto suite = ReadTestFile(std::string("[[case]]\n[[case.step]]\n") + c.step + "\n",
                                  "t.toml", errors);
        ASSERT_TRUE(suite) << c.step;
        const bool resolved = ResolveNames(*suite, *program, errors);
        // The regex row is judged only by how its first message begins: rfind with position 0
        // matches a prefix, and the rest of the text depends on the regex library.
        if (std::string(c.step).find("output_matches") != std::string::npos) {
            ASSERT_FALSE(resolved);
            EXPECT_EQ(errors.front().Text.rfind("the regular expression \"(\" does not compile", 0),
                      0u);
            continue;
        }
        // Reading must succeed for every row; only resolution may fail, and just the first error
        // is compared.
        EXPECT_EQ(resolved, c.mistake.empty()) << c.step;
        // The emptiness check keeps front() from being taken on an empty list.
        if (!c.mistake.empty() && !errors.empty()) {
            EXPECT_EQ(std::to_string(errors.front().Place.Line) + ":" +
                          std::to_string(errors.front().Place.Column) + ": " + errors.front().Text,
                      c.mistake);
        }
    }
    // What the names stand for.
    std::vector<TestFileError> errors;
    auto suite = ReadTestFile("[[case]]\n[[case.step]]\nset = { counter = 1, total = 2, "
                              "ram = { BUFFER = 6 } }\n[[case.step]]\nrun = { label = \"done\" }\n",
                              "t.toml", errors);
    // The && calls ResolveNames only after a successful reading. The checks below then read the
    // resolved kinds and numbers from the same non-const suite.
    ASSERT_TRUE(suite && ResolveNames(*suite, *program, errors));
    const auto& cells = suite->Cases[0].Steps[0].Cells;
    EXPECT_EQ(cells[0].What, CellValue::Kind::ByteRegister);
    EXPECT_EQ(cells[0].Number, 5);
    EXPECT_EQ(cells[1].What, CellValue::Kind::WordRegister);
    EXPECT_EQ(cells[1].Number, 8);
    EXPECT_EQ(cells[2].What, CellValue::Kind::RamCell);
    EXPECT_EQ(cells[2].Number, 0x60);
    EXPECT_EQ(suite->Cases[0].Steps[1].Line, 5);
}

} // namespace
} // namespace voklink
