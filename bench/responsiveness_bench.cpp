// Responsiveness benchmark: how long an input event posted to the editor waits before the
// editor gets it, while the application talks to the simulated board keeping a real board's
// time (a read that gets nothing waits its whole time-out). Three loads: a debugger window
// running blink.vok, Run commands one after another (reset and download), and the memory
// window's ReadROM one page after another. Reported: median, 99th percentile and worst delay.
// The application runs as the program does: the link and the sequences on the board thread
// (docs/threads.md).
#include "SilentDialogs.h"
#include "analysis/window/Analyse.h"
#include "app/Application.h"
#include "board/TargetConnection.h"
#include "debugger/window/deb.h"
#include "editor/SourceEdit.h"
#include "editor/frmvok.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using namespace voklink;
using Clock = std::chrono::steady_clock;

constexpr auto kMeasured = std::chrono::seconds(4);
constexpr auto kPostInterval = std::chrono::milliseconds(2);

// A key press that knows when it was posted.
class TimedKey final : public QKeyEvent {
  public:
    TimedKey() : QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier), posted(Clock::now()) {}
    const Clock::time_point posted;
};

// Notes the delay of every TimedKey that reaches the editor's text box.
class DelayProbe final : public QObject {
  public:
    std::vector<double> delaysMs;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (const auto* key = dynamic_cast<const TimedKey*>(event))
            delaysMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - key->posted).count());
        return QObject::eventFilter(watched, event);
    }
};

std::string ExampleText(const char* name) {
    QFile file(QString(VOKLINK_EXAMPLES_DIR) + "/" + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::string text = file.readAll().toStdString();
    return text;
}

// The application on the simulated board in real time, its editor holding blink.vok.
struct AppRig {
    QTemporaryDir settings;
    TargetConnection target{TargetKind::SimulatedBoard};
    SilentDialogs dialogs; // "continue?" answered OK: one page per ReadROM
    SystemClock clock;
    std::unique_ptr<Application> app;

    explicit AppRig(const benchmark::State& state) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        target.Simulator().WaitOutTimeouts();
        (void)state;
        app = std::make_unique<Application>(target.Link(), target.Backend(), dialogs, clock,
                                            settings.path(), &target.Watch(), JobPlace::OwnThread);
        target.OnLinkThread = [this](std::function<void()> change) {
            app->Board().Post(std::move(change));
        };
        app->Editor().show();
        app->Editor().src_code->setPlainText(QString::fromStdString(ExampleText("blink.vok")));
        QCoreApplication::processEvents();
    }
    // Until the board has done what was asked of it, the windows drawn meanwhile.
    void WaitForBoard() {
        while (BoardBusy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
    }
    // Whether the board still works on an earlier command.
    bool BoardBusy() { return app->Board().Pending() > 0; }
};

// Posts a TimedKey to the editor every kPostInterval from a thread of its own, runs load on the
// user-interface thread's event loop meanwhile, and reports the delays.
void MeasureDelays(benchmark::State& state, AppRig& rig, const std::function<void()>& load) {
    DelayProbe probe;
    QWidget* editorBox = rig.app->Editor().src_code;
    editorBox->installEventFilter(&probe);
    for (auto _ : state) {
        std::atomic<bool> posting{true};
        std::thread poster([&] {
            while (posting) {
                QCoreApplication::postEvent(editorBox, new TimedKey);
                std::this_thread::sleep_for(kPostInterval);
            }
        });
        QTimer loadTimer;
        QObject::connect(&loadTimer, &QTimer::timeout, load);
        loadTimer.start(1);
        QEventLoop loop;
        QTimer::singleShot(kMeasured, &loop, &QEventLoop::quit);
        loop.exec();
        loadTimer.stop();
        posting = false;
        poster.join();
        QCoreApplication::processEvents();
    }
    editorBox->removeEventFilter(&probe);
    std::vector<double>& delays = probe.delaysMs;
    if (delays.empty()) {
        state.SkipWithError("no input event arrived");
        return;
    }
    std::sort(delays.begin(), delays.end());
    const auto at = [&](double fraction) {
        return delays[std::min(delays.size() - 1,
                               static_cast<std::size_t>(fraction * delays.size()))];
    };
    state.counters["events"] = static_cast<double>(delays.size());
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = delays.back();
}

// A debugger window opened by Run and running its program; none when Run did not open it.
QPointer<deb> RunningProgram(benchmark::State& state, AppRig& rig) {
    QPointer<deb> window = rig.app->Run();
    rig.WaitForBoard();
    if (!window || !window->isVisible()) {
        state.SkipWithError("the Run command did not open the debugger window");
        return nullptr;
    }
    window->run->click();
    return window;
}

void BM_InputDelayWhileProgramRuns(benchmark::State& state) {
    AppRig rig(state);
    QPointer<deb> window = RunningProgram(state, rig);
    if (!window)
        return;
    MeasureDelays(state, rig, [] {});
    if (window)
        window->close();
}

// What the whole process (both threads, painting included) spends while a shown debugger
// window follows blink.vok and nothing else happens: the share of one core.
// With timeline: the timeline window open beside it, following the program.
void BM_ProcessCpuWhileBlinkRuns(benchmark::State& state, bool withTimeline) {
    AppRig rig(state);
    QPointer<deb> window = RunningProgram(state, rig);
    if (!window)
        return;
    if (withTimeline)
        window->timeline->click();
    const auto processCpu = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    };
    for (auto _ : state) {
        const double cpuBefore = processCpu();
        const auto wallBefore = Clock::now();
        QEventLoop loop;
        QTimer::singleShot(kMeasured, &loop, &QEventLoop::quit);
        loop.exec();
        const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
        state.counters["core_percent"] = 100.0 * (processCpu() - cpuBefore) / wall;
    }
    state.counters["echo_lines"] = window ? window->echo->blockCount() : 0;
    if (window)
        window->close();
    rig.WaitForBoard();
}

void BM_InputDelayDuringDownloads(benchmark::State& state) {
    AppRig rig(state);
    QPointer<deb> window;
    int runs = 0;
    MeasureDelays(state, rig, [&] {
        if (rig.BoardBusy())
            return; // the Run before is still going
        if (window)
            window->close();
        window = rig.app->Run();
        ++runs;
    });
    state.counters["runs"] = runs;
    rig.WaitForBoard();
    if (window)
        window->close();
}

void BM_InputDelayDuringRomReads(benchmark::State& state) {
    AppRig rig(state);
    QPointer<Analyse> window = rig.app->AnalyseMemory();
    rig.WaitForBoard();
    int pages = 0;
    MeasureDelays(state, rig, [&] {
        if (window && !rig.BoardBusy()) {
            window->ReadROM->click();
            ++pages;
        }
    });
    state.counters["pages"] = pages;
    rig.WaitForBoard();
    if (window)
        window->close();
}

BENCHMARK(BM_InputDelayWhileProgramRuns)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessCpuWhileBlinkRuns, Debugger, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessCpuWhileBlinkRuns, DebuggerAndTimeline, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InputDelayDuringDownloads)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InputDelayDuringRomReads)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
