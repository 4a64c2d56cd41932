// Every message path of the three passes: a small source, the messages it must show in
// order, how the assembly ends and which line is selected.
#include "AssemblerHarness.h"

#include <gtest/gtest.h>

namespace voklink::testing {
namespace {

// Drives the assembler through the harness with small sources and compares the UTF-8 messages it
// shows, in order, with one table per pass: symbol definitions, addresses and labels, then code.
// Each case also fixes how the assembly ends, and for a failure which line is selected.
// SelectionOfLine computes that expected selection from the same CR LF text the test assembles. A
// last test checks what the result itself keeps of a failure: its status, its first and last
// message, and FailingLine.
enum class Ends { Ok, Failed, Abandoned };

// One case. ends decides which of outcome.ok and outcome.abandoned must hold, so Failed requires
// both to be false.
struct MessageCase {
    std::vector<std::string> lines; // joined with CR LF, a final one included
    std::vector<std::string> messages;
    Ends ends;
    int failingLine; // 0 when the assembly succeeds
};

// Names a case by its source lines joined with bars.
void PrintTo(const MessageCase& c, std::ostream* os) {
    for (const auto& line : c.lines)
        *os << line << " | ";
}

// The selection that covers line `number` (1-based) and its CR.
LineSelection SelectionOfLine(const std::string& text, int number) {
    std::size_t start = 0;
    for (int line = 1; line < number; ++line)
        start = text.find('\n', start) + 1;
    const std::size_t lineFeed = text.find('\n', start);
    if (lineFeed == std::string::npos)
        return {start, 1}; // the empty line after the final line break
    // The length runs up to the line feed, so it takes in the CR: "frob\r" has length 5.
    return {start, lineFeed - start};
}

class Messages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(Messages, ShownInOrder) {
    const MessageCase& c = GetParam();
    std::string text;
    for (const auto& line : c.lines)
        text += line + "\r\n";
    AssemblerHarness harness;
    // Every line, the last included, ends with CR LF, the same text that SelectionOfLine measures.
    const auto outcome = harness.Assemble(text);
    EXPECT_EQ(outcome.messages, c.messages);
    EXPECT_EQ(outcome.ok, c.ends == Ends::Ok);
    EXPECT_EQ(outcome.abandoned, c.ends == Ends::Abandoned);
    // A successful assembly must select nothing; otherwise the selection must cover exactly the
    // failing line and its CR.
    if (c.ends == Ends::Ok) {
        EXPECT_FALSE(outcome.selection.has_value());
    } else {
        ASSERT_TRUE(outcome.selection.has_value());
        EXPECT_EQ(*outcome.selection, SelectionOfLine(text, c.failingLine))
            << "selected from " << outcome.selection->start;
    }
}

// A DEFINE with an out-of-range or already-taken value fails at its own line. A name given two
// byte or two word registers is reported only at END, so the failing line is END's line, 4 when
// ret stands between. One name may hold a byte register, a word register, a pin and a constant at
// once. Constants above 32767 and registers or pins without a number abandon the assembly.
const MessageCase kSymbolPass[] = {
    {{"DEFINE X", "END"}, {"Missing parameter(s) DEFINE X"}, Ends::Failed, 1},
    {{"define LED PIN32", "END"},
     {"value is out of range :PIN32", "Value not allowed :PIN32"},
     Ends::Failed,
     1},
    {{"DEFINE X B32", "END"},
     {"value is out of range :B32", "Value not allowed :B32"},
     Ends::Failed,
     1},
    {{"DEFINE X W32", "END"}, {"Value not allowed :W32"}, Ends::Failed, 1},
    {{"DEFINE A PIN1", "DEFINE C pin1", "END"}, {"multiple definition of pin1"}, Ends::Failed, 2},
    {{"DEFINE A B1", "DEFINE C B1", "END"}, {"multiple definition of B1"}, Ends::Failed, 2},
    {{"DEFINE A W1", "DEFINE C W1", "END"}, {"multiple definition of W1"}, Ends::Failed, 2},
    {{"DEFINE A foo", "END"}, {"Value not allowed :foo"}, Ends::Failed, 1},
    {{"DEFINE A 65536", "END"}, {"Value not allowed :65536"}, Ends::Failed, 1},
    {{"DEFINE A 1", "DEFINE A 2", "END"},
     {"multiple definition of A", "not allowed :2"},
     Ends::Failed,
     2},
    {{"DEFINE A B1", "DEFINE A B2", "ret", "END"}, {"Multiple definition of A"}, Ends::Failed, 4},
    {{"DEFINE A W1", "DEFINE A W2", "END"}, {"Multiple definition of A"}, Ends::Failed, 3},
    {{"DEFINE A B1", "DEFINE A W1", "DEFINE A PIN1", "DEFINE A 5", "END"}, {}, Ends::Ok, 0},
    {{"DONE: END"}, {"missing END"}, Ends::Failed, 2},
    {{"DEFINE A 32767", "END"}, {}, Ends::Ok, 0},
    {{"DEFINE A 32768", "END"}, {"constant above 32767 not allowed :32768"}, Ends::Abandoned, 1},
    {{"DEFINE A 0xFFFF", "END"}, {"constant above 32767 not allowed :0xFFFF"}, Ends::Abandoned, 1},
    {{"DEFINE A b", "END"}, {"register number missing :b"}, Ends::Abandoned, 1},
    {{"DEFINE A W", "END"}, {"register number missing :W"}, Ends::Abandoned, 1},
    {{"DEFINE A Pin", "END"}, {"pin number missing :Pin"}, Ends::Abandoned, 1},
    {{"DEFINE A 99999999999", "END"},
     {"number too large for 32 bits :99999999999"},
     Ends::Abandoned,
     1},
};
INSTANTIATE_TEST_SUITE_P(SymbolPass, Messages, ::testing::ValuesIn(kSymbolPass));

// Unknown mnemonics are shown upper-cased. Labels used twice, ORG moving backwards, and an empty
// ORG after ret ("Current PC= 1") are reported here. mov W1, 70000 shows the range message twice
// before the syntax error. A label at 0x7FFF assembles, while one at 0x8000 abandons.
const MessageCase kAddressPass[] = {
    {{"foo B1", "END"}, {"Unknown command -> FOO"}, Ends::Failed, 1},
    {{"DEFINE,X 5", "END"}, {"Unknown command -> DEFINE,X"}, Ends::Failed, 1},
    // The source is Windows-1252; the message box is given the same letters in UTF-8.
    {{"f\xE4\xF6 B1", "END"}, {"Unknown command -> FÄÖ"}, Ends::Failed, 1},
    {{"r\xE9t", "END"}, {"Unknown command -> RÉT"}, Ends::Failed, 1},
    {{"incrementTheCounterRegister B1", "END"},
     {"Unknown command -> INCREMENTTHECOUNTERREGISTER"},
     Ends::Failed,
     1},
    {{"define A 1", "Ret", "eNd"}, {}, Ends::Ok, 0},
    {{"ENDE", "END"}, {"Unknown command -> ENDE"}, Ends::Failed, 1},
    {{"mov B1", "END"}, {"parameter missing"}, Ends::Failed, 1},
    {{"mul B1, B2", "END"}, {"Syntax error, first parameter :B1"}, Ends::Failed, 1},
    {{"la W1", "END"}, {"parameter missing"}, Ends::Failed, 1},
    {{"string \"\"", "END"}, {"parameter missing"}, Ends::Failed, 1},
    {{"ORG 0x20", "ORG 0x10", "END"}, {"ORG setting not allowed. Current PC= 32"}, Ends::Failed, 2},
    {{"ret", "ORG", "END"}, {"ORG setting not allowed. Current PC= 1"}, Ends::Failed, 2},
    {{"L: ret", "L: ret", "END"}, {"multiple definition of label L"}, Ends::Failed, 2},
    {{": ret", "END"}, {"multiple definition of label "}, Ends::Failed, 1},
    {{"ORG START", "START: ret", "END"},
     {"Programm abort: type not exists ->14", "ORG setting not allowed. Current PC= 0"},
     Ends::Failed,
     1},
    {{"mov W1, 70000", "END"},
     {"Value is out of range :70000", "Value is out of range :70000",
      "syntax error parameter 2  : mov W1, 70000"},
     Ends::Failed,
     1},
    {{"ORG 0x7FFF", "L:", "END"}, {}, Ends::Ok, 0},
    {{"ORG 0x8000", "L: ret", "END"},
     {"label address above 32767 not allowed :L at 32768"},
     Ends::Abandoned,
     2},
    {{"mov W, 1", "END"}, {"register number missing :W"}, Ends::Abandoned, 1},
};
INSTANTIATE_TEST_SUITE_P(AddressPass, Messages, ::testing::ValuesIn(kAddressPass));

// Relative jumps reach exactly as far as these rows show. decjnz at 0 to a label at 0x81
// assembles, but to 0x82 it fails; decjz at 0x7E back to 0 assembles, but from 0x80 it fails. db
// accepts 255, abandons on 256, and treats 65536 as a syntax error.
const MessageCase kCodePass[] = {
    {{"mov B1, 300", "END"}, {"value out of range -> 300"}, Ends::Failed, 1},
    {{"mov B1, foo ; note", "END"}, {"syntax error parameter 2  : mov B1, foo"}, Ends::Failed, 1},
    {{"mov W1, foo", "END"}, {"syntax error parameter 2  : mov W1, foo"}, Ends::Failed, 1},
    {{"mov foo, 1", "END"}, {"1 parameter error = mov foo, 1"}, Ends::Failed, 1},
    {{"mov B40, 1", "END"},
     {"value is out of range :B40", "1 parameter error = mov B40, 1"},
     Ends::Failed,
     1},
    {{"enable", "END"}, {"parameter missing"}, Ends::Failed, 1},
    {{"enable foo", "END"}, {"syntax error parameter 2  : enable foo"}, Ends::Failed, 1},
    {{"enable 32767", "END"}, {}, Ends::Ok, 0},
    {{"enable 40000", "END"}, {"value above 32767 not allowed :40000"}, Ends::Abandoned, 1},
    {{"readram B1", "END"}, {"parameter missing"}, Ends::Failed, 1},
    {{"readram W1, B2", "END"}, {"1. Parameter error : readram W1, B2"}, Ends::Failed, 1},
    {{"readram B1, W2", "L: ret", "END"}, {"2. parameter error : readram B1, W2"}, Ends::Failed, 1},
    {{"mul W1, foo", "END"}, {"syntax error parameter 2  : mul W1, foo"}, Ends::Failed, 1},
    {{"mul foo, W1", "END"}, {"Syntax error, first parameter :foo"}, Ends::Failed, 1},
    {{"la W1, NOWHERE", "END"}, {"label does't exists : la W1, NOWHERE"}, Ends::Failed, 1},
    {{"readrom W1, B2", "END"}, {"parameter error"}, Ends::Failed, 1},
    {{"readrom W1", "END"}, {"parameter missing"}, Ends::Failed, 1},
    {{"sound 40, W1", "END"}, {"Value is out of range :40", "parameter error"}, Ends::Failed, 1},
    {{"sound 3, B1", "END"}, {"parameter error"}, Ends::Failed, 1},
    {{"setup", "END"}, {"parameter missing"}, Ends::Failed, 1},
    {{"setup foo", "END"}, {"syntax error parameter 2  : setup foo"}, Ends::Failed, 1},
    {{"inc", "END"}, {"1. parameter missing"}, Ends::Failed, 1},
    {{"inc foo", "END"}, {"paremeter error : inc foo"}, Ends::Failed, 1},
    {{"random W1", "END"}, {"Paremeter error : random W1"}, Ends::Failed, 1},
    {{"jmpi B1", "END"}, {"paremeter error : jmpi B1"}, Ends::Failed, 1},
    {{"dirs B1", "END"}, {"paremeter error : dirs B1"}, Ends::Failed, 1},
    {{"high foo", "END"}, {"paremeter error : high foo"}, Ends::Failed, 1},
    {{"high 32", "END"},
     {"Value is out of range :32", "paremeter error : high 32"},
     Ends::Failed,
     1},
    {{"decjnz W1, L", "L: ret", "END"}, {"Par 1. error"}, Ends::Failed, 1},
    {{"decjnz B1, X", "END"}, {"par 2. error"}, Ends::Failed, 1},
    {{"decjz B1", "END"}, {"parameter missing"}, Ends::Failed, 1},
    {{"decjnz B1, FAR", "ORG 0x81", "FAR: ret", "END"}, {}, Ends::Ok, 0},
    {{"decjnz B1, FAR", "ORG 0x82", "FAR: ret", "END"},
     {"Large jump not allowed"},
     Ends::Failed,
     1},
    {{"L: ret", "ORG 0x7E", "decjz B1, L", "END"}, {}, Ends::Ok, 0},
    {{"L: ret", "ORG 0x80", "decjz B1, L", "END"}, {"Large jump not allowed"}, Ends::Failed, 3},
    {{"jmp 0x20", "END"}, {"label does't exists : jmp 0x20"}, Ends::Failed, 1},
    {{"call", "END"}, {"1. parameter missing"}, Ends::Failed, 1},
    {{"ret 1", "END"}, {"Parameter not needed : ret 1"}, Ends::Failed, 1},
    {{"ORG", "END"}, {"ORG needs parameter"}, Ends::Failed, 1},
    {{"db 1, foo", "END"}, {"parameter syntax error : foo"}, Ends::Failed, 1},
    {{"db 65536", "END"}, {"parameter syntax error : 65536"}, Ends::Failed, 1},
    {{"db 255", "END"}, {}, Ends::Ok, 0},
    {{"db 1, 256", "END"}, {"db value above 255 not allowed :256"}, Ends::Abandoned, 1},
    {{"da X", "END"}, {"parameter syntax error : X"}, Ends::Failed, 1},
    {{"dw foo", "END"}, {"parameter syntax error : foo"}, Ends::Failed, 1},
    {{"state B1, 1", "END"}, {"1 parameter error -> B1"}, Ends::Failed, 1},
    {{"state W1, foo", "END"}, {"syntax error parameter 2  : state W1, foo"}, Ends::Failed, 1},
    {{"config W1", "END"}, {"parameter missing"}, Ends::Failed, 1},
    {{"inc B", "END"}, {"register number missing :B"}, Ends::Abandoned, 1},
    {{"ORG 2047", "dw 1", "END"}, {}, Ends::Ok, 0},
    {{"ORG 2047", "ret", "dw 1, 2", "END"},
     {"code does not fit: byte at address 2049, the code image ends at address 2048"},
     Ends::Abandoned,
     3},
    // The address pass counts 4 bytes where the code pass writes 3: la with a word register,
    // a name for both a byte and a word register, a name for both a word register and a
    // constant, a word register named like a byte register.
    {{"la W1, W2", "L: ret", "END"}, {"prep_code :label offset error :L"}, Ends::Failed, 2},
    {{"DEFINE X B1", "DEFINE X W1", "mov X, 5", "A: B: ret", "END"},
     {"prep_code :label offset error :A"},
     Ends::Failed,
     4},
    {{"DEFINE X W2", "DEFINE X 5", "mul W1, X", "L: ret", "END"},
     {"prep_code :label offset error :L"},
     Ends::Failed,
     4},
    {{"DEFINE B1 W3", "mov B1, 5", "L: ret", "END"},
     {"prep_code :label offset error :L"},
     Ends::Failed,
     3},
    {{"LOOP: DEFINE X 5", "mov B1, X", "END"},
     {"syntax error parameter 2  : mov B1, X"},
     Ends::Failed,
     2},
};
INSTANTIATE_TEST_SUITE_P(CodePass, Messages, ::testing::ValuesIn(kCodePass));

// What the result keeps of a failure for those who tell it later (the editor's status line):
// the first message, which says what went wrong, the last, and the line the pass was reading.
TEST(FailureInTheResult, FirstAndLastMessageAndTheLineBeingRead) {
    std::string tooLong;
    for (int line = 1; line <= 701; ++line)
        tooLong += "ret\r\n";
    const struct {
        std::string text;
        AssemblyStatus status;
        const char* first;
        const char* last;
        int line;
    } cases[] = {
        {"ret\r\nEND\r\n", AssemblyStatus::Assembled, "", "", 0},
        {"DEFINE A 1\r\nDEFINE A 2\r\nEND\r\n", AssemblyStatus::Failed, "multiple definition of A",
         "not allowed :2", 2},
        {"ret\r\nmov B40, 1\r\nEND\r\n", AssemblyStatus::Failed, "value is out of range :B40",
         "1 parameter error = mov B40, 1", 2},
        {"ret\r\nDEFINE A 32768\r\nEND\r\n", AssemblyStatus::Abandoned,
         "constant above 32767 not allowed :32768", "constant above 32767 not allowed :32768", 2},
        {tooLong + "END\r\n", AssemblyStatus::Abandoned,
         "too many lines: line 701 is past the limit of 700 lines",
         "too many lines: line 701 is past the limit of 700 lines", 701},
    };
    // One harness serves all the cases: each Assemble replaces result, so every case reads only
    // its own.
    AssemblerHarness harness;
    for (const auto& c : cases) {
        harness.Assemble(c.text);
        const AssemblyResult& result = *harness.result;
        // The first 24 characters of the source label each failure.
        const std::string shown = c.text.substr(0, 24);
        EXPECT_EQ(result.Status, c.status) << shown;
        // With no diagnostics, the first and last message read as empty, matching the successful
        // case. A single abandoning message is both first and last.
        EXPECT_EQ(result.Diagnostics.empty() ? "" : result.Diagnostics.front().Text, c.first)
            << shown;
        EXPECT_EQ(result.Diagnostics.empty() ? "" : result.Diagnostics.back().Text, c.last)
            << shown;
        // FailingLine is the line the pass was reading: 2 for the duplicate constant, 701 for the
        // line past the limit, and 0 on success.
        EXPECT_EQ(result.FailingLine, c.line) << shown;
    }
}

} // namespace
} // namespace voklink::testing
