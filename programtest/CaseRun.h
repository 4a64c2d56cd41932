// CaseRun: one test case on a board through the application's own host road — reset, download,
// start preparation, then the case's steps — and its verdict.
#pragma once

#include "programtest/ProgramTest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace voklink {

struct AssemblyResult;
class TestTarget;

struct CaseResult {
    std::string Name;
    bool Passed = false;
    // Why it failed, one line a mismatch; the first names the step.
    std::vector<std::string> Failures;
    TestPlace FailurePlace;                    // the step that failed
    std::vector<std::string> Output;           // the output lines (UTF-8)
    std::optional<std::uint64_t> Instructions; // used by the case; nothing on a real board
    int ProgramCounter = 0;                    // where the program stood at the end
    int ProgramLine = 0;                       // its source line; 0 when no line has code there
};

// Runs testCase of suite with program (assembled, names resolved) on target.
CaseResult RunTestCase(const TestSuite& suite, const TestCase& testCase,
                       std::shared_ptr<const AssemblyResult> program, TestTarget& target);

} // namespace voklink
