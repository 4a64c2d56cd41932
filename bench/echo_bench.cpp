// Echo box benchmark: what one debug output line costs on its way from the board's event
// through Debugger::HandleDebugEvent into the debugger window's echo box, at the first lines
// and after 99,000 of them.
#include "SilentDialogs.h"
#include "assembler/Assembler.h"
#include "debugger/Debugger.h"
#include "debugger/window/deb.h"
#include "link/TargetLink.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using namespace voklink;

constexpr int kLinesMeasured = 1000;
constexpr int kLinesBefore = 99000;
constexpr int kEventsPerTick = 15;

// A board that has a byte output event of register 5 waiting at every read.
class ChattyBoard final : public HidBackend {
  public:
    static constexpr const char* kPath = "bench:chatty-board";

    std::vector<HidInterfaceInfo> EnumerateInterfaces() override {
        return {HidInterfaceInfo{kPath, TargetLink::TargetVendorId, TargetLink::TargetProductId}};
    }
    std::unique_ptr<HidDevice> Open(const std::string& path) override {
        return path == kPath ? std::make_unique<Device>() : nullptr;
    }

  private:
    class Device final : public HidDevice {
      public:
        bool Write(std::span<const std::uint8_t>) override { return true; }
        /* Input report: @0 report ID 0; @1 event code 0x01 (byte out); @2 register; @3 value. */
        HidReadResult Read(std::span<std::uint8_t> buffer, int) override {
            std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
            buffer[1] = 0x01;
            buffer[2] = 5;
            buffer[3] = value_++;
            return {HidReadStatus::Data, std::min<std::size_t>(buffer.size(), 9)};
        }

      private:
        std::uint8_t value_ = 0;
    };
};

// The debugger with its window shown, over the chatty board.
struct EchoRig {
    ChattyBoard board;
    TargetLink link{board};
    SilentDialogs dialogs;
    VirtualClock clock;
    Assembler assembler{dialogs};
    Debugger debugger{link, assembler, dialogs, clock};
    deb window{debugger};
    int lines = 0;

    EchoRig() {
        link.FindTarget();
        debugger.AttachWindow(&window);
        window.show();
        QCoreApplication::processEvents();
    }

    // Lines as the monitor timer brings them: 15 events a tick, the window drawn between ticks.
    void AddLines(int count) {
        for (int i = 0; i < count; ++i) {
            debugger.HandleDebugEvent();
            if (++lines % kEventsPerTick == 0)
                QCoreApplication::processEvents();
        }
    }
};

// CPU time of this thread: the work itself, whatever else the machine is busy with.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Times kLinesMeasured lines after `before` lines that are not timed; past the box's limit
// every line also drops the oldest.
void MeasureLines(benchmark::State& state, int before) {
    double measuredSeconds = 0;
    double threadSeconds = 0;
    for (auto _ : state) {
        auto rig = std::make_unique<EchoRig>();
        rig->AddLines(before);
        const double threadStart = ThreadSeconds();
        const auto start = std::chrono::steady_clock::now();
        rig->AddLines(kLinesMeasured);
        const auto end = std::chrono::steady_clock::now();
        threadSeconds += ThreadSeconds() - threadStart;
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        measuredSeconds += seconds;
        // The box keeps the newest lines up to its limit, and an empty last line.
        const int kept = std::min(before + kLinesMeasured, deb::kEchoLinesKept);
        if (rig->window.echo->document()->blockCount() != kept + 1)
            state.SkipWithError("a line went missing");
    }
    // Rate counters divide by the CPU time of the whole loop, setup included: compute it here.
    const double lines = static_cast<double>(state.iterations()) * kLinesMeasured;
    state.counters["us_per_line"] = lines > 0 ? measuredSeconds * 1e6 / lines : 0;
    state.counters["thread_cpu_us_per_line"] = lines > 0 ? threadSeconds * 1e6 / lines : 0;
}

void BM_EchoFirstThousandLines(benchmark::State& state) {
    MeasureLines(state, 0);
}
BENCHMARK(BM_EchoFirstThousandLines)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EchoLines99000To100000(benchmark::State& state) {
    MeasureLines(state, kLinesBefore);
}
BENCHMARK(BM_EchoLines99000To100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
