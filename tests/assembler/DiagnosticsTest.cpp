// The assembly's messages as values: severity, text, line and column range, for the default
// assembly and for one that keeps going past failing lines.
#include "AssemblerHarness.h"

#include <gtest/gtest.h>

#include <ostream>

namespace voklink::testing {
namespace {

// Checks the Diagnostic values an assembly returns by comparing whole vectors of severity, text,
// line, start column and end column. A table of sources runs in keep-going mode, where every
// failing line adds its messages and the status tells whether the assembly failed or was
// abandoned. Separate tests cover stop-at-first-error mode, the failing line and its selection,
// and a whole-image limit that abandons even a keep-going run. AssembleLines ends every line with
// CR LF, so a selection's start counts two characters per earlier line break.
constexpr auto kError = DiagnosticSeverity::Error;
constexpr auto kWarning = DiagnosticSeverity::Warning;

// Writes one diagnostic as severity, line:column-endcolumn and the quoted text, which is what
// googletest prints when two diagnostic vectors differ.
void PrintDiagnostic(const Diagnostic& d, std::ostream* os) {
    *os << SeverityName(d.Severity) << " " << d.Line << ":" << d.Column << "-" << d.EndColumn
        << " \"" << d.Text << "\"";
}

} // namespace
} // namespace voklink::testing

namespace voklink {
// For readable failures of the comparisons below.
inline void PrintTo(const Diagnostic& d, std::ostream* os) {
    // Sits in namespace voklink beside Diagnostic so that googletest finds it by
    // argument-dependent lookup; it only forwards to the helper above.
    testing::PrintDiagnostic(d, os);
}
} // namespace voklink

