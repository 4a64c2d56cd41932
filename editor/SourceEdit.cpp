// SourceEdit: a plain text box whose Cut, Copy, Paste and Del keys go to the window's menu
// commands, whose selection stays visible without the focus, and with a line number column.
#include "editor/SourceEdit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

namespace voklink {
namespace {

class LineNumberColumn final : public QWidget {
  public:
    explicit LineNumberColumn(SourceEdit* editor) : QWidget(editor), editor_(editor) {
        setObjectName("lineNumbers");
    }
    QSize sizeHint() const override { return {editor_->LineNumberWidth(), 0}; }

  protected:
    void paintEvent(QPaintEvent* event) override { editor_->PaintLineNumbers(event); }

  private:
    SourceEdit* editor_;
};

// Keys that the window's menu items carry as shortcuts; the text box must not take them.
bool IsMenuKey(const QKeyEvent& key) {
    return key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Copy) ||
           key.matches(QKeySequence::Paste) ||
           (key.key() == Qt::Key_Delete &&
            (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
}

} // namespace

SourceEdit::SourceEdit(QWidget* parent)
    : QPlainTextEdit(parent), lineNumbers_(new LineNumberColumn(this)) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette colours = palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &SourceEdit::UpdateLineNumberWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &SourceEdit::UpdateLineNumbers);
    UpdateLineNumberWidth();
}

int SourceEdit::LineNumberWidth() const {
    int digits = 1;
    for (int count = std::max(1, blockCount()); count >= 10; count /= 10)
        ++digits;
    digits = std::max(digits, 3);
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void SourceEdit::UpdateLineNumberWidth() {
    setViewportMargins(LineNumberWidth(), 0, 0, 0);
}

void SourceEdit::UpdateLineNumbers(const QRect& rectangle, int scrolledBy) {
    if (scrolledBy != 0)
        lineNumbers_->scroll(0, scrolledBy);
    else
        lineNumbers_->update(0, rectangle.y(), lineNumbers_->width(), rectangle.height());
    if (rectangle.contains(viewport()->rect()))
        UpdateLineNumberWidth();
}

bool SourceEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && IsMenuKey(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::FontChange)
        UpdateLineNumberWidth();
    return QPlainTextEdit::event(event);
}

void SourceEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    lineNumbers_->setGeometry(area.left(), area.top(), LineNumberWidth(), area.height());
}

void SourceEdit::PaintLineNumbers(QPaintEvent* event) {
    QPainter painter(lineNumbers_);
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber() + 1;
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int lineHeight = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        const int bottom = top + qRound(blockBoundingRect(block).height());
        if (block.isVisible() && bottom >= event->rect().top())
            painter.drawText(0, top, lineNumbers_->width() - 4, lineHeight, Qt::AlignRight,
                             QString::number(number));
        block = block.next();
        top = bottom;
        ++number;
    }
}

} // namespace voklink
