// DebuggerWindow: the controls of the debugger window as the debugger core draws into them.
// The Qt window implements it; voklink-sim implements it for a terminal.
#pragma once

#include "debugger/SourcePosition.h"

#include <string>
#include <vector>

namespace voklink {

// Every text is Windows-1252 with CR LF line breaks, as the core builds it; positions count
// in that text.
class DebuggerWindow {
  public:
    virtual ~DebuggerWindow() = default;

    // dt: the source listing, and the progress text of a reset and a download.
    virtual std::string ListingText() const = 0;
    virtual void SetListingText(const std::string& text) = 0;
    // The program counter's line: start..start+length (0-based, in the CR LF text), brought
    // into view; dt takes the keyboard focus unless the user is in another control of the
    // window. The debugger window shows it highlighted and leaves the user's caret alone.
    virtual void SelectListing(int start, int length) = 0;

    // The source line that dt's first row shows, the rows under it showing the lines after
    // it; comes right after the listing's text. A text without it (the progress of a reset and
    // a download) shows no source lines. A window that sends no lines ignores it.
    virtual void SetListingLines(int firstLine) { (void)firstLine; }

    // The source lines that carry a breakpoint, all of them; the window marks those it shows,
    // and its text, caret and selection stay as they are. A window without marks ignores it.
    virtual void MarkBreakpointLines(const std::vector<int>& lines) { (void)lines; }

    // Where the program stands by source line, for the source view that follows this window
    // (the editor's arrow and breakpoint dots); sent when it changes. Ignored without one.
    virtual void ShowSourcePosition(const SourcePosition& position) { (void)position; }

    // header and regs: the register view.
    virtual void SetHeader(const std::string& caption) = 0;
    virtual void SetRegisters(const std::string& text) = 0;
    virtual void SetRegisterFontSize(double points) = 0;

    // stk: the stack.
    virtual void SetStack(const std::string& text) = 0;

    // echo: one more debug output line on top of the others (the line without its CR LF).
    virtual void AddEchoLine(const std::string& line) = 0;

    // The newest count output lines not marked yet were sent by steps undone: marked as undone
    // (greyed), they stay in the box. A window without an output box ignores it.
    virtual void MarkEchoLinesUndone(int count) { (void)count; }
    // The step-back button: on when whyOff is empty, else off with whyOff as its tooltip.
    virtual void SetStepBack(const std::string& whyOff) { (void)whyOff; }
    // What the last step back did not undo (pins, a ROM cell), for the status line; "" none.
    virtual void SetStepBackNote(const std::string& note) { (void)note; }

    // Whether the debugger addresses this window: only the newest open one gets the board's
    // state and sends commands; an older one says so and refuses run, step, stop and chg
    // until it is addressed again.
    virtual void SetAddressed(bool addressed) { (void)addressed; }

    // Why the window is still while the board is held elsewhere (a question of the memory
    // window waits for its answer); empty when nothing holds it.
    virtual void SetWaitingFor(const std::string& reason) { (void)reason; }

    // T1: the monitor timer.
    virtual void StopMonitor() = 0;
    virtual void StartMonitor() = 0;

    // Shows the window modeless; a window already shown stays as it is.
    virtual void ShowWindow() = 0;

    // Asked before each redraw of listing, register view and stack: false when the window
    // puts it off or shows none of them, and then no display text is built. A window that
    // puts a redraw off asks the debugger for it (RefreshDebugView) when it draws again.
    virtual bool DrawsNow() { return true; }

    // Where the texts are drawn on another thread than the window's: a redraw put off there,
    // which the window asks for (RefreshDebugView) once its redraw pause is over.
    virtual void RedrawLater() {}
    // The next redraw is drawn whatever the pause: the user asked for it, or the window's
    // redraw pause is over.
    virtual void DrawNextAtOnce() {}
};

// The source lines the listing shows at most.
inline constexpr int kListingLines = 15;

// The shortest time between two redraws of a shown debugger window: 25 a second.
inline constexpr int kRedrawPauseMs = 40;

} // namespace voklink
