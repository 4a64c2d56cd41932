// deb's displays: the texts the Debugger draws into the window, turned from Windows-1252 with
// CR LF into Qt text, and the listing selection moved from CR LF positions to the box's.
#include "debugger/window/deb.h"

#include "platform/CoreText.h"
#include "platform/CrLfText.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace voklink {

std::string deb::ListingText() const {
    return listingText_;
}

void deb::SetListingText(const std::string& text) {
    if (text == listingText_)
        return;
    // The caret stays on its source line if the new text shows it (SetListingLines).
    const QTextCursor caret = dt->textCursor();
    keptCaretLine_ = RowLine(caret.blockNumber());
    keptCaretColumn_ = caret.positionInBlock();
    if (keptCaretLine_ == 0)
        caretToProgramCounter_ = true;
    listingText_ = text;
    listingFirstLine_ = 0;
    programCounterStart_ = -1;
    dt->setPlainText(DisplayText(text));
    ShowListingMarks();
}

void deb::SetListingLines(int firstLine) {
    listingFirstLine_ = std::max(firstLine, 0);
    const int row = keptCaretLine_ - listingFirstLine_;
    if (keptCaretLine_ > 0 && row >= 0 && row < dt->document()->blockCount()) {
        const QTextBlock block = dt->document()->findBlockByNumber(row);
        QTextCursor caret(block);
        caret.setPosition(block.position() + std::min(keptCaretColumn_, block.length() - 1));
        dt->setTextCursor(caret);
        caretToProgramCounter_ = false;
    }
    keptCaretLine_ = 0;
    ShowListingMarks();
}

void deb::SelectListing(int start, int length) {
    // One byte of the listing is one character in the box; only the CR LF breaks shrink.
    const TextRange range =
        SourceToEditorRange(listingText_, {static_cast<std::size_t>(std::max(start, 0)),
                                           static_cast<std::size_t>(std::max(length, 0))});
    programCounterStart_ = static_cast<int>(range.start);
    programCounterLength_ = static_cast<int>(range.length);
    if (std::exchange(caretToProgramCounter_, false)) {
        QTextCursor caret = dt->textCursor();
        caret.setPosition(programCounterStart_);
        dt->setTextCursor(caret);
    }
    ShowListingMarks();
    // The line comes into view; the caret stays where it is.
    const int row = dt->document()->findBlock(programCounterStart_).blockNumber();
    QScrollBar* bar = dt->verticalScrollBar();
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + kListingLines)
        bar->setValue(row - kListingLines + 1);
    // The listing takes the focus only from no control: the user may be typing in chg or
    // moving between the options.
    const QWidget* inControl = focusWidget();
    if (inControl == nullptr || inControl == dt)
        dt->setFocus();
}

void deb::SetHeader(const std::string& caption) {
    header->setText(DisplayText(caption));
}

void deb::SetRegisters(const std::string& text) {
    if (text == registersText_)
        return;
    registersText_ = text;
    regs->setPlainText(DisplayText(text));
}

void deb::SetRegisterFontSize(double points) {
    QFont font = regs->font();
    font.setPointSizeF(points);
    regs->setFont(font);
    FollowRegisterFont();
}

void deb::SetStack(const std::string& text) {
    if (text == stackText_)
        return;
    stackText_ = text;
    stk->setPlainText(DisplayText(text));
}

void deb::AddEchoLine(const std::string& line) {
    // The new line goes in front of the others as one insertion at the very start, so a line
    // costs the same however many came before it.
    QTextDocument* document = echo->document();
    QTextCursor top(document);
    // In its own plain format: a greyed line of an undone step below it lends it nothing.
    top.insertText(DisplayText(line) + QLatin1Char('\n'), QTextCharFormat());
    // The text ends with a line break, so the last block is empty and the one before it is
    // the oldest line; it goes with the break in front of it.
    if (document->blockCount() > kEchoLinesKept + 1) {
        const QTextBlock oldest = document->lastBlock().previous();
        QTextCursor cut(document);
        cut.setPosition(oldest.position() - 1);
        cut.setPosition(oldest.position() + oldest.length() - 1, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
    }
}

void deb::SetAddressed(bool addressed) {
    setWindowTitle(addressed ? QString::fromLatin1(kTitle) : QString::fromLatin1(kOlderTitle));
    for (QWidget* control : std::initializer_list<QWidget*>{run, step, stop, chg})
        control->setEnabled(addressed);
    addressed_ = addressed;
    stepBack->setEnabled(addressed && stepBackWhyOff_.empty());
    toggleBreakpoint->setEnabled(addressed);
    runToLine->setEnabled(addressed);
    stepOver->setEnabled(addressed);
    stepOut->setEnabled(addressed);
}

void deb::SetWaitingFor(const std::string& reason) {
    waitingLine->setText(QString::fromStdString(reason));
    waitingLine->setVisible(!reason.empty());
}

void deb::StopMonitor() {
    T1->stop();
}

void deb::StartMonitor() {
    T1->start();
}

void deb::ShowWindow() {
    show();
}

} // namespace voklink
