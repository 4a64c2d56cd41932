// Assembler benchmark: the largest program the limits allow, 700 lines and close to 2048
// bytes, assembled from scratch (tables cleared, three passes, the result kept) in each
// iteration.
#include "assembler/Assembler.h"
#include "platform/Dialogs.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Answers every message box with Ok and every input box with nothing, and counts the message boxes
// so that a benchmark can tell whether the assembler raised one.
class SilentDialogs final : public voklink::Dialogs {
  public:
    // Any value above zero makes BM_AssembleLargestProgram stop with an error.
    int shown = 0;
    voklink::MessageAnswer ShowMessage(const std::string&, const std::string&,
                                       voklink::MessageButtons, bool) override {
        ++shown;
        return voklink::MessageAnswer::Ok;
    }
    std::string InputBox(const std::string&, const std::string&, const std::string&, int,
                         int) override {
        return {};
    }
};

// An instruction text with the byte count the generator adds to its running total for it; the
// assembler's own sizes are not consulted.
struct Line {
    std::string text;
    int size;
};

// 700 lines: names, then instructions of every kind with a label every seventh line, sized
// so that the code ends just below 2048 bytes, and END.
std::string LargestProgram() {
    const std::vector<std::string> defines = {"DEFINE count B4",   "DEFINE flags B5",
                                              "DEFINE ptr W8",     "DEFINE total W9",
                                              "DEFINE LED PIN3",   "DEFINE KEY PIN4",
                                              "DEFINE MAX 200",    "DEFINE STEP 0x10",
                                              "DEFINE LIMIT 1000", "; generated for the benchmark"};
    const std::vector<Line> pool = {
        {"mov count, flags", 3}, {"add total, LIMIT", 4},   {"high LED", 2},
        {"cmp count, MAX", 3},   {"la ptr, L0", 4},         {"readram B1, B2", 3},
        {"inc total", 2},        {"decjnz count, HERE", 2}, {"jz L0", 2},
        {"sound KEY, total", 3}, {"mul ptr, STEP", 4},      {"ret", 1},
        {"db 1, 2, 3", 3},       {"dw 0x1234, 0x5678", 4}};
    constexpr int kLines = 700;
    // The byte total the generator aims for; every pick keeps it reachable, so the chosen sizes
    // sum to it.
    constexpr int kBytes = 2046;

    std::string text;
    int line = 0;
    for (const auto& define : defines) {
        text += define + "\r\n";
        ++line;
    }
    int bytes = 0;
    int labels = 0;
    for (std::size_t pick = 0; line < kLines - 1; ++pick) {
        const int linesLeftAfter = kLines - 1 - line - 1;
        Line chosen = {"ret", 1};
        for (std::size_t tries = 0; tries < pool.size(); ++tries) {
            const Line& candidate = pool[(pick + tries) % pool.size()];
            const int left = kBytes - bytes - candidate.size;
            // A candidate is taken only if the bytes left can still be spread at one to four per
            // remaining line: pool[0] first gives left = 2046 - 0 - 3 = 2043, between 688 and
            // 2752, so it is taken. When none fits, the one-byte ret stays chosen.
            if (left >= linesLeftAfter && left <= linesLeftAfter * 4) {
                chosen = candidate;
                break;
            }
        }
        std::string label;
        if (line % 7 == 0 && labels < 100)
            label = "L" + std::to_string(labels++) + ": ";
        std::string instruction = chosen.text;
        // HERE becomes the newest label, on a labelled line its own.
        if (const auto here = instruction.find("HERE"); here != std::string::npos)
            instruction.replace(here, 4, "L" + std::to_string(labels - 1));
        text += label + instruction + "\r\n";
        bytes += chosen.size;
        ++line;
    }
    text += "END\r\n";
    return text;
}

void BM_AssembleLargestProgram(benchmark::State& state) {
    SilentDialogs dialogs;
    voklink::Assembler assembler(dialogs);
    const std::string text = LargestProgram();
    // Declared outside the loop so that the counters below can read the last result.
    std::shared_ptr<const voklink::AssemblyResult> result;
    for (auto _ : state) {
        result = assembler.Assemble(text);
        benchmark::DoNotOptimize(result.get());
        // A failed assembly, a diagnostic or a message box ends the run with an error.
        if (!result->Assembled() || !result->Diagnostics.empty() || dialogs.shown != 0) {
            state.SkipWithError("the generated program did not assemble");
            break;
        }
    }
    if (result) {
        state.counters["lines"] = result->LineCount;
        state.counters["bytes"] = result->LocationCounter;
    }
}
BENCHMARK(BM_AssembleLargestProgram)->Unit(benchmark::kMicrosecond);

// The same program in an assembly that would go on past a failing line.
void BM_AssembleLargestProgramKeepGoing(benchmark::State& state) {
    // Built without a dialogs object, so message boxes are not counted here.
    voklink::Assembler assembler;
    const std::string text = LargestProgram();
    std::shared_ptr<const voklink::AssemblyResult> result;
    for (auto _ : state) {
        result = assembler.Assemble(text, voklink::AssemblyMode::KeepGoing);
        benchmark::DoNotOptimize(result.get());
        if (!result->Assembled() || !result->Diagnostics.empty()) {
            state.SkipWithError("the generated program did not assemble");
            break;
        }
    }
}
BENCHMARK(BM_AssembleLargestProgramKeepGoing)->Unit(benchmark::kMicrosecond);

void BM_MnemonicForOpcode(benchmark::State& state) {
    SilentDialogs dialogs;
    voklink::Assembler assembler(dialogs);
    // Loaded once before the loop so that only the lookup is timed.
    assembler.LoadInstructionTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(assembler.MnemonicForOpcode(0x1074)); // the last slot, charg
}
BENCHMARK(BM_MnemonicForOpcode);

} // namespace

// Supplies main, which runs the benchmarks registered above.
BENCHMARK_MAIN();
