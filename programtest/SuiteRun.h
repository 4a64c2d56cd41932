// SuiteRun: every case of a test file for one program, and for a class of programs at once,
// each program on a simulated board of its own, as many at a time as there are jobs.
#pragma once

#include "programtest/CaseRun.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace voklink {

class TestTarget;

// Runs every case of suite (names resolved for program) in order on target.
std::vector<CaseResult> RunSuite(const TestSuite& suite,
                                 const std::shared_ptr<const AssemblyResult>& program,
                                 TestTarget& target);

// One submission of a class.
struct Submission {
    std::string Path;
    std::shared_ptr<const AssemblyResult> Program; // nullptr when it did not assemble
    std::string Error; // why it cannot be tested: the assembly's first message, a name missing
};

struct SubmissionVerdict {
    std::string Path;
    std::string Error;               // as Submission::Error; then Results is empty
    std::vector<CaseResult> Results; // in the suite's order
};

// Every submission against suite (its names resolved anew for each program; a name a program
// does not define fails that program), on fresh simulated boards, jobs at a time (at least 1).
// The verdicts come in the order of submissions.
std::vector<SubmissionVerdict>
GradeSubmissions(const TestSuite& suite, const std::vector<Submission>& submissions, int jobs);

} // namespace voklink
