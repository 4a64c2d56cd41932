// RunRoad: the toolbar's Run command without its windows — assemble the editor's text, reset
// the board, download and verify the image, prepare the start, and open the debugger window.
#pragma once

#include "assembler/AssemblyAbandoned.h"
#include "debugger/RunWindow.h"

#include <functional>
#include <memory>
#include <string>

namespace voklink {

class Assembler;
struct AssemblyResult;
class Debugger;
class Dialogs;

// Where a Run ended: Shown when the debugger window was opened on the halted program.
enum class RunOutcome {
    Shown,
    SourceMissing,
    SourceRefused,  // the editor's text cannot be handed over exactly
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
//     road.RefuseSource = ...;        // the editor's check of its text
//     road.Run(editorText, newWindow);
//
// Every step that fails has told the user (or failed silently, as a reset after too many
// wrong replies does) before Run returns. An error thrown inside the assembly, the reset or
// the download ends the road as their failure would; one inside the start preparation gives
// its message; one anywhere else is passed over and the road goes on. What was thrown is
// logged on standard error. The debugger keeps the program the road downloaded.
class RunRoad {
  public:
    RunRoad(Assembler& assembler, Debugger& debugger, Dialogs& dialogs);

    // Selects the failing line of an assembly in the editor (positions in the CR LF text;
    // the start may lie at the very end of the text).
    std::function<void(LineSelection)> SelectFailingLine;
    // The window's progress text on one line while the board is reset and loaded, as the
    // debugger writes it; "" when that is over.
    std::function<void(const std::string&)> ShowProgress;
    // Checks that the editor's text can be assembled as the user sees it (a character that
    // Windows-1252 cannot hold would turn into "?"). True when it refused: it has told the
    // user and selected the character, and the road ends before anything is sent.
    std::function<bool()> RefuseSource;

    // Runs the sequence for the editor's text (Windows-1252, CR LF) and the new window, which
    // the debugger addresses from now on whatever the outcome. The window is shown only when
    // the outcome is Shown.
    RunOutcome Run(const std::string& sourceText, RunWindow& window);

    // The same from the reset on, for a program assembled already (voklink-sim): reset,
    // download, start preparation, chooser, the window drawn and shown.
    RunOutcome RunAssembled(std::shared_ptr<const AssemblyResult> program, RunWindow& window);

  private:
    std::shared_ptr<const AssemblyResult> Assemble(const std::string& sourceText);
    RunOutcome ResetAndDownload(RunWindow& window, std::shared_ptr<const AssemblyResult> program);

    Assembler& assembler_;
    Debugger& debugger_;
    Dialogs& dialogs_;
};

} // namespace voklink
