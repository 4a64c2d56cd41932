// SourceEdit: a plain text box whose Cut, Copy, Paste and Del keys go to the window's menu
// commands, whose selection stays visible without the focus, with a line number column and an
// optional column of addresses and code bytes.
#include "editor/SourceEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>

#include <algorithm>

namespace voklink {
namespace {

// A column beside the text that the text box paints itself.
class Column final : public QWidget {
  public:
    using Paint = void (SourceEdit::*)(QPaintEvent*);
    // The column is a child of the text box and paints through a member function of it, so it
    // always paints from the text box's current state.
    Column(SourceEdit* editor, const char* name, Paint paint)
        : QWidget(editor), editor_(editor), paint_(paint) {
        setObjectName(name);
    }

  protected:
    void paintEvent(QPaintEvent* event) override { (editor_->*paint_)(event); }
    void mousePressEvent(QMouseEvent* event) override {
        // Only a left click in the gutter is handled; every other click and every other column
        // goes to the base class.
        if (paint_ != &SourceEdit::PaintGutter || event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        // The y needs no conversion: the columns start at the contents' top and the viewport has
        // no top margin, so both share the same vertical origin.
        const int block = editor_->BlockAtHeight(event->position().toPoint().y());
        if (block >= 0)
            emit editor_->GutterClicked(block);
    }

  private:
    SourceEdit* editor_;
    Paint paint_;
};

// The first two colours mark the failing line; the other three serve the gutter's dots and arrow
// and the arrow's line.
const QColor kMarkColour(0xD0, 0x20, 0x20);
const QColor kMarkBackground(0xF8, 0xD7, 0xD7);
const QColor kBreakpointColour(0xC8, 0x10, 0x10);
const QColor kArrowColour(0xE0, 0xA0, 0x00);
const QColor kArrowLineBackground(0xFF, 0xF3, 0xB0);

// An arrow pointing right that fills the cell's height.
QPainterPath ArrowShape(const QRectF& cell) {
    // Example: a cell 20 high gives half = 10, a shaft from 3.6 above to 3.6 below the middle, and
    // a head from 7.6 above to 7.6 below. The head starts at the centre and its tip touches the
    // right edge.
    const double middle = cell.center().y();
    const double half = cell.height() / 2;
    const double shaft = half * 0.36;
    QPainterPath arrow;
    arrow.moveTo(cell.left(), middle - shaft);
    arrow.lineTo(cell.center().x(), middle - shaft);
    arrow.lineTo(cell.center().x(), middle - half * 0.76);
    arrow.lineTo(cell.right(), middle);
    arrow.lineTo(cell.center().x(), middle + half * 0.76);
    arrow.lineTo(cell.center().x(), middle + shaft);
    arrow.lineTo(cell.left(), middle + shaft);
    arrow.closeSubpath();
    return arrow;
}

// Keys that the window's menu items carry as shortcuts; the text box must not take them.
bool IsMenuKey(const QKeyEvent& key) {
    // Delete counts only with no modifier other than the keypad one, so Shift+Del and Ctrl+Del
    // stay with the text box.
    return key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Copy) ||
           key.matches(QKeySequence::Paste) ||
           (key.key() == Qt::Key_Delete &&
            (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
}

} // namespace

SourceEdit::SourceEdit(QWidget* parent)
    : QPlainTextEdit(parent), gutter_(new Column(this, "gutter", &SourceEdit::PaintGutter)),
      lineNumbers_(new Column(this, "lineNumbers", &SourceEdit::PaintLineNumbers)),
      addresses_(new Column(this, "addresses", &SourceEdit::PaintAddresses)) {
    // The address column starts hidden, and AddressWidth gives 0 for it until ShowAddresses turns
    // it on.
    addresses_->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines wrap at the box's width, so the horizontal scroll bar is never needed.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette colours = palette();
    // The highlight colours for the unfocused state are copied from the focused one, so the
    // selection looks the same without the focus.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &SourceEdit::UpdateLineNumberWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &SourceEdit::UpdateLineNumbers);
    // Line code is kept by block number; once blocks are added or removed the entries would sit
    // beside the wrong lines, so they are dropped.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] {
        if (!lineCode_.isEmpty())
            SetLineCode({});
    });
    UpdateLineNumberWidth();
}

int SourceEdit::LineNumberWidth() const {
    int digits = 1;
    // Example: 1234 blocks give 4 digits; 7 blocks give 1 digit, raised to the minimum of 3. A
    // count of 0 is treated as 1.
    for (int count = std::max(1, blockCount()); count >= 10; count /= 10)
        ++digits;
    digits = std::max(digits, 3);
    // The column's width is the given number of '9' widths plus 8 pixels.
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

int SourceEdit::GutterWidth() const {
    // The gutter holds a square one line high, plus 4 pixels.
    return fontMetrics().height() + 4;
}

int SourceEdit::AddressWidth() const {
    if (!addressesShown_)
        return 0;
    const QString widest = QString("0000  00 00 00 00 ") + QChar(0x2026);
    // The width is that of a sample of the widest entry plus 12 pixels.
    return 12 + fontMetrics().horizontalAdvance(widest);
}

void SourceEdit::UpdateLineNumberWidth() {
    // The text's left margin is the three columns together, so the text starts right of them; the
    // columns are then placed in that margin.
    setViewportMargins(GutterWidth() + LineNumberWidth() + AddressWidth(), 0, 0, 0);
    PlaceColumns();
}

void SourceEdit::PlaceColumns() {
    const QRect area = contentsRect();
    int left = area.left();
    for (const auto& [column, width] :
         {std::pair{gutter_, GutterWidth()}, std::pair{lineNumbers_, LineNumberWidth()},
          std::pair{addresses_, AddressWidth()}}) {
        // The columns stand side by side, in order gutter, line numbers, addresses, each as high
        // as the contents; a hidden address column gets width 0.
        column->setGeometry(left, area.top(), width, area.height());
        left += width;
    }
}

void SourceEdit::UpdateLineNumbers(const QRect& rectangle, int scrolledBy) {
    for (QWidget* column : {gutter_, lineNumbers_, addresses_}) {
        if (column->isHidden())
            continue;
        // When the text scrolls, the columns scroll by the same amount; otherwise only the stripe
        // that the text repaints is repainted.
        if (scrolledBy != 0)
            column->scroll(0, scrolledBy);
        else
            column->update(0, rectangle.y(), column->width(), rectangle.height());
    }
    // An update of the whole viewport (a scroll or a large edit) also recomputes the widths, since
    // the block count may have crossed a power of ten.
    if (rectangle.contains(viewport()->rect()))
        UpdateLineNumberWidth();
}

bool SourceEdit::event(QEvent* event) {
    // Ignoring the override leaves the key unclaimed by the text box, so the window's shortcut
    // fires; returning true keeps the base class from claiming it.
    if (event->type() == QEvent::ShortcutOverride && IsMenuKey(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    // A new font changes both the digit width and the line height that the columns are built from.
    if (event->type() == QEvent::FontChange)
        UpdateLineNumberWidth();
    // The completion list hands the text box every key first; these are the list's.
    if (event->type() == QEvent::KeyPress && completionList_ != nullptr &&
        completionList_->isVisible()) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // These keys are ignored and not given to the base class, so the text box neither
            // inserts them nor acts on them.
            event->ignore();
            return true;
        default:
            break;
        }
    }
    return QPlainTextEdit::event(event);
}

void SourceEdit::resizeEvent(QResizeEvent* event) {
    // The base class runs first so contentsRect is up to date when the columns are placed.
    QPlainTextEdit::resizeEvent(event);
    PlaceColumns();
}

// The walk starts at the first visible block and ends at the first block that begins below the
// painted area. Blocks that end above that area, and invisible blocks, are skipped. Each block's
// bottom becomes the next block's top.
template <typename Draw> void SourceEdit::ForVisibleBlocks(const QRect& painted, Draw draw) {
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= painted.bottom()) {
        const int bottom = top + qRound(blockBoundingRect(block).height());
        if (block.isVisible() && bottom >= painted.top())
            draw(block, top, bottom);
        block = block.next();
        top = bottom;
    }
}

void SourceEdit::PaintLineNumbers(QPaintEvent* event) {
    QPainter painter(lineNumbers_);
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    painter.setFont(font());
    const int lineHeight = fontMetrics().height();
    const int marked = MarkedLine();
    ForVisibleBlocks(event->rect(), [&](const QTextBlock& block, int top, int bottom) {
        const bool failing = block.blockNumber() == marked;
        if (failing) {
            // The failing line gets a tinted background across the column and a solid bar 3 pixels
            // wide at its left edge.
            painter.fillRect(0, top, lineNumbers_->width(), bottom - top, kMarkBackground);
            painter.fillRect(0, top, 3, bottom - top, kMarkColour);
        }
        painter.setPen(failing ? kMarkColour : palette().color(QPalette::PlaceholderText));
        // The number is right-aligned 4 pixels from the column's edge, in the height of one line,
        // so a wrapped block shows its number at its top.
        painter.drawText(0, top, lineNumbers_->width() - 4, lineHeight, Qt::AlignRight,
                         QString::number(block.blockNumber() + 1));
    });
}

void SourceEdit::PaintGutter(QPaintEvent* event) {
    QPainter painter(gutter_);
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    // With no dot and no arrow, only the background is painted and the walk is skipped.
    if (breakpointBlocks_.empty() && arrowBlock_ < 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const int size = fontMetrics().height();
    ForVisibleBlocks(event->rect(), [&](const QTextBlock& block, int top, int) {
        const int number = block.blockNumber();
        // A square one line high, 2 pixels in from the left, fits inside GutterWidth.
        const QRectF cell(2, top, size, size);
        // binary_search relies on the sorted order that SetDebugMarks keeps.
        const bool dot =
            std::binary_search(breakpointBlocks_.begin(), breakpointBlocks_.end(), number);
        if (dot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kBreakpointColour);
            // The dot is the cell shrunk by a fifth on each side: a 20-pixel cell gives a 12-pixel
            // circle.
            painter.drawEllipse(cell.adjusted(size * 0.2, size * 0.2, -size * 0.2, -size * 0.2));
        }
        if (number == arrowBlock_) {
            // On a dot the arrow is drawn smaller, so that the dot still shows around it.
            const QRectF place =
                dot ? cell.adjusted(size * 0.22, size * 0.25, -size * 0.12, -size * 0.25)
                    : cell.adjusted(size * 0.1, size * 0.1, -size * 0.05, -size * 0.1);
            painter.setPen(QPen(kArrowColour.darker(150), 1));
            painter.setBrush(kArrowColour);
            painter.drawPath(ArrowShape(place));
        }
    });
}

int SourceEdit::BlockAtHeight(int y) const {
    // A point below the last line still yields the last block, so the check on the block's bottom
    // turns such a click into -1.
    const QTextBlock block = cursorForPosition(QPoint(0, y)).block();
    if (!block.isValid())
        return -1;
    const QRectF shape = blockBoundingGeometry(block).translated(contentOffset());
    return y <= shape.bottom() ? block.blockNumber() : -1;
}

std::vector<int> SourceEdit::BlockOfEachLine() const {
    std::vector<int> blocks;
    blocks.reserve(static_cast<std::size_t>(blockCount()));
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const auto lines = 1 + block.text().count(QChar::LineSeparator);
        blocks.insert(blocks.end(), static_cast<std::size_t>(lines), block.blockNumber());
    }
    return blocks;
}

