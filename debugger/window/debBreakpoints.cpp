// debBreakpoints: the debugger window's breakpoint controls — the stop button, F9 and a
// double-click on a listing line to set or clear a breakpoint, Ctrl+F10 and the listing's
// menu to run to a line — and the marks on the lines that carry one.
#include "debugger/window/deb.h"

#include "debugger/Debugger.h"

#include <QAction>
#include <QColor>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

#include <memory>

namespace voklink {
namespace {

const QColor kBreakpointBackground(255, 196, 196);
// Tells the listing's extra selections apart.
constexpr int kBreakpointMark = QTextFormat::UserProperty;
constexpr int kProgramCounterMark = QTextFormat::UserProperty + 1;

} // namespace

void deb::CreateBreakpointControls() {
    stop = new QPushButton("stop", this);
    stop->setObjectName("stop");
    stop->setFont(run->font());

    toggleBreakpoint = new QAction("Toggle breakpoint", this);
    toggleBreakpoint->setObjectName("toggleBreakpoint");
    toggleBreakpoint->setShortcut(QKeySequence(Qt::Key_F9));
    toggleBreakpoint->setShortcutContext(Qt::WindowShortcut);
    runToLine = new QAction("Run to line", this);
    runToLine->setObjectName("runToLine");
    runToLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10));
    runToLine->setShortcutContext(Qt::WindowShortcut);
    addAction(toggleBreakpoint);
    addAction(runToLine);
}

void deb::ConnectBreakpointHandlers() {
    connect(stop, &QPushButton::clicked, this,
            [this] { lane_.Do([](Debugger& debugger) { debugger.HaltProgram(); }); });
    connect(toggleBreakpoint, &QAction::triggered, this, [this] { ToggleBreakpoint(CaretRow()); });
    connect(runToLine, &QAction::triggered, this, [this] { RunToRow(CaretRow()); });
    dt->viewport()->installEventFilter(this);
    dt->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dt, &QPlainTextEdit::customContextMenuRequested, this, &deb::ShowListingMenu);
}

// The line the row shows now goes to the debugger, whatever listing it draws meanwhile.
void deb::ToggleBreakpoint(int row) {
    ToggleBreakpointOnLine(RowLine(row));
}

void deb::RunToRow(int row) {
    RunToSourceLine(RowLine(row));
}

// Like the window's own keys, refused while another window has the board.
void deb::ToggleBreakpointOnLine(int line) {
    if (line <= 0 || !toggleBreakpoint->isEnabled())
        return;
    lane_.Do([line](Debugger& debugger) { debugger.ToggleBreakpoint(line); });
}

void deb::RunToSourceLine(int line) {
    if (line <= 0 || !runToLine->isEnabled())
        return;
    lane_.Do([line](Debugger& debugger) { debugger.RunToLine(line); });
}

void deb::ShowSourcePosition(const SourcePosition& position) {
    emit SourcePositionChanged(position);
}

int deb::RowLine(int row) const {
    if (listingFirstLine_ <= 0 || row < 0 || row >= dt->document()->blockCount())
        return 0;
    return listingFirstLine_ + row;
}

int deb::CaretRow() const {
    return dt->textCursor().blockNumber();
}

// A double-click on a line sets or clears its breakpoint and leaves the selection alone.
bool deb::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dt->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* click = static_cast<QMouseEvent*>(event);
        ToggleBreakpoint(dt->cursorForPosition(click->position().toPoint()).blockNumber());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The box's own entries (copy, select all) under the line's breakpoint entries.
void deb::ShowListingMenu(const QPoint& position) {
    const int row = dt->cursorForPosition(position).blockNumber();
    std::unique_ptr<QMenu> menu(dt->createStandardContextMenu(position));
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    auto* runTo = new QAction(runToLine->text(), menu.get());
    runTo->setShortcut(runToLine->shortcut());
    auto* toggle = new QAction(toggleBreakpoint->text(), menu.get());
    toggle->setShortcut(toggleBreakpoint->shortcut());
    menu->insertAction(first, runTo);
    menu->insertAction(first, toggle);
    menu->insertSeparator(first);
    connect(runTo, &QAction::triggered, this, [this, row] { RunToRow(row); });
    connect(toggle, &QAction::triggered, this, [this, row] { ToggleBreakpoint(row); });
    menu->exec(dt->viewport()->mapToGlobal(position));
}

void deb::MarkBreakpointLines(const std::vector<int>& lines) {
    breakpointLines_ = lines;
    ShowListingMarks();
}

// The breakpoints' lines shown get their background; the program counter's line is drawn as
// selected text over it, apart from the caret and the user's own selection.
void deb::ShowListingMarks() {
    QList<QTextEdit::ExtraSelection> marks;
    if (listingFirstLine_ > 0) {
        for (const int line : breakpointLines_) {
            const QTextBlock block = dt->document()->findBlockByNumber(line - listingFirstLine_);
            if (line < listingFirstLine_ || !block.isValid())
                continue;
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(block);
            mark.format.setBackground(kBreakpointBackground);
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            mark.format.setProperty(kBreakpointMark, true);
            marks.append(mark);
        }
    }
    if (programCounterStart_ >= 0) {
        QTextEdit::ExtraSelection highlight;
        highlight.cursor = QTextCursor(dt->document());
        highlight.cursor.setPosition(programCounterStart_);
        highlight.cursor.setPosition(programCounterStart_ + programCounterLength_,
                                     QTextCursor::KeepAnchor);
        highlight.format.setBackground(dt->palette().brush(QPalette::Active, QPalette::Highlight));
        highlight.format.setForeground(
            dt->palette().brush(QPalette::Active, QPalette::HighlightedText));
        highlight.format.setProperty(kProgramCounterMark, true);
        marks.append(highlight);
    }
    dt->setExtraSelections(marks);
}

std::vector<int> deb::MarkedListingRows() const {
    std::vector<int> rows;
    for (const QTextEdit::ExtraSelection& mark : dt->extraSelections()) {
        if (mark.format.hasProperty(kBreakpointMark))
            rows.push_back(mark.cursor.blockNumber());
    }
    return rows;
}

QTextCursor deb::ProgramCounterHighlight() const {
    for (const QTextEdit::ExtraSelection& mark : dt->extraSelections()) {
        if (mark.format.hasProperty(kProgramCounterMark))
            return mark.cursor;
    }
    return {};
}

} // namespace voklink
