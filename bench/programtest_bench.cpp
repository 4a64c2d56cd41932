// Program-test benchmarks: a class of 300 generated submissions, ten cases each, graded on
// simulated boards with one and with two jobs (cases per second), and the set-up of one case
// alone (reset, download, start preparation) against the run of its steps.
#include "SilentDialogs.h"
#include "assembler/Assembler.h"
#include "programtest/SuiteRun.h"
#include "programtest/TestFileReader.h"
#include "programtest/TestTarget.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace voklink;

// A counter with its own limit: counts to it, shows each count and the total, stops.
std::string SubmissionText(int limit) {
    return "DEFINE counter B5\r\nDEFINE total W8\r\nstart: clr counter\r\n mov total, 0\r\n"
           "next: inc counter\r\n debug counter\r\n add total, 100\r\n cmp counter, " +
           std::to_string(limit) +
           "\r\n jnz next\r\n debug total\r\ndone: break\r\n"
           " jmp start\r\nEND\r\n";
}

// Ten cases: each runs to the break and checks the count, or runs to the third count.
TestSuite TenCases() {
    std::string toml = "budget = 20000\n";
    for (int k = 0; k < 10; ++k) {
        toml += "[[case]]\nname = \"case " + std::to_string(k) + "\"\n[[case.step]]\n";
        toml += k % 2 == 0 ? "run = \"break\"\n[[case.step]]\nexpect = { counter = 10 }\n"
                           : "run = { output = \"counter: 03\" }\n[[case.step]]\n"
                             "expect = { counter = 3 }\n";
    }
    std::vector<TestFileError> errors;
    return *ReadTestFile(toml, "class.toml", errors);
}

std::vector<Submission> AClass(int count) {
    SilentDialogs dialogs;
    Assembler assembler(dialogs);
    std::vector<Submission> submissions;
    for (int k = 0; k < count; ++k) {
        // Most count to ten; every seventh stops early, every eleventh counts on to 200.
        const int limit = k % 7 == 0 ? 9 : k % 11 == 0 ? 200 : 10;
        submissions.push_back(
            {"s" + std::to_string(k) + ".vok", assembler.Assemble(SubmissionText(limit)), ""});
    }
    return submissions;
}

void BM_GradeAClass(benchmark::State& state) {
    const TestSuite suite = TenCases();
    const std::vector<Submission> submissions = AClass(300);
    const int jobs = static_cast<int>(state.range(0));
    std::size_t cases = 0;
    for (auto _ : state) {
        const auto verdicts = GradeSubmissions(suite, submissions, jobs);
        for (const auto& verdict : verdicts)
            cases += verdict.Results.size();
        benchmark::DoNotOptimize(verdicts.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(cases));
}
BENCHMARK(BM_GradeAClass)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// One case's set-up alone: a case without steps is reset, download and start preparation.
void BM_CaseSetUp(benchmark::State& state) {
    std::vector<TestFileError> errors;
    const TestSuite suite = *ReadTestFile("[[case]]\nname = \"set-up\"\n", "s.toml", errors);
    const auto program = AClass(1).front().Program;
    SimulatedTestTarget target;
    for (auto _ : state)
        benchmark::DoNotOptimize(RunSuite(suite, program, target));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CaseSetUp)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
