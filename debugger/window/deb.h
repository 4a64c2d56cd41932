// deb: the debugger window — run and step buttons, register views, stack, listing and the
// program's debug output; a thin Qt face over the Debugger, which builds every text.
#pragma once

#include "debugger/RunWindow.h"
#include "debugger/WindowLane.h"
#include "timeline/window/TimelineWindow.h"

#include <QPointer>
#include <QTextCursor>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;

namespace voklink {

class Debugger;
class DebuggerWindowProxy;

// Created by each Run command, which attaches it to the debugger. Closing the window deletes
// it (so whoever keeps it holds a QPointer); its destruction detaches it and ends its timer.
class deb final : public QWidget, public RunWindow {
    Q_OBJECT
  public:
    explicit deb(Debugger& debugger, QWidget* parent = nullptr);
    ~deb() override;

    // From now on the window's commands and its timer's ticks queue to the board thread, where
    // the debugger draws into proxy, which hands the texts to this window.
    void QueueTo(BoardThread& board, std::shared_ptr<DebuggerWindowProxy> proxy);
    // Stops asking the board, for a newer window that takes over: T1 stops now, and the
    // debugger learns of it before it runs anything queued later.
    void StopPolling();

    // The list of chg, as the Run command fills it; the text in its box stays as it is.
    void FillRegisterChooser(const std::vector<std::string>& entries) override;

    // DebuggerWindow: texts in Windows-1252 with CR LF, shown with Qt's line breaks.
    std::string ListingText() const override;
    void SetListingText(const std::string& text) override;
    void SetListingLines(int firstLine) override;
    // The program counter's line is highlighted; the caret and the user's selection stay.
    void SelectListing(int start, int length) override;
    void SetHeader(const std::string& caption) override;
    void SetRegisters(const std::string& text) override;
    void SetRegisterFontSize(double points) override;
    void SetStack(const std::string& text) override;
    void AddEchoLine(const std::string& line) override;
    // debStepBack.cpp: undone output lines greyed and struck through; the step-back button
    // off with its reason as tooltip; the line of what a step back did not undo.
    void MarkEchoLinesUndone(int count) override;
    void SetStepBack(const std::string& whyOff) override;
    void SetStepBackNote(const std::string& note) override;
    // The rows of echo (0 the newest) marked as sent by undone steps.
    std::vector<int> UndoneEchoRows() const;
    // An older window says so in its title; its run, step, stop, chg and breakpoint keys are
    // off until it is addressed again.
    void SetAddressed(bool addressed) override;
    // A line under the output says why the window is still; hidden while nothing holds it.
    void SetWaitingFor(const std::string& reason) override;
    void StopMonitor() override;
    void StartMonitor() override;
    void ShowWindow() override;
    // A shown window draws at most once a redraw pause; dumps in between leave one redraw
    // for the pause's end, which draws the state as it is then.
    bool DrawsNow() override;
    // The board thread put a redraw off: it is asked for when the redraw pause ends.
    void RedrawLater() override;

    // The newest output lines the echo box keeps; older ones go.
    static constexpr int kEchoLinesKept = 10000;
    static constexpr const char* kTitle = "debug";
    static constexpr const char* kOlderTitle =
        "debug - an earlier Run: the newest debugger window has the board";
    static constexpr int kRedrawPauseMs = voklink::kRedrawPauseMs;

    void MarkBreakpointLines(const std::vector<int>& lines) override;
    // Passed on to the source view that follows the window (SourcePositionChanged).
    void ShowSourcePosition(const SourcePosition& position) override;

    // The source view's commands, by line of the downloaded text, queued as the window's own.
    void ToggleBreakpointOnLine(int line);
    void RunToSourceLine(int line);

    // The rows of dt that carry a breakpoint mark, as they are shown.
    std::vector<int> MarkedListingRows() const;
    // The program counter's line as it is highlighted in dt (a null cursor when none is);
    // its selection spans the highlighted text.
    QTextCursor ProgramCounterHighlight() const;
    // The source line shown in a row of dt; 0 when the row shows none.
    int RowLine(int row) const;

