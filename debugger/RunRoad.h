// RunRoad: the toolbar's Run command without its windows — assemble the editor's text, reset
// the board, download and verify the image, prepare the start, and open the debugger window.
#pragma once

#include "assembler/AssemblyAbandoned.h"
#include "debugger/RunWindow.h"

#include <functional>
#include <string>

namespace voklink {

class Assembler;
class Debugger;
class Dialogs;

// Where a Run ended: Shown when the debugger window was opened on the halted program.
enum class RunOutcome {
    Shown,
    SourceMissing,
    AssemblyFailed, // also an abandoned assembly
    ResetFailed,
    DownloadFailed,
    StartFailed,
};

// How to call it (the editor's Run button):
//
//     RunRoad road(assembler, debugger, dialogs);
//     road.SelectFailingLine = ...;   // into the editor
//     road.ShowProgress = ...;        // a status line
//     road.Run(editorText, newWindow);
//
// Every step that fails has told the user (or failed silently, as a reset after too many
// wrong replies does) before Run returns. An error thrown inside the assembly, the reset or
// the download ends the road as their failure would; one inside the start preparation gives
// its message; one anywhere else is passed over and the road goes on.
class RunRoad {
  public:
    RunRoad(Assembler& assembler, Debugger& debugger, Dialogs& dialogs);

    // Selects the failing line of an assembly in the editor (positions in the CR LF text;
    // the start may lie at the very end of the text).
    std::function<void(LineSelection)> SelectFailingLine;
    // The window's progress text on one line while the board is reset and loaded, as the
    // debugger writes it; "" when that is over.
    std::function<void(const std::string&)> ShowProgress;

    // Runs the sequence for the editor's text (Windows-1252, CR LF) and the new window, which
    // the debugger addresses from now on whatever the outcome. The window is shown only when
    // the outcome is Shown.
    RunOutcome Run(const std::string& sourceText, RunWindow& window);

  private:
    bool Assemble();
    RunOutcome ResetAndDownload(RunWindow& window);

    Assembler& assembler_;
    Debugger& debugger_;
    Dialogs& dialogs_;
};

} // namespace voklink
