// SourceDebugView: follows the debugger's position into the editor's text and turns the Debug
// menu's keys into the session's commands.
#include "editor/SourceDebugView.h"

#include "assembler/AssemblyResult.h"
#include "editor/SourceEdit.h"
#include "editor/frmvok.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace voklink {
namespace {

QAction* DebugItem(QWidget& editor, QMenu* menu, const char* name, const char* caption,
                   const QKeySequence& key) {
    // The item's caption keeps its '&', which marks the access key in the menu.
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    item->setObjectName(name);
    item->setShortcut(key);
    // The keys act in the editor only: in a debugger window, a tool window of the editor's,
    // the same keys are that window's own.
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A WidgetWithChildrenShortcut is weighed against the widgets the action was added to. Added
    // to the editor, the key works while the focus is anywhere inside the editor window, even with
    // the menu closed.
    editor.addAction(item);
    // The key in the tooltip too, where the menu shows it beside the caption.
    item->setToolTip(QString("%1 (%2)").arg(QString::fromLatin1(caption).remove('&'),
                                            key.toString(QKeySequence::NativeText)));
    return item;
}

// The label is a permanent widget of the status bar, so temporary status messages do not cover it.
// Plain text format keeps a file name or board text from being read as markup.
QLabel* StatusLabel(frmvok& editor, const char* name) {
    auto* label = new QLabel(editor.statusBar);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // Air between the two texts and the side assembly's.
    label->setContentsMargins(12, 0, 4, 0);
    editor.statusBar->addPermanentWidget(label);
    return label;
}

} // namespace

// The view is a child of the editor, so Qt deletes it with the editor. The menu has to be built
// before SetCommands, which enables the items; the empty command set then greys every item until
// the application supplies commands.
SourceDebugView::SourceDebugView(frmvok& editor) : QObject(&editor), editor_(editor) {
    BuildMenu();
    debugStatus = StatusLabel(editor, "debugStatus");
    boardStatus = StatusLabel(editor, "boardStatus");
    connect(editor.src_code, &SourceEdit::GutterClicked, this,
            &SourceDebugView::ToggleBreakpointAt);
    SetCommands({});
}

void SourceDebugView::BuildMenu() {
    mnuDebug = editor_.menuBar->addMenu("&Debug");
    mnuDebug->setObjectName("mnuDebug");
    mnuDebugRun = DebugItem(editor_, mnuDebug, "mnuDebugRun", "&Run / continue", Qt::Key_F5);
    mnuDebugStop = DebugItem(editor_, mnuDebug, "mnuDebugStop", "S&top", Qt::SHIFT | Qt::Key_F5);
    mnuDebug->addSeparator();
    mnuDebugStep = DebugItem(editor_, mnuDebug, "mnuDebugStep", "&Step", Qt::Key_F11);
    mnuDebugStepOver = DebugItem(editor_, mnuDebug, "mnuDebugStepOver", "Step &over", Qt::Key_F10);
    mnuDebugStepOut =
        DebugItem(editor_, mnuDebug, "mnuDebugStepOut", "Step o&ut", Qt::SHIFT | Qt::Key_F11);
    mnuDebugStepBack =
        DebugItem(editor_, mnuDebug, "mnuDebugStepBack", "Step bac&k", Qt::CTRL | Qt::Key_F11);
    mnuDebugRunToCaret =
        DebugItem(editor_, mnuDebug, "mnuDebugRunToCaret", "Run to &caret", Qt::CTRL | Qt::Key_F10);
    mnuDebug->addSeparator();
    mnuDebugBreakpoint =
        DebugItem(editor_, mnuDebug, "mnuDebugBreakpoint", "Toggle &breakpoint", Qt::Key_F9);
    mnuDebug->setToolTipsVisible(true);

    connect(mnuDebugRun, &QAction::triggered, this, &SourceDebugView::Proceed);
    // A command runs only during a session, and only if it is set; calling an empty std::function
    // would throw.
    const auto whileSession = [this](const std::function<void()>& command) {
        if (SessionActive() && command)
            command();
    };
    // Each lambda reads commands_ when the item is triggered, so a later SetCommands takes effect
    // without connecting again.
    connect(mnuDebugStop, &QAction::triggered, this, [=, this] { whileSession(commands_.stop); });
    connect(mnuDebugStep, &QAction::triggered, this, [=, this] { whileSession(commands_.step); });
    connect(mnuDebugStepOver, &QAction::triggered, this,
            [=, this] { whileSession(commands_.stepOver); });
    connect(mnuDebugStepOut, &QAction::triggered, this,
            [=, this] { whileSession(commands_.stepOut); });
    connect(mnuDebugStepBack, &QAction::triggered, this,
            [=, this] { whileSession(commands_.stepBack); });
    connect(mnuDebugRunToCaret, &QAction::triggered, this, &SourceDebugView::RunToCaret);
    connect(mnuDebugBreakpoint, &QAction::triggered, this,
            [this] { ToggleBreakpointAt(CaretBlock()); });
}

