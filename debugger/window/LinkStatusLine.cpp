// LinkStatusLine: a plain label that follows the feed.
#include "debugger/window/LinkStatusLine.h"

#include <QBoxLayout>

namespace voklink {

void LinkStatusFeed::SetText(const QString& text, bool lost) {
    // A repeated status emits nothing. A change of lost alone still emits, with the same text.
    if (text == text_ && lost == lost_)
        return;
    text_ = text;
    lost_ = lost;
    emit TextChanged(text_);
}

LinkStatusLine::LinkStatusLine(LinkStatusFeed& feed, QWidget* parent) : QLabel(parent) {
    setObjectName("linkStatus");
    setTextFormat(Qt::PlainText);
    // The line starts with the feed's current text, since the signal brings only later changes.
    setText(feed.Text());
    connect(&feed, &LinkStatusFeed::TextChanged, this, &QLabel::setText);
}

LinkStatusLine* LinkStatusLine::AddTo(QWidget& window, LinkStatusFeed& feed) {
    auto* line = new LinkStatusLine(feed, &window);
    // If the window's layout is not a box, the line is still its child but is not placed in a
    // layout.
    if (auto* rows = qobject_cast<QBoxLayout*>(window.layout()))
        rows->addWidget(line);
    return line;
}

} // namespace voklink
