// TestFileReader: the TOML of a test file, read with toml++, checked key by key.
#include "programtest/TestFileReader.h"

#include <toml++/toml.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace voklink {
namespace {

// Only the start of the region is kept, so every mistake is reported at the line and column where
// its node or key begins.
TestPlace PlaceOf(const toml::source_region& region) {
    return {static_cast<int>(region.begin.line), static_cast<int>(region.begin.column)};
}

// Walks the parsed table once and records every content mistake in the caller's errors instead of
// stopping at the first one. The suite-wide budget_ and seconds_ it reads are the defaults that
// each case starts from.
class Reader {
  public:
    // Holds a reference, so errors must outlive the Reader.
    explicit Reader(std::vector<TestFileError>& errors) : errors_(errors) {}

    void Error(const toml::source_region& where, std::string text) {
        errors_.push_back({PlaceOf(where), std::move(text)});
    }

    // On a wrong type the mistake is recorded and nothing is returned, and the caller then leaves
    // its field at the default.
    std::optional<std::string> String(const toml::node& node, std::string_view key) {
        if (const auto* value = node.as_string())
            return value->get();
        Error(node.source(), "'" + std::string(key) + "' must be a string");
        return std::nullopt;
    }

    // A whole number from low to high.
    std::optional<std::int64_t> Integer(const toml::node& node, std::string_view key,
                                        std::int64_t low, std::int64_t high) {
        // as_integer is null for every other TOML type, floats included, so a value of 3.0 is
        // refused here.
        const auto* value = node.as_integer();
        if (value == nullptr) {
            Error(node.source(), "'" + std::string(key) + "' must be a whole number");
            return std::nullopt;
        }
        // Both bounds are inclusive: with low 1 and high 700, a value of 700 passes and 0 fails.
        if (value->get() < low || value->get() > high) {
            Error(node.source(), "'" + std::string(key) + "' must lie from " + std::to_string(low) +
                                     " to " + std::to_string(high));
            return std::nullopt;
        }
        return value->get();
    }

    std::optional<double> Seconds(const toml::node& node) {
        double seconds = 0;
        // A whole number is accepted too, so seconds = 2 becomes 2.0.
        if (const auto* whole = node.as_integer())
            seconds = static_cast<double>(whole->get());
        else if (const auto* real = node.as_floating_point())
            seconds = real->get();
        else {
            Error(node.source(), "'seconds' must be a number");
            return std::nullopt;
        }
        // Written as a negation so that TOML's nan fails as well as 0 and negative values.
        if (!(seconds > 0)) {
            Error(node.source(), "'seconds' must be above 0");
            return std::nullopt;
        }
        return seconds;
    }

    std::optional<std::vector<std::string>> Strings(const toml::node& node, std::string_view key) {
        const auto* array = node.as_array();
        if (array == nullptr) {
            Error(node.source(), "'" + std::string(key) + "' must be an array of strings");
            return std::nullopt;
        }
        std::vector<std::string> texts;
        // Stops at the first element that is not a string: one mistake is recorded for it and the
        // whole array is dropped.
        for (const toml::node& element : *array) {
            const auto text = String(element, key);
            if (!text)
                return std::nullopt;
            texts.push_back(*text);
        }
        return texts;
    }

