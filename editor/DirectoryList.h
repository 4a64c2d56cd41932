// DirectoryList: the finder's directory list: the path's directories from the root down, then
// its subdirectories; a double click or Enter opens one, leaving the list takes the highlighted.
#pragma once

#include <QListWidget>

namespace voklink {

class DirectoryList final : public QListWidget {
    Q_OBJECT
  public:
    explicit DirectoryList(QWidget* parent = nullptr);

    QString Path() const { return path_; }
    // False (and the path unchanged) when the directory cannot be listed.
    bool SetPath(const QString& path);
    // The directory of the highlighted entry; the path when none is highlighted.
    QString HighlightedPath() const;

  signals:
    void PathChanged(const QString& path);

  protected:
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void Fill();

    QString path_;
};

} // namespace voklink
