// Application: the application's one assembler, debugger and memory analysis over the one
// link, wired to the editor window and its toolbar's Analyse and Run commands.
#pragma once

#include "analysis/AnalyseRoad.h"
#include "analysis/MemoryAnalysis.h"
#include "app/ThreadedBoard.h"
#include "assembler/Assembler.h"
#include "debugger/Debugger.h"
#include "debugger/RunRoad.h"
#include "editor/frmvok.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace voklink {

class Clock;
class Dialogs;
class HidBackend;
class Analyse;
class LinkWatch;
class TargetLink;
class deb;

class Application {
  public:
    // link: the board or the simulated board; interfaces: what the link searches, looked at
    // again when no board answers. applicationDirectory as for frmvok. watch: the link's
    // watch, for the windows' status line and the end; place: where the link and the
    // sequences run (the program gives them a thread of their own).
    Application(TargetLink& link, HidBackend& interfaces, Dialogs& dialogs, Clock& clock,
                QString applicationDirectory = {}, LinkWatch* watch = nullptr,
                JobPlace place = JobPlace::CallerThread);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    frmvok& Editor() { return editor_; }
    Assembler& TheAssembler() { return assembler_; }
    Debugger& TheDebugger() { return debugger_; }
    MemoryAnalysis& TheMemoryAnalysis() { return analysis_; }
    // The thread the link and the sequences run on.
    BoardThread& Board() { return threaded_.Board(); }

    // How long the end waits for the board to confirm that its ROM holds the program again
    // (a sequence still running first ends). A cell not confirmed by then is named to the user.
    static constexpr int kExitWaitMs = 5000;
    void SetExitWait(int milliseconds) { exitWaitMs_ = milliseconds; }

    // The switch of Options > Simulated board, on the board thread between two sequences: the
    // patched ROM cells of the board left are put back first.
    void SwitchTarget(std::function<void()> change);

    // The toolbar's Run: a new debugger window, which the road shows when it gets through.
    // Returns it, shown or not; nullptr when it is gone already.
    deb* Run();
    // The toolbar's Analyse: a new memory window, shown whether or not the board answered.
    // Returns it; nullptr when it is gone already.
    Analyse* AnalyseMemory();

  private:
    // Makes window ready for the core: what the core draws into (on the board thread a Proxy
    // made with proxyArguments after the window), and the link's status line.
    template <typename Drawn, typename Proxy, typename Window, typename... ProxyArguments>
    std::shared_ptr<Drawn> ConnectWindow(Window& window, ProxyArguments... proxyArguments);
    // Runs sequence on the board thread with the busy pointer shown until it has ended (or
    // was dropped without running).
    void PostWhileBusy(std::function<void()> sequence);
    // On the user-interface thread: one busy pointer of PostWhileBusy goes.
    void EndBusyPointer();
    // The end: polling stops, every patched ROM cell is put back (bounded wait), the board
    // thread ends, and cells the board did not confirm are named to the user.
    void End();
    // A debugger window has gone: when it was the last, the busy pointer and the status line
    // stay until the board has its patched cells back (the window queued that as it went).
    void DebuggerWindowGone(const QObject* gone);
    // One wait of a last window's close has ended: the busy pointer and the status line go.
    void EndWindowCloseWait();
    // The editor's Debug menu and gutter, sent to the debugger window the debugger addresses.
    void ConnectDebugCommands();
    // The newest debugger window still open (the one the debugger addresses); nullptr: none.
    deb* AddressedWindow() const;

    // The boxes on the user-interface thread.
    Dialogs& dialogs_;
    // The board thread's time: the debugger window's redraw pause there.
    Clock& clock_;
    int exitWaitMs_ = kExitWaitMs;
    // Set as the end begins: the windows that go with the editor then need no restore of
    // their own. Made before the editor, so it is still there as the editor's windows go.
    bool ending_ = false;
    // Closes of the last debugger window whose restore has not ended yet.
    int windowCloseWaits_ = 0;
    // Busy pointers of PostWhileBusy not yet taken back (user-interface thread only).
    int busyPointers_ = 0;
    // First: the core below is made with its boxes, and it ends (with the board thread) before
    // the core goes.
    ThreadedBoard threaded_;
    Assembler assembler_;
    Debugger debugger_;
    MemoryAnalysis analysis_;
    // Owns every window the commands open, so they go before the debugger does.
    frmvok editor_;
    RunRoad runRoad_;
    AnalyseRoad analyseRoad_;
    // Held as widgets: a window's destroyed() comes from ~QWidget, when it is a deb no more.
    std::vector<QPointer<QWidget>> debuggerWindows_;
};

} // namespace voklink
