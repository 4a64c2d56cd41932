// ThreadedBoard: the application's board thread and what connects it with the user-interface
// thread — the queue there, message boxes shown there, the link's status line — and the end
// of it all when the application closes.
#pragma once

#include "debugger/BoardThread.h"
#include "debugger/window/LinkStatusLine.h"
#include "platform/DialogsProxy.h"
#include "platform/QtUiQueue.h"
#include "platform/UiBridge.h"

#include <functional>

namespace voklink {

class LinkWatch;

class ThreadedBoard {
  public:
    // dialogs: the boxes on the user-interface thread. With JobPlace::CallerThread the jobs
    // run at once on the user-interface thread (window tests drive everything from it).
    ThreadedBoard(Dialogs& dialogs, JobPlace place);
    ~ThreadedBoard();
    ThreadedBoard(const ThreadedBoard&) = delete;
    ThreadedBoard& operator=(const ThreadedBoard&) = delete;

    BoardThread& Board() { return board_; }
    // Whether the jobs run on a thread of their own; otherwise the windows are drawn into
    // directly, as without a board thread.
    bool OwnThread() const { return place_ == JobPlace::OwnThread; }
    UiBridge& Ui() { return ui_; }
    // For the core on the board thread: each box is shown on the user-interface thread.
    Dialogs& BoardDialogs() { return boardDialogs_; }
    LinkStatusFeed& Status() { return status_; }

    // The status line follows this watch, which is closed at the end.
    void Watch(LinkWatch& watch);

    // The end: no box shows any more (one waited for gets the answer that stops what asked),
    // the ordinary jobs queued are dropped, the one that runs ends and the cleanup jobs queued
    // (those that put the board's ROM back) run, for at most cleanupWaitMs; then nothing more
    // reaches the board, and whatever still runs ends before this returns. What the jobs use
    // may go after that. A second call does nothing more.
    void Shutdown(int cleanupWaitMs = 0);

  private:
    QtUiQueue queue_;
    UiBridge ui_{queue_};
    DialogsProxy boardDialogs_;
    LinkStatusFeed status_;
    LinkWatch* watch_ = nullptr;
    const JobPlace place_;
    BoardThread board_; // last
};

} // namespace voklink
