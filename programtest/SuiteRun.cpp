// SuiteRun: the cases of a test file, for one program or a class of them.
#include "programtest/SuiteRun.h"

#include "assembler/AssemblyResult.h"
#include "programtest/TestNames.h"
#include "programtest/TestTarget.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace voklink {

std::vector<CaseResult> RunSuite(const TestSuite& suite,
                                 const std::shared_ptr<const AssemblyResult>& program,
                                 TestTarget& target) {
    std::vector<CaseResult> results;
    // The cases run one after another on the same target, and each result sits at its case's
    // index.
    results.reserve(suite.Cases.size());
    for (const TestCase& testCase : suite.Cases)
        results.push_back(RunTestCase(suite, testCase, program, target));
    return results;
}

namespace {

SubmissionVerdict Grade(const TestSuite& suite, const Submission& submission) {
    SubmissionVerdict verdict{submission.Path, submission.Error, {}};
    // Without a program the submission's own error is kept, and "does not assemble" is used only
    // when that error is empty.
    if (submission.Program == nullptr) {
        if (verdict.Error.empty())
            verdict.Error = "does not assemble";
        return verdict;
    }
    // Names are resolved in a copy for each submission, because each program has its own labels
    // and the shared suite is read by every thread.
    TestSuite resolved = suite;
    std::vector<TestFileError> errors;
    if (!ResolveNames(resolved, *submission.Program, errors)) {
        // Only the first error is reported, with its place in the test file.
        verdict.Error = suite.Path + ":" + std::to_string(errors.front().Place.Line) + ":" +
                        std::to_string(errors.front().Place.Column) + ": " + errors.front().Text;
        return verdict;
    }
    // Each submission gets its own simulated target, so threads share no board state.
    SimulatedTestTarget target;
    verdict.Results = RunSuite(resolved, submission.Program, target);
    return verdict;
}

} // namespace

std::vector<SubmissionVerdict>
GradeSubmissions(const TestSuite& suite, const std::vector<Submission>& submissions, int jobs) {
    // The verdicts are sized beforehand, so each thread writes only the slot of the index it took
    // and the order matches the submissions.
    std::vector<SubmissionVerdict> verdicts(submissions.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic counter hands out each index exactly once; a thread stops when it draws one
        // past the end.
        for (std::size_t k = next++; k < submissions.size(); k = next++)
            verdicts[k] = Grade(suite, submissions[k]);
    };
    // The thread count lies between 1 and the number of submissions: jobs 8 with 3 submissions
    // gives 3, which is two workers plus the calling thread, and jobs 0 gives 1.
    const int threads =
        std::clamp(jobs, 1, static_cast<int>(std::max<std::size_t>(1, submissions.size())));
    {
        // A jthread joins when it is destroyed, so leaving this block waits for every worker.
        std::vector<std::jthread> workers;
        for (int t = 1; t < threads; ++t)
            workers.emplace_back(work);
        work();
    } // every worker has ended before the verdicts are handed on
    return verdicts;
}

} // namespace voklink
