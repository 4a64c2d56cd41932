// SourceEdit: the editor's text box, with a gutter for the debugger's marks, line numbers and,
// on request, each line's address and code bytes beside the text.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextCursor>

#include <vector>

namespace voklink {

class SourceEdit final : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit SourceEdit(QWidget* parent = nullptr);

    int LineNumberWidth() const;
    void PaintLineNumbers(QPaintEvent* event);

    // The gutter before the line numbers: a dot on each block that carries a breakpoint and
    // an arrow on the block of the program counter's line (-1: none), that line's text on a
    // tinted background. The text, its undo history and the cursor stay as they are.
    void SetDebugMarks(std::vector<int> breakpointBlocks, int arrowBlock);
    const std::vector<int>& BreakpointBlocks() const { return breakpointBlocks_; }
    int ArrowBlock() const { return arrowBlock_; }
    int GutterWidth() const;
    void PaintGutter(QPaintEvent* event);
    // The block at a height of the viewport (the gutter's rows are the viewport's); -1 below
    // the last.
    int BlockAtHeight(int y) const;
    // The block that holds each source line (index line - 1): a line break typed with
    // Shift+Enter stays inside its block, so blocks and lines part there.
    std::vector<int> BlockOfEachLine() const;

    // The line the last assembly failed on (0-based block), marked by a wavy underline and in
    // the line number column; -1 takes the mark away. Marks, unlike the selection, leave the
    // text, its undo history and the user's cursor alone.
    void MarkFailingLine(int block);
    int MarkedLine() const;

    // Every error of the text, from start up to end (positions of the text box), under a wavy
    // line; the marks move with the text as it is edited, until the next call replaces them.
    struct ErrorRange {
        int start = 0;
        int end = 0;
        friend bool operator==(const ErrorRange&, const ErrorRange&) = default;
    };
    void SetErrorRanges(const std::vector<ErrorRange>& ranges);
    std::vector<ErrorRange> ErrorRanges() const;

    // Address and code bytes by block ("" for a block without code), shown in a column of
    // their own while ShowAddresses is on. A change in the number of lines blanks them until
    // the next call, rather than showing them beside the wrong lines.
    void SetLineCode(QStringList byBlock);
    QString LineCodeText(int block) const;
    void ShowAddresses(bool shown);
    bool AddressesShown() const { return addressesShown_; }
    int AddressWidth() const;
    void PaintAddresses(QPaintEvent* event);

    // While this list is shown, the keys that choose from it or close it are left to it.
    void SetCompletionList(QWidget* list) { completionList_ = list; }

  signals:
    // A click in the gutter beside a block.
    void GutterClicked(int block);

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void UpdateLineNumberWidth();
    void UpdateLineNumbers(const QRect& rectangle, int scrolledBy);
    void PlaceColumns();
    // Calls draw(block, top, bottom) for each visible block within the painted rows.
    template <typename Draw> void ForVisibleBlocks(const QRect& painted, Draw draw);
    // The failing line's underline and the program counter's line, as extra selections.
    void ShowMarks();

    QWidget* gutter_;
    QWidget* lineNumbers_;
    QWidget* addresses_;
    bool addressesShown_ = false;
    QStringList lineCode_;
    QTextCursor failingMark_;       // on the marked block; null while nothing is marked
    QList<QTextCursor> errorMarks_; // each selects one error's stretch
    QWidget* completionList_ = nullptr;
    std::vector<int> breakpointBlocks_; // ascending
    int arrowBlock_ = -1;
};

} // namespace voklink