    void Suite(const toml::table& root, TestSuite& suite) {
        for (auto&& [key, node] : root) {
            const std::string_view name = key.str();
            // The "case" key is skipped in this loop and read after it. That way the suite's
            // budget and seconds are already set when each case copies them, whatever order the
            // keys stand in.
            if (name == "program") {
                if (auto text = String(node, name)) {
                    suite.Program = *text;
                    suite.ProgramPlace = PlaceOf(node.source());
                }
            } else if (name == "budget") {
                // The range 1..int64 max keeps the cast to the unsigned budget from wrapping.
                if (auto value = Integer(node, name, 1, kMaxBudget))
                    budget_ = static_cast<std::uint64_t>(*value);
            } else if (name == "seconds") {
                if (auto value = Seconds(node))
                    seconds_ = *value;
            } else if (name == "base") {
                if (auto text = String(node, name)) {
                    if (*text == "hex" || *text == "decimal" || *text == "binary")
                        suite.NumberBase = *text;
                    else
                        Error(node.source(), "'base' must be \"hex\", \"decimal\" or \"binary\"");
                }
            } else if (name != "case") {
                // Any other top-level key is a mistake at the key's own place, and reading goes
                // on.
                Error(key.source(), "unknown key '" + std::string(name) + "'");
            }
        }
        const toml::node* cases = root.get("case");
        if (cases == nullptr)
            return;
        const auto* array = cases->as_array();
        // An entry such as case = 5 or case = [1, 2] fails here with one mistake, and no case is
        // read.
        if (array == nullptr || !array->is_array_of_tables()) {
            Error(cases->source(), "'case' must be an array of tables ([[case]])");
            return;
        }
        // Every element is known to be a table here. Cases are numbered by position from 1, so the
        // third [[case]] without a name is called "case 3".
        for (const toml::node& element : *array)
            suite.Cases.push_back(Case(*element.as_table(), suite.Cases.size() + 1));
    }

  private:
    // The same upper bound is used for budgets, step counts and instruction limits. Every low
    // bound is at least 0, so casting to uint64 stays exact.
    static constexpr std::int64_t kMaxBudget = std::numeric_limits<std::int64_t>::max();

    // Name, Budget and Seconds are set to the suite-level values first, so any of the case's own
    // keys override them.
    TestCase Case(const toml::table& table, std::size_t number) {
        TestCase testCase;
        testCase.Name = "case " + std::to_string(number);
        testCase.Place = PlaceOf(table.source());
        testCase.Budget = budget_;
        testCase.Seconds = seconds_;
        for (auto&& [key, node] : table) {
            const std::string_view name = key.str();
            if (name == "name") {
                if (auto text = String(node, name))
                    testCase.Name = *text;
            } else if (name == "budget") {
                if (auto value = Integer(node, name, 1, kMaxBudget))
                    testCase.Budget = static_cast<std::uint64_t>(*value);
            } else if (name == "seconds") {
                if (auto value = Seconds(node))
                    testCase.Seconds = *value;
            } else if (name == "step") {
                const auto* steps = node.as_array();
                if (steps == nullptr || !steps->is_array_of_tables()) {
                    Error(node.source(), "'step' must be an array of tables ([[case.step]])");
                    // A malformed step list is recorded, and the loop moves on to the case's other
                    // keys instead of giving up on the case.
                    continue;
                }
                for (const toml::node& step : *steps)
                    testCase.Steps.push_back(Step(*step.as_table()));
            } else {
                Error(key.source(), "unknown key '" + std::string(name) + "' in a case");
            }
        }
        return testCase;
    }

    TestStep Step(const toml::table& table) {
        TestStep step;
        step.Place = PlaceOf(table.source());
        // A step must hold exactly one key. With none or several, only the mistake is recorded,
        // and because ReadTestFile then returns nothing, the half-filled step is never used.
        if (table.size() != 1) {
            Error(table.source(), "a step holds exactly one of 'set', 'run', 'step' and 'expect'");
            return step;
        }
        const auto first = table.begin();
        const toml::key& key = first->first;
        const toml::node& node = first->second;
        const std::string_view name = key.str();
        // The place moves from the step's table to its one key, so later mistakes about the step
        // point at set, run, step or expect itself.
        step.Place = PlaceOf(key.source());
        if (name == "set") {
            step.What = TestStep::Kind::Set;
            Cells(node, step, "set");
        } else if (name == "run") {
            step.What = TestStep::Kind::Run;
            Run(node, step);
        } else if (name == "step") {
            step.What = TestStep::Kind::Step;
            if (auto count = Integer(node, name, 1, kMaxBudget))
                step.Count = static_cast<std::uint64_t>(*count);
        } else if (name == "expect") {
            step.What = TestStep::Kind::Expect;
            Expect(node, step);
        } else {
            Error(key.source(), "unknown step '" + std::string(name) +
                                    "': a step is 'set', 'run', 'step' or 'expect'");
        }
        return step;
    }