namespace voklink::testing {
namespace {

// One keep-going case: a label for the printed parameter, the source lines, every diagnostic
// expected in line order, and the status the result must end with.
struct DiagnosticCase {
    const char* what;
    std::vector<std::string> lines; // joined with CR LF, a final one included
    std::vector<Diagnostic> diagnostics;
    AssemblyStatus status;
};

// Prints only the label, so a failing parameterised case is named by what it checks rather than by
// its full contents.
void PrintTo(const DiagnosticCase& c, std::ostream* os) {
    *os << c.what;
}

// Uses an Assembler built without recording dialogs and hands back its shared result, so the tests
// read Diagnostics, Status and selections straight from it.
std::shared_ptr<const AssemblyResult> AssembleLines(const std::vector<std::string>& lines,
                                                    AssemblyMode mode) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    Assembler assembler;
    return assembler.Assemble(text, mode);
}

class KeepGoing : public ::testing::TestWithParam<DiagnosticCase> {};

// Compares the whole vector, so an extra, missing or reordered message fails the case, not only a
// wrong text.
TEST_P(KeepGoing, ReportsEveryFailingLine) {
    const DiagnosticCase& c = GetParam();
    const auto result = AssembleLines(c.lines, AssemblyMode::KeepGoing);
    EXPECT_EQ(result->Diagnostics, c.diagnostics);
    EXPECT_EQ(result->Status, c.status);
}

// In the order of the lines, whichever pass found them.
const DiagnosticCase kKeepGoing[] = {
    {"a fault in each pass, each reported once",
     {"DEFINE X", "        frob B1", "start:  mov B1, 300", "        jmp nowhere", "END"},
     {{kError, "Missing parameter(s) DEFINE X", 1, 1, 9},
      {kError, "Unknown command -> FROB", 2, 9, 13},
      {kError, "value out of range -> 300", 3, 17, 20},
      {kError, "label does't exists : jmp nowhere", 4, 9, 20}},
     AssemblyStatus::Failed},
    {"the code after a failing line stays where the address pass put it",
     {"mov B1, 300", "here: ret", "ret 1", "there: jmp here", "END"},
     {{kError, "value out of range -> 300", 1, 9, 12},
      {kError, "Parameter not needed : ret 1", 3, 1, 6}},
     AssemblyStatus::Failed},
    {"a classifier's message and the pass's on one line are both errors",
     {"mov B40, 1", "inc B50", "END"},
     {{kError, "value is out of range :B40", 1, 5, 8},
      {kError, "1 parameter error = mov B40, 1", 1, 1, 11},
      {kError, "value is out of range :B50", 2, 5, 8},
      {kError, "paremeter error : inc B50", 2, 1, 8}},
     AssemblyStatus::Failed},
    {"the address pass goes on after its message: a warning; the code pass fails",
     {"  mov W1, 70000 ; too large", "END"},
     {{kWarning, "Value is out of range :70000", 1, 11, 16},
      {kError, "Value is out of range :70000", 1, 11, 16},
      {kError, "syntax error parameter 2  : mov W1, 70000", 1, 3, 16}},
     AssemblyStatus::Failed},
    {"a line beyond a limit is skipped and the lines after it are still read",
     {"db 1, 256", "DEFINE B 40000", "frob", "END"},
     {{kError, "db value above 255 not allowed :256", 1, 7, 10},
      {kError, "constant above 32767 not allowed :40000", 2, 10, 15},
      {kError, "Unknown command -> FROB", 3, 1, 5}},
     AssemblyStatus::Abandoned},
    {"a missing END is reported once, at the end",
     {"DEFINE A 1", "DEFINE A 2", "frob"},
     {{kError, "multiple definition of A", 2, 8, 9},
      {kError, "not allowed :2", 2, 10, 11},
      {kError, "Unknown command -> FROB", 3, 1, 5},
      {kError, "missing END", 4, 1, 1}},
     AssemblyStatus::Failed},
    {"a name for two byte registers is reported at END",
     {"DEFINE A B1", "DEFINE A B2", "  END  ; here"},
     {{kError, "Multiple definition of A", 3, 3, 6}},
     AssemblyStatus::Failed},
    {"labels defined twice and a jump too far",
     {"L: ret", "L: ret", "decjnz B1, far", "org 200", "far: ret", "END"},
     {{kError, "multiple definition of label L", 2, 1, 2},
      {kError, "Large jump not allowed", 3, 12, 15}},
     AssemblyStatus::Failed},
    {"a clean source has nothing to say",
     {"DEFINE LED PIN3", "loop: toggle LED", "jmp loop", "END"},
     {},
     AssemblyStatus::Assembled},
};
INSTANTIATE_TEST_SUITE_P(Diagnostics, KeepGoing, ::testing::ValuesIn(kKeepGoing));

// By default the first failing line ends the assembly: the same messages as the boxes showed,
// now with their places, and the failing selection of that line.
TEST(DefaultAssembly, StopsAtTheFirstFailingLineWithItsPlaces) {
    const auto result = AssembleLines({"ret", "\tmov B1, 300   ; comment", "jmp nowhere", "END"},
                                      AssemblyMode::StopAtFirstError);
    EXPECT_EQ(result->Status, AssemblyStatus::Failed);
    EXPECT_EQ(result->Diagnostics,
              (std::vector<Diagnostic>{{kError, "value out of range -> 300", 2, 10, 13}}));
    EXPECT_EQ(result->FailingLine, 2);
    ASSERT_TRUE(result->FailingSelection.has_value());
    EXPECT_EQ(*result->FailingSelection, (LineSelection{5, 25})) << "the line and its CR";
}

TEST(KeepGoingAssembly, SelectsTheFirstFailingLineAndKeepsTheBytesOfAGoodSource) {
    const auto failed =
        AssembleLines({"ret", "frob", "mov B1, 300", "END"}, AssemblyMode::KeepGoing);
    EXPECT_EQ(failed->FailingLine, 2);
    ASSERT_TRUE(failed->FailingSelection.has_value());
    EXPECT_EQ(*failed->FailingSelection, (LineSelection{5, 5}));

    const std::vector<std::string> good = {"DEFINE C 7", "start: mov B1, C", "string \"ab\"",
                                           "decjnz B1, start", "END"};
    const auto stopping = AssembleLines(good, AssemblyMode::StopAtFirstError);
    const auto going = AssembleLines(good, AssemblyMode::KeepGoing);
    // For a clean source both modes must give the same image. The counter reaches 8 from 3 bytes
    // for the mov with a constant, 3 for the counted string and 2 for decjnz; the DEFINE adds
    // none.
    ASSERT_TRUE(going->Assembled());
    EXPECT_EQ(going->CodeImage, stopping->CodeImage);
    EXPECT_EQ(going->LocationCounter, 8);
    EXPECT_FALSE(going->FailingSelection.has_value());
}

// A limit of the whole text ends even a keep-going assembly.
TEST(KeepGoingAssembly, CodePastTheImageEndsIt) {
    const auto result = AssembleLines({"ORG 2047", "ret", "dw 1, 2", "jmp nowhere", "END"},
                                      AssemblyMode::KeepGoing);
    EXPECT_EQ(result->Status, AssemblyStatus::Abandoned);
    EXPECT_EQ(
        result->Diagnostics,
        (std::vector<Diagnostic>{
            {kError, "code does not fit: byte at address 2049, the code image ends at address 2048",
             3, 1, 8},
        }));
}

// The assembler shows nothing itself: the dialogs it was given see no assembly message.
TEST(DefaultAssembly, ShowsNoBoxItself) {
    RecordingDialogs dialogs;
    Assembler assembler(dialogs);
    // mov B40, 1 yields two messages, the classifier's and the pass's, yet the recording dialogs
    // stay empty.
    const auto result = assembler.Assemble("mov B40, 1\r\nEND\r\n");
    EXPECT_EQ(result->Diagnostics.size(), 2u);
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
} // namespace voklink::testing
