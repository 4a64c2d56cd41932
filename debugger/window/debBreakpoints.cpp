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

void deb::ToggleBreakpoint(int row) {
    lane_.Do([row](Debugger& debugger) { debugger.ToggleBreakpointAtRow(row); });
}

void deb::RunToRow(int row) {
    lane_.Do([row](Debugger& debugger) { debugger.RunToRow(row); });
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

void deb::MarkListingRows(const std::vector<int>& rows) {
    QList<QTextEdit::ExtraSelection> marks;
    for (const int row : rows) {
        const QTextBlock block = dt->document()->findBlockByNumber(row);
        if (!block.isValid())
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.format.setBackground(kBreakpointBackground);
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks.append(mark);
    }
    dt->setExtraSelections(marks);
}

std::vector<int> deb::MarkedListingRows() const {
    std::vector<int> rows;
    for (const QTextEdit::ExtraSelection& mark : dt->extraSelections())
        rows.push_back(mark.cursor.blockNumber());
    return rows;
}

} // namespace voklink
