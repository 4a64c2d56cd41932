// LinkStatusLine: the line under the debugger and the memory window that says whether the
// board is connected, and since when it is lost.
#pragma once

#include <QLabel>
#include <QObject>
#include <QString>

namespace voklink {

// The newest status of the link, on the user-interface thread; every status line follows it.
class LinkStatusFeed final : public QObject {
    Q_OBJECT
  public:
    explicit LinkStatusFeed(QObject* parent = nullptr) : QObject(parent) {}
    QString Text() const { return text_; }
    // lost: the board the link had is gone (a switch of the target is no loss).
    bool Lost() const { return lost_; }
    void SetText(const QString& text, bool lost = false);

  signals:
    void TextChanged(const QString& text);

  private:
    QString text_;
    bool lost_ = false;
};

class LinkStatusLine final : public QLabel {
    Q_OBJECT
  public:
    LinkStatusLine(LinkStatusFeed& feed, QWidget* parent);

    // Puts a status line at the bottom of window, whose layout is a box of rows.
    static LinkStatusLine* AddTo(QWidget& window, LinkStatusFeed& feed);
};

} // namespace voklink
