// debTimeline: the debugger window's timeline button — the pins and registers of the session's
// dumps over time, in a window of their own.
#include "debugger/window/deb.h"

#include "debugger/Debugger.h"
#include "timeline/window/TimelineWindow.h"

#include <QPushButton>

namespace voklink {

void deb::CreateTimelineControl() {
    timeline = new QPushButton("timeline", this);
    timeline->setObjectName("timeline");
    timeline->setFont(run->font());
    timeline->setToolTip("The pins and registers of the dumps over time (File, Export VCD...)");
    connect(timeline, &QPushButton::clicked, this, &deb::ShowTimeline);
}

// The record is the debugger's, which outlives every window, and it takes its own lock: the
// timeline reads it from here while the board thread writes it.
void deb::ShowTimeline() {
    if (timelineWindow_ == nullptr) {
        timelineWindow_ = new TimelineWindow(debugger_.Record, nullptr);
        timelineWindow_->setAttribute(Qt::WA_DeleteOnClose);
        // It closes with the debugger window whose session it shows.
        connect(this, &QObject::destroyed, timelineWindow_.data(), &QWidget::close);
    }
    timelineWindow_->show();
    timelineWindow_->raise();
    timelineWindow_->activateWindow();
}

} // namespace voklink
