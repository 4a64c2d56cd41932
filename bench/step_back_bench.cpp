// Step-back benchmarks: on each example program, the RAM writes (exchanges with the board) one
// step back makes, and what a step back costs on the simulated board through the host's road;
// the exchanges and monitor ticks a step over a call takes, step by step.
#include "SilentDialogs.h"
#include "assembler/Assembler.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "debugger/Debugger.h"
#include "debugger/RunStateMachine.h"
#include "link/HidBackend.h"
#include "link/TargetLink.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace voklink;

constexpr int kSteps = 40;

// Passes everything to the simulated board's backend and counts the reports written to it: one
// a command, so one an exchange.
class CountingBackend final : public HidBackend {
  public:
    explicit CountingBackend(HidBackend& inner) : inner_(inner) {}
    std::int64_t writes = 0;

    std::vector<HidInterfaceInfo> EnumerateInterfaces() override {
        return inner_.EnumerateInterfaces();
    }
    std::unique_ptr<HidDevice> Open(const std::string& path) override {
        auto device = inner_.Open(path);
        if (!device)
            return nullptr;
        return std::make_unique<Device>(*this, std::move(device));
    }

  private:
    class Device final : public HidDevice {
      public:
        Device(CountingBackend& owner, std::unique_ptr<HidDevice> inner)
            : owner_(owner), inner_(std::move(inner)) {}
        std::size_t InputReportLength() const override { return inner_->InputReportLength(); }
        std::size_t OutputReportLength() const override { return inner_->OutputReportLength(); }
        bool Write(std::span<const std::uint8_t> report) override {
            ++owner_.writes;
            return inner_->Write(report);
        }
        HidReadResult Read(std::span<std::uint8_t> buffer, int timeoutMs) override {
            return inner_->Read(buffer, timeoutMs);
        }

      private:
        CountingBackend& owner_;
        std::unique_ptr<HidDevice> inner_;
    };
    HidBackend& inner_;
};

struct SteppedExample {
    SimulatedBoard board;
    SimulatedBoardBackend backend{board};
    TargetLink link{backend};
    SilentDialogs dialogs;
    VirtualClock clock;
    Assembler assembler{dialogs};
    Debugger debugger{link, assembler, dialogs, clock};
    std::shared_ptr<const AssemblyResult> program;

    explicit SteppedExample(const std::string& name) {
        std::ifstream file(std::string(VOKLINK_EXAMPLES_DIR) + "/" + name);
        std::stringstream text;
        text << file.rdbuf();
        program = assembler.Assemble(text.str());
    }
    void Start() {
        debugger.ResetTarget();
        debugger.DownloadCode(program);
        debugger.PrepareStart();
    }
    void Step() {
        debugger.StepProgram();
        for (int tick = 0; tick < 10; ++tick)
            debugger.MonitorTick();
    }
};

// kSteps steps, then kSteps steps back; the counters are those of the steps back.
void BM_StepBack(benchmark::State& state, const char* name) {
    SteppedExample example(name);
    double exchanges = 0;
    double most = 0;
    std::int64_t backs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        example.Start();
        for (int n = 0; n < kSteps; ++n)
            example.Step();
        state.ResumeTiming();
        while (!example.debugger.Steps().Empty()) {
            example.debugger.StepBack();
            exchanges += example.debugger.LastStepBackExchanges();
            most = std::max<double>(most, example.debugger.LastStepBackExchanges());
            ++backs;
        }
    }
    state.counters["exchanges/step back"] =
        exchanges / static_cast<double>(std::max<std::int64_t>(backs, 1));
    state.counters["most exchanges"] = most;
    state.counters["bytes a step"] = sizeof(StepRecord);
    state.SetItemsProcessed(backs);
}
BENCHMARK_CAPTURE(BM_StepBack, blink, "blink.vok");
BENCHMARK_CAPTURE(BM_StepBack, counter, "counter.vok");
BENCHMARK_CAPTURE(BM_StepBack, first, "first.vok");
BENCHMARK_CAPTURE(BM_StepBack, hello, "hello.vok");
BENCHMARK_CAPTURE(BM_StepBack, leds, "leds.vok");

// F10 over a call whose subroutine takes 14 steps (a loop of four rounds), step by step: the
// exchanges (commands written) and the monitor's ticks it takes, and its CPU time.
void BM_StepOverACall(benchmark::State& state) {
    SimulatedBoard board;
    SimulatedBoardBackend boardBackend{board};
    CountingBackend counting{boardBackend};
    TargetLink link{counting};
    SilentDialogs dialogs;
    VirtualClock clock;
    Assembler assembler{dialogs};
    Debugger debugger{link, assembler, dialogs, clock};
    const auto program = assembler.Assemble("start:  clr B0\r\n"
                                            "        call work\r\n"
                                            "        jmp start\r\n"
                                            "work:   mov B1, 4\r\n"
                                            "loop:   inc B0\r\n"
                                            "        dec B1\r\n"
                                            "        jnz loop\r\n"
                                            "        ret\r\n"
                                            "END\r\n");
    std::int64_t writes = 0;
    std::int64_t ticks = 0;
    std::int64_t steps = 0;
    std::int64_t stepOvers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        debugger.ResetTarget();
        debugger.DownloadCode(program);
        debugger.PrepareStart();
        debugger.StepProgram(); // onto the call
        for (int tick = 0; tick < 10; ++tick)
            debugger.MonitorTick();
        const std::int64_t writesBefore = counting.writes;
        const std::size_t stepsBefore = debugger.Steps().Size();
        state.ResumeTiming();
        debugger.StepOver();
        while (InStepSeries(debugger.ControlState())) {
            debugger.MonitorTick();
            ++ticks;
        }
        writes += counting.writes - writesBefore;
        steps += static_cast<std::int64_t>(debugger.Steps().Size() - stepsBefore);
        ++stepOvers;
    }
    const auto per = [&](std::int64_t total) {
        return static_cast<double>(total) /
               static_cast<double>(std::max<std::int64_t>(stepOvers, 1));
    };
    state.counters["exchanges/step over"] = per(writes);
    state.counters["ticks/step over"] = per(ticks);
    state.counters["steps/step over"] = per(steps);
    state.SetItemsProcessed(stepOvers);
}
BENCHMARK(BM_StepOverACall);

} // namespace

BENCHMARK_MAIN();
