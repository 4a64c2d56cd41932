// ThreadedBoard: wiring the board thread to the user-interface thread, and its end.
#include "app/ThreadedBoard.h"

#include "link/LinkWatch.h"

namespace voklink {

ThreadedBoard::ThreadedBoard(Dialogs& dialogs, JobPlace place)
    : boardDialogs_(ui_, dialogs), place_(place), board_(place) {}

ThreadedBoard::~ThreadedBoard() {
    Shutdown();
}

void ThreadedBoard::Watch(LinkWatch& watch) {
    watch_ = &watch;
    const LinkStatus now = watch.Status();
    status_.SetText(QString::fromStdString(LinkStatusText(now)), now.state == LinkState::Lost);
    // Called on the board thread; the text goes to the status lines on the user-interface one.
    watch.StatusChanged = [this](const LinkStatus& status) {
        ui_.Post([this, text = QString::fromStdString(LinkStatusText(status)),
                  lost = status.state == LinkState::Lost] { status_.SetText(text, lost); });
    };
}

void ThreadedBoard::Shutdown(int cleanupWaitMs) {
    ui_.Close();
    board_.Stop();
    // The way to the board stays open while the cleanup jobs run.
    board_.WaitUntilIdleFor(cleanupWaitMs);
    if (watch_ != nullptr)
        watch_->Close();
    board_.StopAndWait();
    if (watch_ != nullptr)
        watch_->StatusChanged = nullptr;
}

} // namespace voklink