void SourceEdit::SetDebugMarks(std::vector<int> breakpointBlocks, int arrowBlock) {
    // Sorting first lets the same marks in another order count as no change, and keeps the
    // gutter's binary search valid.
    std::sort(breakpointBlocks.begin(), breakpointBlocks.end());
    if (breakpointBlocks == breakpointBlocks_ && arrowBlock == arrowBlock_)
        return;
    const bool arrowMoved = arrowBlock != arrowBlock_;
    breakpointBlocks_ = std::move(breakpointBlocks);
    arrowBlock_ = arrowBlock;
    // Only a moved arrow changes the highlighted line; a change of dots alone needs just the
    // gutter repainted.
    if (arrowMoved)
        ShowMarks();
    gutter_->update();
}

void SourceEdit::PaintAddresses(QPaintEvent* event) {
    QPainter painter(addresses_);
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    // A rule parts the addresses from the line numbers before them.
    painter.setPen(palette().color(QPalette::Mid));
    // The rule stands one pixel in from the column's left edge.
    painter.drawLine(1, event->rect().top(), 1, event->rect().bottom());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.setFont(font());
    const int lineHeight = fontMetrics().height();
    ForVisibleBlocks(event->rect(), [&](const QTextBlock& block, int top, int) {
        const QString code = LineCodeText(block.blockNumber());
        if (!code.isEmpty())
            painter.drawText(8, top, addresses_->width() - 8, lineHeight, Qt::AlignLeft, code);
    });
}

