// Application: the application's one assembler and debugger over the one link, wired to the
// editor window and its toolbar's Run command.
#pragma once

#include "assembler/Assembler.h"
#include "debugger/Debugger.h"
#include "debugger/RunRoad.h"
#include "editor/frmvok.h"

#include <QPointer>
#include <QString>

#include <vector>

namespace voklink {

class Clock;
class Dialogs;
class HidBackend;
class TargetLink;
class deb;

class Application {
  public:
    // link: the board or the simulated board; interfaces: what the link searches, looked at
    // again when no board answers. applicationDirectory as for frmvok.
    Application(TargetLink& link, HidBackend& interfaces, Dialogs& dialogs, Clock& clock,
                QString applicationDirectory = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    frmvok& Editor() { return editor_; }
    Assembler& TheAssembler() { return assembler_; }
    Debugger& TheDebugger() { return debugger_; }

    // The toolbar's Run: a new debugger window, which the road shows when it gets through.
    // Returns it, shown or not; nullptr when it is gone already.
    deb* Run();

  private:
    Assembler assembler_;
    Debugger debugger_;
    // Owns every window the commands open, so they go before the debugger does.
    frmvok editor_;
    RunRoad runRoad_;
    std::vector<QPointer<deb>> debuggerWindows_;
};

} // namespace voklink