    // Controls, named as their objectName.
    QPushButton* step = nullptr;
    QPushButton* stepBack = nullptr;
    QLabel* stepBackNote = nullptr;
    QPushButton* run = nullptr;
    QPushButton* stop = nullptr;
    QRadioButton* b1_option = nullptr;
    QRadioButton* b2_option = nullptr;
    QRadioButton* w1_option = nullptr;
    QRadioButton* w2_option = nullptr;
    QRadioButton* Hyperdeb = nullptr;
    QComboBox* chg = nullptr;
    QLabel* header = nullptr;
    QLabel* waitingLine = nullptr;
    QTextEdit* regs = nullptr;
    QGroupBox* num = nullptr;
    QRadioButton* hex = nullptr;
    QRadioButton* dec = nullptr;
    QRadioButton* bin = nullptr;
    QPlainTextEdit* echo = nullptr;
    QPlainTextEdit* dt = nullptr;
    QPlainTextEdit* stk = nullptr;
    QTimer* T1 = nullptr;
    // Single shot: runs while a redraw pause lasts.
    QTimer* redrawPause = nullptr;
    // F9 and Ctrl+F10 on the line of dt's caret.
    QAction* toggleBreakpoint = nullptr;
    QAction* runToLine = nullptr;
    // F5, Shift+F5, F11 (the run, stop and step buttons), F10 and Shift+F11.
    QAction* runKey = nullptr;
    QAction* stopKey = nullptr;
    QAction* stepKey = nullptr;
    QAction* stepOver = nullptr;
    QAction* stepOut = nullptr;
    // Opens the timeline of the session's dumps.
    QPushButton* timeline = nullptr;
    // The timeline window, while it is open.
    TimelineWindow* Timeline() const { return timelineWindow_; }
    QAction* stepBackKey = nullptr; // Ctrl+F11: presses stepBack

  signals:
    // Where the program stands, each time the debugger says it changed.
    void SourcePositionChanged(const voklink::SourcePosition& position);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    void ArrangeControls();
    void ConnectHandlers();
    void ChooseRegisterFromList();
    void ChooseRegisterByTyping();
    void EndRedrawPause();
    void DrawForUser(const std::function<void()>& command);
    // A command of the user's, drawn at once, run where the window's commands run.
    void DoForUser(std::function<void(Debugger&)> command);
    void FollowRegisterFont();
    // debBreakpoints.cpp: the stop button, the breakpoint keys, dt's double-click and menu.
    void CreateBreakpointControls();
    void ConnectBreakpointHandlers();
    void ShowListingMenu(const QPoint& position);
    int CaretRow() const;
    void ToggleBreakpoint(int row);
    void RunToRow(int row);
    // dt's marks and the program counter's highlight, drawn again.
    void ShowListingMarks();
    // debKeys.cpp: the debug keys and the tooltips that name them.
    void CreateDebugKeys();
    void ConnectDebugKeys();
    // debTimeline.cpp: the timeline button and its window.
    void CreateTimelineControl();
    void ShowTimeline();
    void CreateStepBackControls();
    void ConnectStepBack();

    Debugger& debugger_;
    QPointer<TimelineWindow> timelineWindow_;
    WindowLane<Debugger, RunWindow, DebuggerWindowProxy> lane_{debugger_, *this};
    // What dt shows, as the debugger wrote it: positions of a selection count in this text.
    std::string listingText_;
    // The source line in dt's first row; 0 while dt shows no source lines.
    int listingFirstLine_ = 0;
    std::vector<int> breakpointLines_;
    // The program counter's line in the box's positions; start -1 when none is shown.
    int programCounterStart_ = -1;
    int programCounterLength_ = 0;
    // The caret across a new listing text: its source line (0: none) and its column.
    int keptCaretLine_ = 0;
    int keptCaretColumn_ = 0;
    // The caret goes to the program counter's line once, where no caret line was kept.
    bool caretToProgramCounter_ = true;
    // What regs and stk show, so that an unchanged text is not laid out again.
    std::string registersText_;
    std::string stackText_;
    bool redrawPending_ = false;
    bool drawingForUser_ = false;
    bool addressed_ = true;
    std::string stepBackWhyOff_;
};

} // namespace voklink