void SourceEdit::MarkFailingLine(int block) {
    const QTextBlock marked = document()->findBlockByNumber(block);
    // The mark is a cursor in the document, so it moves with edits above it, and MarkedLine
    // follows the same line. A negative or out-of-range block clears the mark.
    failingMark_ = block < 0 || !marked.isValid() ? QTextCursor() : QTextCursor(marked);
    ShowMarks();
    // The line number column is repainted too, because it paints the mark's colours.
    lineNumbers_->update();
}

void SourceEdit::ShowMarks() {
    QList<QTextEdit::ExtraSelection> marks;
    // findBlockByNumber gives an invalid block for -1, so no arrow means no highlighted line.
    if (const QTextBlock arrow = document()->findBlockByNumber(arrowBlock_);
        arrowBlock_ >= 0 && arrow.isValid()) {
        QTextEdit::ExtraSelection line;
        line.cursor = QTextCursor(arrow);
        line.format.setBackground(kArrowLineBackground);
        line.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks.append(line);
    }
    // The errors' own stretches, once the text's errors are known, stand for the failing
    // line's underline; the line number column keeps its mark.
    if (!failingMark_.isNull() && errorMarks_.isEmpty()) {
        QTextEdit::ExtraSelection underline;
        underline.cursor = QTextCursor(failingMark_.block());
        // The underline runs from the start of the block to its end.
        underline.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        underline.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        underline.format.setUnderlineColor(kMarkColour);
        marks.append(underline);
    }
    for (const QTextCursor& error : errorMarks_) {
        QTextEdit::ExtraSelection underline;
        underline.cursor = error;
        underline.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        underline.format.setUnderlineColor(kMarkColour);
        marks.append(underline);
    }
    setExtraSelections(marks);
}