    // run = "break", or a table with exactly one of line, label, output, output_matches and
    // instructions.
    void Run(const toml::node& node, TestStep& step) {
        // As a string, run accepts only "break", which maps to RunUntil::Stop.
        if (const auto* text = node.as_string()) {
            if (text->get() == "break")
                step.Until = RunUntil::Stop;
            else
                Error(node.source(), "'run' is \"break\" or a table such as { line = 12 }");
            return;
        }
        const auto* table = node.as_table();
        // An empty table, or one with several keys, fails here before any key is looked at.
        if (table == nullptr || table->size() != 1) {
            Error(node.source(), "'run' is \"break\" or a table with one of 'line', 'label', "
                                 "'output', 'output_matches' and 'instructions'");
            return;
        }
        const auto first = table->begin();
        const toml::key& key = first->first;
        const toml::node& value = first->second;
        const std::string_view name = key.str();
        if (name == "line") {
            step.Until = RunUntil::Line;
            // This only bounds the line to 1..700; ResolveNames later checks it against the
            // program's own line count.
            if (auto line = Integer(value, name, 1, 700))
                step.Line = static_cast<int>(*line);
        } else if (name == "label" || name == "output" || name == "output_matches") {
            step.Until = name == "label"    ? RunUntil::Label
                         : name == "output" ? RunUntil::Output
                                            : RunUntil::OutputMatches;
            if (auto text = String(value, name))
                step.Text = *text;
        } else if (name == "instructions") {
            step.Until = RunUntil::Instructions;
            if (auto count = Integer(value, name, 1, kMaxBudget))
                step.Count = static_cast<std::uint64_t>(*count);
        } else {
            Error(key.source(), "unknown key '" + std::string(name) + "' in 'run'");
        }
    }

    // Any key not named below is taken as a register, either by number or by DEFINE name. So a
    // misspelt option with a whole-number value becomes a cell, and that mistake is caught only by
    // ResolveNames.
    void Expect(const toml::node& node, TestStep& step) {
        const auto* table = node.as_table();
        if (table == nullptr) {
            Error(node.source(), "'expect' must be a table");
            return;
        }
        for (auto&& [key, value] : *table) {
            const std::string_view name = key.str();
            const TestPlace place = PlaceOf(key.source());
            if (name == "output") {
                // Strings returns nothing on a mistake, so a bad array leaves Output unset while
                // OutputPlace is still written.
                step.Output = Strings(value, name);
                step.OutputPlace = place;
            } else if (name == "output_matches") {
                step.OutputMatches = Strings(value, name);
                step.OutputPlace = place;
            } else if (name == "output_contains") {
                // A single string counts as a list of one: output_contains = "done" expects
                // {"done"}.
                if (value.is_string())
                    step.OutputContains.push_back(*value.value<std::string>());
                else if (auto texts = Strings(value, name))
                    step.OutputContains = *texts;
                step.OutputPlace = place;
            } else if (name == "line") {
                if (auto line = Integer(value, name, 1, 700))
                    step.ProgramLine = static_cast<int>(*line);
                step.LinePlace = place;
            } else if (name == "label") {
                step.ProgramLabel = String(value, name);
                step.LabelPlace = place;
            } else if (name == "state") {
                State(value, step);
                step.StatePlace = place;
            } else if (name == "instructions_at_most") {
                // Unlike the other counts, the low bound here is 0, so a step may require that no
                // instructions ran.
                if (auto count = Integer(value, name, 0, kMaxBudget))
                    step.InstructionsAtMost = static_cast<std::uint64_t>(*count);
                step.InstructionsPlace = place;
            } else if (name == "ram") {
                // These cells take their places from their own address keys, not from the "ram"
                // key.
                RamCells(value, step);
            } else {
                Register(std::string(name), value, place, step);
            }
        }
        InFileOrder(step.Cells);
    }

