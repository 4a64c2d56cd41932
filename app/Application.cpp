// Application: creates the assembler, the debugger, the memory analysis and the editor, puts
// the Analyse and Run buttons on the toolbar and opens a new window for each click.
#include "app/Application.h"

#include "analysis/AnalyseWindowProxy.h"
#include "analysis/window/Analyse.h"
#include "debugger/DebuggerWindowProxy.h"
#include "debugger/window/LinkStatusLine.h"
#include "debugger/window/deb.h"
#include "editor/SourceDebugView.h"
#include "link/NoBoardDiagnosis.h"
#include "platform/BusyPointer.h"
#include "platform/CoreText.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>

#include <algorithm>

namespace voklink {
namespace {

constexpr const char* kPuttingRomBack = "Putting the board's ROM back ...";

} // namespace

Application::Application(TargetLink& link, HidBackend& interfaces, Dialogs& dialogs, Clock& clock,
                         QString applicationDirectory, LinkWatch* watch, JobPlace place)
    : dialogs_(dialogs), clock_(clock), threaded_(dialogs, place),
      assembler_(threaded_.BoardDialogs()),
      debugger_(link, assembler_, threaded_.BoardDialogs(), clock),
      analysis_(link, assembler_, debugger_, threaded_.BoardDialogs(), clock),
      editor_(dialogs, std::move(applicationDirectory)),
      runRoad_(assembler_, debugger_, threaded_.BoardDialogs()),
      analyseRoad_(assembler_, debugger_, analysis_) {
    if (watch != nullptr)
        threaded_.Watch(*watch);
    debugger_.NoTargetDiagnosis = [&interfaces] { return DiagnoseMissingBoard(interfaces); };
    runRoad_.ShowProgress = [this](const std::string& text) {
        threaded_.Ui().Post([this, text] { editor_.ShowStatus(FromCore(text)); });
    };
    editor_.AddToolbarCommand("Analyse", editor_.imlToolbarIcons.value("Analyse"),
                              [this] { AnalyseMemory(); });
    editor_.AddToolbarCommand("Run", editor_.imlToolbarIcons.value("Run"), [this] { Run(); });
    ConnectDebugCommands();
}

void Application::ConnectDebugCommands() {
    SourceDebugView& view = *editor_.debugView;
    // Which board a Run uses, in the editor's status bar as under the debugger window.
    LinkStatusFeed& feed = threaded_.Status();
    view.ShowBoard(feed.Text(), feed.Lost());
    QObject::connect(&feed, &LinkStatusFeed::TextChanged, &view,
                     [&view, &feed](const QString& text) { view.ShowBoard(text, feed.Lost()); });
    // Each command goes to the addressed window as its own button or key would.
    const auto click = [this](QPushButton* deb::*button) {
        return [this, button] {
            if (deb* window = AddressedWindow();
                window != nullptr && (window->*button)->isEnabled())
                (window->*button)->click();
        };
    };
    const auto trigger = [this](QAction* deb::*key) {
        return [this, key] {
            if (deb* window = AddressedWindow(); window != nullptr && (window->*key)->isEnabled())
                (window->*key)->trigger();
        };
    };
    DebugCommands commands;
    commands.run = [this] { Run(); };
    commands.proceed = click(&deb::run);
    commands.stop = click(&deb::stop);
    commands.step = click(&deb::step);
    commands.stepOver = trigger(&deb::stepOver);
    commands.stepOut = trigger(&deb::stepOut);
    commands.stepBack = click(&deb::stepBack);
    commands.runToLine = [this](int line) {
        if (deb* window = AddressedWindow())
            window->RunToSourceLine(line);
    };
    commands.toggleBreakpoint = [this](int line) {
        if (deb* window = AddressedWindow())
            window->ToggleBreakpointOnLine(line);
    };
    view.SetCommands(std::move(commands));
}

deb* Application::AddressedWindow() const {
    deb* newest = nullptr;
    for (const QPointer<QWidget>& window : debuggerWindows_) {
        if (window)
            newest = static_cast<deb*>(window.data());
    }
    return newest;
}

Application::~Application() {
    End();
}

void Application::End() {
    ending_ = true;
    for (const QPointer<QWidget>& window : debuggerWindows_) {
        if (window)
            static_cast<deb*>(window.data())->StopPolling();
    }
    // Runs even if the board thread is stopping already, after the sequence that runs now.
    threaded_.Board().PostCleanup([this] { debugger_.ReleaseBreakpoints(); });
    {
        const BusyPointer busy;
        editor_.ShowStatus(QString::fromLatin1(kPuttingRomBack));
        threaded_.Shutdown(exitWaitMs_);
        editor_.ShowStatus({});
    }
    // A window's close whose end the board thread could no longer report, and jobs whose end
    // could not come back (or that never ran).
    while (windowCloseWaits_ > 0)
        EndWindowCloseWait();
    while (busyPointers_ > 0)
        EndBusyPointer();
    // The board thread has ended: what the debugger holds may be read here.
    if (const std::string cells = debugger_.UnconfirmedCellsMessage(); !cells.empty())
        dialogs_.ShowMessage(FromCore(cells).toStdString(), kApplicationTitle);
}

void Application::DebuggerWindowGone(const QObject* gone) {
    if (ending_)
        return;
    const bool anotherOpen =
        std::any_of(debuggerWindows_.begin(), debuggerWindows_.end(),
                    [gone](const QPointer<QWidget>& window) { return window && window != gone; });
    if (anotherOpen)
        return;
    // No window shows the program any more: the editor's marks go with the last.
    editor_.debugView->EndSession();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    editor_.ShowStatus(QString::fromLatin1(kPuttingRomBack));
    ++windowCloseWaits_;
    // Queued behind the window's own release, which names the cells the board did not confirm.
    const bool queued = threaded_.Board().PostCleanup(
        [this] { threaded_.Ui().Post([this] { EndWindowCloseWait(); }); });
    if (!queued)
        EndWindowCloseWait();
}

void Application::EndWindowCloseWait() {
    if (windowCloseWaits_ == 0)
        return;
    --windowCloseWaits_;
    QGuiApplication::restoreOverrideCursor();
    editor_.ShowStatus({});
}

void Application::SwitchTarget(std::function<void()> change) {
    threaded_.Board().Post([this, change = std::move(change)] {
        debugger_.ReleaseBreakpoints();
        change();
    });
}

deb* Application::Run() {
    // The new window is the one that polls the board; earlier ones stop asking.
    std::erase_if(debuggerWindows_,
                  [](const QPointer<QWidget>& window) { return window.isNull(); });
    for (const QPointer<QWidget>& earlier : debuggerWindows_)
        static_cast<deb*>(earlier.data())->StopPolling();

    // The editor shows the new window's program once it is loaded, and nothing before.
    editor_.debugView->EndSession();
    // A tool window of the editor's: it stays above the editor and closes with it.
    QPointer<deb> window = new deb(debugger_, &editor_);
    QObject::connect(window, &deb::SourcePositionChanged, editor_.debugView,
                     &SourceDebugView::ShowPosition);
    const auto drawn = ConnectWindow<RunWindow, DebuggerWindowProxy>(*window, &clock_);
    debuggerWindows_.emplace_back(window.data());
    QObject::connect(window, &QObject::destroyed, &editor_,
                     [this](QObject* gone) { DebuggerWindowGone(gone); });
    editor_.RegisterWindow(window);
    // The road checks, assembles and selects in the text as it was at the click.
    PostWhileBusy([this, drawn, shown = editor_.EditorText(), text = editor_.SourceText()] {
        // The road runs on the board thread; what it asks of the editor runs on the editor's.
        runRoad_.SelectFailingLine = [this, shown](LineSelection line) {
            threaded_.Ui().Post([this, shown, line] {
                if (editor_.EditorText() == shown)
                    editor_.SelectSourceRange(line.start, line.length);
            });
        };
        // Run refuses a character that the assembly would turn into "?", as Save does. An
        // editor that is closing answers nothing, and nothing is run.
        runRoad_.RefuseSource = [this, shown] {
            return threaded_.Ui().Call<bool>(
                [this, shown] { return editor_.RefuseUnstorableCharacter(shown); }, true);
        };
        runRoad_.Run(text, *drawn);
    });
    return window.data();
}

Analyse* Application::AnalyseMemory() {
    QPointer<Analyse> window = new Analyse(analysis_, &editor_);
    const auto drawn = ConnectWindow<AnalyseWindow, AnalyseWindowProxy>(*window);
    editor_.RegisterWindow(window);
    PostWhileBusy([this, drawn, window, text = editor_.SourceText()] {
        analyseRoad_.Open(text, *drawn, [this, window] {
            threaded_.Ui().Post([window] {
                if (window)
                    window->show();
            });
        });
    });
    return window.data();
}

// On the board thread the core draws into the window's proxy; on one thread into the window.
template <typename Drawn, typename Proxy, typename Window, typename... ProxyArguments>
std::shared_ptr<Drawn> Application::ConnectWindow(Window& window,
                                                  ProxyArguments... proxyArguments) {
    std::shared_ptr<Drawn> drawn(&window, [](Drawn*) {});
    if (threaded_.OwnThread()) {
        auto proxy = std::make_shared<Proxy>(threaded_.Ui(), window, proxyArguments...);
        window.QueueTo(threaded_.Board(), proxy);
        drawn = proxy;
    }
    LinkStatusLine::AddTo(window, threaded_.Status());
    return drawn;
}

// The pointer goes back however the job ends: when it has run (also when it threw), and when
// it never runs (dropped at the end, or posted after the board thread stopped); the end pops
// what the way back to this thread could no longer carry.
void Application::PostWhileBusy(std::function<void()> sequence) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++busyPointers_;
    // Destroyed with the job, on whichever thread lets it go.
    const auto release = std::shared_ptr<void>(
        nullptr, [this](void*) { threaded_.Ui().Post([this] { EndBusyPointer(); }); });
    threaded_.Board().Post([release, sequence = std::move(sequence)] { sequence(); });
}

void Application::EndBusyPointer() {
    if (busyPointers_ == 0)
        return;
    --busyPointers_;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace voklink
