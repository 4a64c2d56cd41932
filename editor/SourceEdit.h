// SourceEdit: the editor's text box, with line numbers and, on request, each line's address and
// code bytes beside the text.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextCursor>

namespace voklink {

class SourceEdit final : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit SourceEdit(QWidget* parent = nullptr);

    int LineNumberWidth() const;
    void PaintLineNumbers(QPaintEvent* event);

    // The line the last assembly failed on (0-based block), marked by a wavy underline and in
    // the line number column; -1 takes the mark away. Marks, unlike the selection, leave the
    // text, its undo history and the user's cursor alone.
    void MarkFailingLine(int block);
    int MarkedLine() const;

    // Address and code bytes by block ("" for a block without code), shown in a column of
    // their own while ShowAddresses is on. A change in the number of lines blanks them until
    // the next call, rather than showing them beside the wrong lines.
    void SetLineCode(QStringList byBlock);
    QString LineCodeText(int block) const;
    void ShowAddresses(bool shown);
    bool AddressesShown() const { return addressesShown_; }
    int AddressWidth() const;
    void PaintAddresses(QPaintEvent* event);

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void UpdateLineNumberWidth();
    void UpdateLineNumbers(const QRect& rectangle, int scrolledBy);
    void PlaceColumns();
    // Calls draw(block, top, bottom) for each visible block within the painted rows.
    template <typename Draw> void ForVisibleBlocks(const QRect& painted, Draw draw);

    QWidget* lineNumbers_;
    QWidget* addresses_;
    bool addressesShown_ = false;
    QStringList lineCode_;
    QTextCursor failingMark_; // on the marked block; null while nothing is marked
};

} // namespace voklink
