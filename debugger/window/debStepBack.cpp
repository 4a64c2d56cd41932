// debStepBack: the step-back button and Ctrl+F11, the output lines of undone steps greyed, and
// the line that says what a step back did not undo.
#include "debugger/window/deb.h"

#include "debugger/Debugger.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

namespace voklink {
namespace {

// A line of an undone step is struck through: its characters carry the mark, which stays with
// them when a newer line is inserted in front (a block's own state would not).
bool Undone(const QTextBlock& block) {
    return block.length() > 1 && block.begin().fragment().charFormat().fontStrikeOut();
}

} // namespace

void deb::CreateStepBackControls() {
    stepBack = new QPushButton(QStringLiteral("back"), this);
    stepBack->setObjectName(QStringLiteral("stepBack"));
    stepBackKey = new QAction(QStringLiteral("Step back"), this);
    stepBackKey->setObjectName(QStringLiteral("stepBackKey"));
    stepBackKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F11));
    stepBackKey->setShortcutContext(Qt::WindowShortcut);
    addAction(stepBackKey);
    stepBackNote = new QLabel(this);
    stepBackNote->setObjectName(QStringLiteral("stepBackNote"));
    stepBackNote->setTextFormat(Qt::PlainText);
    stepBackNote->hide();
    SetStepBack(Debugger::kHistoryClearedByReset);
}

// The key presses the button, so it is off with the button.
void deb::ConnectStepBack() {
    connect(stepBack, &QPushButton::clicked, this,
            [this] { DoForUser([](Debugger& debugger) { debugger.StepBack(); }); });
    connect(stepBackKey, &QAction::triggered, stepBack, &QPushButton::click);
}

void deb::SetStepBack(const std::string& whyOff) {
    stepBackWhyOff_ = whyOff;
    stepBack->setEnabled(addressed_ && whyOff.empty());
    stepBack->setToolTip(whyOff.empty() ? QStringLiteral("Step back (Ctrl+F11)")
                                        : QString::fromStdString(whyOff));
}

void deb::SetStepBackNote(const std::string& note) {
    stepBackNote->setText(QString::fromStdString(note));
    stepBackNote->setVisible(!note.empty());
}

// The newest line is the first block; lines already greyed are passed over.
void deb::MarkEchoLinesUndone(int count) {
    QTextCharFormat grey;
    grey.setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    grey.setFontStrikeOut(true);
    for (QTextBlock block = echo->document()->firstBlock(); block.isValid() && count > 0;
         block = block.next()) {
        if (Undone(block) || block.length() <= 1)
            continue;
        QTextCursor line(block);
        line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        line.mergeCharFormat(grey);
        --count;
    }
}

std::vector<int> deb::UndoneEchoRows() const {
    std::vector<int> rows;
    int row = 0;
    for (QTextBlock block = echo->document()->firstBlock(); block.isValid();
         block = block.next(), ++row) {
        if (Undone(block))
            rows.push_back(row);
    }
    return rows;
}

} // namespace voklink