    void State(const toml::node& node, TestStep& step) {
        const auto text = String(node, "state");
        if (!text)
            return;
        if (*text == "halted")
            step.State = ExpectedState::Halted;
        else if (*text == "at a break")
            step.State = ExpectedState::AtBreak;
        else if (*text == "faulted")
            step.State = ExpectedState::Faulted;
        else
            Error(node.source(), "'state' must be \"halted\", \"at a break\" or \"faulted\"");
    }

    // set = { B5 = 3, counter = 7, ram = { 0x50 = 1 } }
    // A table's keys come in the order of their names; the cells are set in the file's order.
    static void InFileOrder(std::vector<CellValue>& cells) {
        // Sorting on (line, column) reorders the cells of an inline table that sits on one line by
        // column. stable_sort keeps cells with equal places in their name order.
        std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
            return std::pair(a.Place.Line, a.Place.Column) <
                   std::pair(b.Place.Line, b.Place.Column);
        });
    }

    void Cells(const toml::node& node, TestStep& step, std::string_view key) {
        const auto* table = node.as_table();
        if (table == nullptr) {
            Error(node.source(), "'" + std::string(key) + "' must be a table");
            return;
        }
        for (auto&& [name, value] : *table) {
            if (name.str() == "ram")
                RamCells(value, step);
            else
                Register(std::string(name.str()), value, PlaceOf(name.source()), step);
        }
        InFileOrder(step.Cells);
    }

    // A register by number (B5, W8) or by its DEFINE name: which it is, is known once the
    // program is read.
    void Register(std::string name, const toml::node& value, TestPlace place, TestStep& step) {
        // The range -32768..65535 takes a 16-bit value written signed or unsigned. The narrower
        // byte range is checked by ResolveNames once it knows the register's width, and
        // ResolveNames also fills in the kind and number.
        const auto number = Integer(value, name, -32768, 65535);
        if (!number)
            return;
        step.Cells.push_back({CellValue::Kind::ByteRegister, std::move(name), -1, *number, place});
    }

    // ram = { 0x50 = 1, 81 = 2, BUFFER = 3 }: the key a RAM address, or a constant's name.
    void RamCells(const toml::node& node, TestStep& step) {
        const auto* table = node.as_table();
        if (table == nullptr) {
            Error(node.source(), "'ram' must be a table of addresses and values");
            return;
        }
        for (auto&& [name, value] : *table) {
            // The range -128..255 takes a byte written signed or unsigned. A bad value drops only
            // that cell, and the other cells are still read.
            const auto number = Integer(value, name.str(), -128, 255);
            if (!number)
                continue;
            step.Cells.push_back({CellValue::Kind::RamCell, std::string(name.str()), -1, *number,
                                  PlaceOf(name.source())});
        }
    }

    std::vector<TestFileError>& errors_;
    // Start at the suite defaults and are replaced by top-level budget and seconds keys before any
    // case is built.
    std::uint64_t budget_ = TestSuite::kDefaultBudget;
    double seconds_ = TestSuite::kDefaultSeconds;
};

} // namespace

std::optional<TestSuite> ReadTestFile(std::string_view text, const std::string& path,
                                      std::vector<TestFileError>& errors) {
    toml::table root;
    try {
        // The path is passed in so that toml++ attaches it to the source regions. A syntax error
        // ends the reading with a single mistake.
        root = toml::parse(text, path);
    } catch (const toml::parse_error& error) {
        errors.push_back({PlaceOf(error.source()), std::string(error.description())});
        return std::nullopt;
    }
    TestSuite suite;
    suite.Path = path;
    Reader reader(errors);
    reader.Suite(root, suite);
    // A table's keys come in the order of their names: the mistakes are told in the file's.
    std::stable_sort(errors.begin(), errors.end(), [](const auto& a, const auto& b) {
        return std::pair(a.Place.Line, a.Place.Column) < std::pair(b.Place.Line, b.Place.Column);
    });
    // A suite is returned only when no mistake was recorded, so a partly read suite is never
    // handed out.
    if (!errors.empty())
        return std::nullopt;
    return suite;
}

} // namespace voklink
