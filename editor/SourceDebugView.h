// SourceDebugView: the editor as the source view of the debug session — the breakpoint dots and
// the program counter's arrow in the gutter, the session's and the board's status in the status
// bar, and the Debug menu with its keys.
#pragma once

#include "debugger/SourcePosition.h"
#include "editor/SourceLineMap.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;

namespace voklink {

class frmvok;

// What the Debug menu's commands do; the application fills them in. A command left empty
// leaves its menu item greyed. Lines are those of the downloaded text.
struct DebugCommands {
    std::function<void()> run;     // a new Run: assemble, download and open a debugger window
    std::function<void()> proceed; // run or continue the program loaded
    std::function<void()> stop;
    std::function<void()> step;
    std::function<void()> stepOver;
    std::function<void()> stepOut;
    std::function<void()> stepBack;
    std::function<void(int line)> runToLine;
    std::function<void(int line)> toggleBreakpoint;
};

class SourceDebugView final : public QObject {
    Q_OBJECT
  public:
    // Adds the Debug menu to the editor's menu bar and the two labels to its status bar.
    explicit SourceDebugView(frmvok& editor);

    void SetCommands(DebugCommands commands);

    // The debugger's newest position: the session shows it from now on.
    void ShowPosition(const SourcePosition& position);
    // No debugger window shows the program any more, or a new Run begins: no marks, no state.
    void EndSession();
    bool SessionActive() const { return position_.has_value(); }
    // The board's status line ("Simulated board", "USB board lost at 14:03:27"); lost: the
    // board that the session runs on is gone.
    void ShowBoard(const QString& text, bool lost);

    // The editor's text changed: the marks follow their lines, or go.
    void TextChanged();

    // The downloaded text's line that a block of the editor shows (the next such line after
    // an inserted one); 0 when none, or while the text cannot be followed.
    int ProgramLineAtBlock(int block) const;
    // The session's status text as the status bar shows it.
    QString StatusText() const;

    QMenu* mnuDebug = nullptr;
    QAction* mnuDebugRun = nullptr;
    QAction* mnuDebugStop = nullptr;
    QAction* mnuDebugStep = nullptr;
    QAction* mnuDebugStepOver = nullptr;
    QAction* mnuDebugStepOut = nullptr;
    QAction* mnuDebugStepBack = nullptr;
    QAction* mnuDebugRunToCaret = nullptr;
    QAction* mnuDebugBreakpoint = nullptr;
    QLabel* debugStatus = nullptr; // the session's state and line
    QLabel* boardStatus = nullptr; // which board a Run uses

  private:
    void BuildMenu();
    void Proceed();
    void ToggleBreakpointAt(int block);
    void RunToCaret();
    int CaretBlock() const;
    // Follows the lines again and redraws marks and status.
    void Follow();
    void Redraw();

    frmvok& editor_;
    DebugCommands commands_;
    std::optional<SourcePosition> position_;
    std::vector<std::string> programLines_;
    SourceLineMap map_;
    bool boardLost_ = false;
};

} // namespace voklink