void SourceDebugView::SetCommands(DebugCommands commands) {
    commands_ = std::move(commands);
    // Run stays enabled while either a new Run or a continue of the loaded program is possible.
    mnuDebugRun->setEnabled(commands_.run || commands_.proceed);
    mnuDebugStop->setEnabled(static_cast<bool>(commands_.stop));
    mnuDebugStep->setEnabled(static_cast<bool>(commands_.step));
    mnuDebugStepOver->setEnabled(static_cast<bool>(commands_.stepOver));
    mnuDebugStepOut->setEnabled(static_cast<bool>(commands_.stepOut));
    mnuDebugStepBack->setEnabled(static_cast<bool>(commands_.stepBack));
    mnuDebugRunToCaret->setEnabled(static_cast<bool>(commands_.runToLine));
    mnuDebugBreakpoint->setEnabled(static_cast<bool>(commands_.toggleBreakpoint));
}

// F5: a Run while no program is loaded, the loaded program's run or continue otherwise.
void SourceDebugView::Proceed() {
    // During a session with no proceed command, F5 falls back to a new Run.
    if (SessionActive() && commands_.proceed)
        commands_.proceed();
    else if (commands_.run)
        commands_.run();
}

void SourceDebugView::ToggleBreakpointAt(int block) {
    const int line = ProgramLineAtBlock(block);
    // A line of 0 means the block shows no line of the downloaded text, or there is no session, so
    // no breakpoint is toggled.
    if (SessionActive() && line > 0 && commands_.toggleBreakpoint)
        commands_.toggleBreakpoint(line);
}

void SourceDebugView::RunToCaret() {
    const int line = ProgramLineAtBlock(CaretBlock());
    if (SessionActive() && line > 0 && commands_.runToLine)
        commands_.runToLine(line);
}

int SourceDebugView::CaretBlock() const {
    return editor_.src_code->textCursor().blockNumber();
}

int SourceDebugView::ProgramLineAtBlock(int block) const {
    if (!SessionActive() || !map_.Follows() || block < 0)
        return 0;
    const std::vector<int> blocks = editor_.src_code->BlockOfEachLine();
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        if (blocks[index] < block)
            continue;
        if (const int line = map_.ToProgram(static_cast<int>(index) + 1); line > 0)
            return line;
    }
    return 0;
}

void SourceDebugView::ShowPosition(const SourcePosition& position) {
    // Only a different program, or the first position of a session, needs the program's lines and
    // the map rebuilt; for the same program the map still holds, and a redraw moves the marks.
    const bool newProgram = !position_ || position_->program != position.program;
    position_ = position;
    if (newProgram) {
        programLines_ =
            position.program ? TextLines(position.program->SourceText) : std::vector<std::string>{};
        Follow();
        return;
    }
    Redraw();
}

void SourceDebugView::EndSession() {
    // The position is cleared first, so SessionActive is false and Redraw removes the marks and
    // empties the status.
    position_.reset();
    programLines_.clear();
    map_ = {};
    Redraw();
}

void SourceDebugView::ShowBoard(const QString& text, bool lost) {
    boardStatus->setText(text);
    boardLost_ = lost;
    Redraw();
    // The board's text can change width, so the status bar is fitted on every call.
    editor_.FitStatusBar();
}

void SourceDebugView::TextChanged() {
    if (SessionActive())
        Follow();
}

void SourceDebugView::Follow() {
    // Outside a session the map is left as it is; Redraw then clears the marks.
    if (SessionActive())
        map_ = SourceLineMap::Between(programLines_, TextLines(editor_.SourceText()));
    Redraw();
}

QString SourceDebugView::StatusText() const {
    if (!SessionActive())
        return {};
    // The program counter's line is shown where it now stands in the edited text; the flag tells
    // the text that the edits can no longer be followed.
    const int shown = map_.ToCurrent(position_->line);
    return QString::fromStdString(
        SourcePositionText(*position_, shown, !map_.Follows(), boardLost_));
}

void SourceDebugView::Redraw() {
    SourceEdit& text = *editor_.src_code;
    std::vector<int> dots;
    int arrow = -1;
    // Without a session, or while the text cannot be followed, the marks go: no dots, and the
    // arrow is -1.
    if (SessionActive() && map_.Follows()) {
        const std::vector<int> blocks = text.BlockOfEachLine();
        const auto blockOf = [&blocks, this](int programLine) {
            const int line = map_.ToCurrent(programLine);
            return line >= 1 && line <= static_cast<int>(blocks.size())
                       ? blocks[static_cast<std::size_t>(line - 1)]
                       : -1;
        };
        for (const int line : position_->breakpoints) {
            if (const int block = blockOf(line); block >= 0)
                dots.push_back(block);
        }
        // The arrow shows only while the program is stopped and the board it runs on is still
        // there.
        if (position_->stop != SourceStop::Running && !boardLost_)
            arrow = blockOf(position_->line);
    }
    text.SetDebugMarks(std::move(dots), arrow);
    const QString status = StatusText();
    // An unchanged status needs neither a new text nor a refit.
    if (status == debugStatus->text())
        return;
    const bool shownBefore = !debugStatus->text().isEmpty();
    debugStatus->setText(status);
    // The status bar is refitted only when the label turns from empty to filled or back, since
    // that is when it takes or gives up room.
    if (shownBefore != !status.isEmpty())
        editor_.FitStatusBar();
}

} // namespace voklink
