// SourceEdit: the editor's text box, with line numbers beside the text.
#pragma once

#include <QPlainTextEdit>

namespace voklink {

class SourceEdit final : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit SourceEdit(QWidget* parent = nullptr);

    int LineNumberWidth() const;
    void PaintLineNumbers(QPaintEvent* event);

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void UpdateLineNumberWidth();
    void UpdateLineNumbers(const QRect& rectangle, int scrolledBy);

    QWidget* lineNumbers_;
};

} // namespace voklink
