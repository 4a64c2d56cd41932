// Application: creates the assembler, the debugger, the memory analysis and the editor, puts
// the Analyse and Run buttons on the toolbar and opens a new window for each click.
#include "app/Application.h"

#include "analysis/window/Analyse.h"
#include "debugger/window/deb.h"
#include "link/NoBoardDiagnosis.h"
#include "platform/BusyPointer.h"
#include "platform/CoreText.h"

namespace voklink {

Application::Application(TargetLink& link, HidBackend& interfaces, Dialogs& dialogs, Clock& clock,
                         QString applicationDirectory)
    : assembler_(dialogs), debugger_(link, assembler_, dialogs, clock),
      analysis_(link, assembler_, debugger_, dialogs, clock),
      editor_(dialogs, std::move(applicationDirectory)), runRoad_(assembler_, debugger_, dialogs),
      analyseRoad_(assembler_, debugger_, analysis_) {
    debugger_.NoTargetDiagnosis = [&interfaces] { return DiagnoseMissingBoard(interfaces); };
    runRoad_.SelectFailingLine = [this](LineSelection line) {
        editor_.SelectSourceRange(line.start, line.length);
    };
    // Run refuses a character that the assembly would turn into "?", as Save does.
    runRoad_.RefuseSource = [this] { return editor_.RefuseUnstorableCharacter(); };
    runRoad_.ShowProgress = [this](const std::string& text) { editor_.ShowStatus(FromCore(text)); };
    editor_.AddToolbarCommand("Analyse", editor_.imlToolbarIcons.value("Analyse"),
                              [this] { AnalyseMemory(); });
    editor_.AddToolbarCommand("Run", editor_.imlToolbarIcons.value("Run"), [this] { Run(); });
}

Application::~Application() = default;

deb* Application::Run() {
    // The new window is the one that polls the board; earlier ones stop asking.
    std::erase_if(debuggerWindows_, [](const QPointer<deb>& window) { return window.isNull(); });
    for (const QPointer<deb>& earlier : debuggerWindows_)
        earlier->StopMonitor();

    // A tool window of the editor's: it stays above the editor and closes with it.
    QPointer<deb> window = new deb(debugger_, &editor_);
    debuggerWindows_.push_back(window);
    editor_.RegisterWindow(window);
    {
        const BusyPointer busy;
        runRoad_.Run(editor_.SourceText(), *window);
    }
    return window.data();
}

Analyse* Application::AnalyseMemory() {
    QPointer<Analyse> window = new Analyse(analysis_, &editor_);
    editor_.RegisterWindow(window);
    {
        const BusyPointer busy;
        analyseRoad_.Open(editor_.SourceText(), *window, [&window] {
            if (window)
                window->show();
        });
    }
    return window.data();
}

} // namespace voklink