void SourceEdit::SetErrorRanges(const std::vector<ErrorRange>& ranges) {
    errorMarks_.clear();
    // characterCount includes the closing paragraph separator, so the last position is one less.
    // Example: "abc" has count 4, giving positions 0 to 3; each range is clamped into that span.
    const int end = document()->characterCount() - 1;
    for (const ErrorRange& range : ranges) {
        QTextCursor mark(document());
        mark.setPosition(std::clamp(range.start, 0, end));
        mark.setPosition(std::clamp(range.end, 0, end), QTextCursor::KeepAnchor);
        // Cursors are kept rather than numbers, so the ranges move with the text, and ErrorRanges
        // reports where they stand now.
        errorMarks_.append(mark);
    }
    ShowMarks();
}

std::vector<SourceEdit::ErrorRange> SourceEdit::ErrorRanges() const {
    std::vector<ErrorRange> ranges;
    ranges.reserve(static_cast<std::size_t>(errorMarks_.size()));
    for (const QTextCursor& mark : errorMarks_)
        ranges.push_back({mark.selectionStart(), mark.selectionEnd()});
    return ranges;
}

int SourceEdit::MarkedLine() const {
    return failingMark_.isNull() ? -1 : failingMark_.blockNumber();
}

void SourceEdit::SetLineCode(QStringList byBlock) {
    // The list is indexed by block number; the address column repaints from it.
    lineCode_ = std::move(byBlock);
    addresses_->update();
}

QString SourceEdit::LineCodeText(int block) const {
    // A block outside the list has no code and shows blank.
    return block >= 0 && block < lineCode_.size() ? lineCode_[block] : QString();
}

void SourceEdit::ShowAddresses(bool shown) {
    // The flag is set first, since AddressWidth reads it when the margins and columns are
    // recomputed.
    addressesShown_ = shown;
    addresses_->setVisible(shown);
    UpdateLineNumberWidth();
}

} // namespace voklink
