// The Qt side of the board thread: jobs posted from another thread run on the user-interface
// thread in order, and the status line follows the link's status.
#include "debugger/window/LinkStatusLine.h"
#include "platform/QtUiQueue.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace voklink::testing {
namespace {

// The test's thread stands for the user-interface thread; jobs posted from another thread wait for
// the event loop, then run here in posting order.
TEST(QtUiQueueTest, JobsFromAnotherThreadRunOnTheUserInterfaceThreadInOrder) {
    QtUiQueue queue;
    EXPECT_TRUE(queue.OnUiThread());
    std::vector<int> ran;
    bool anyOffThread = false;
    // Starts true, so the check after the join fails unless the poster thread saw itself off the
    // user-interface thread.
    bool posterOnUi = true;
    std::thread poster([&] {
        posterOnUi = queue.OnUiThread();
        for (int job = 1; job <= 3; ++job)
            queue.Post([&, job] {
                ran.push_back(job);
                anyOffThread = anyOffThread || !queue.OnUiThread();
            });
    });
    // Joined first, so all three jobs are queued before any event is processed.
    poster.join();
    EXPECT_TRUE(ran.empty()) << "jobs wait for the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(anyOffThread);
    EXPECT_FALSE(posterOnUi);
}

TEST(QtUiQueueTest, JobsStillQueuedWhenTheQueueGoesAreDropped) {
    bool ran = false;
    {
        // The queue ends before events are processed, so its queued job must not run.
        QtUiQueue queue;
        queue.Post([&] { ran = true; });
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(LinkStatusLineTest, TheLineUnderTheWindowFollowsTheLinksStatus) {
    LinkStatusFeed feed;
    feed.SetText("Board connected");
    QWidget window;
    auto* rows = new QVBoxLayout(&window);
    // The label added first puts the status line at index 1, the bottom row.
    rows->addWidget(new QLabel("above", &window));
    LinkStatusLine* line = LinkStatusLine::AddTo(window, feed);
    EXPECT_EQ(line->objectName(), "linkStatus");
    EXPECT_EQ(line->text(), "Board connected");
    EXPECT_EQ(rows->indexOf(line), 1) << "at the bottom";
    // The feed's later text reaches the line with no further call.
    feed.SetText("Board lost at 14:03:27");
    EXPECT_EQ(line->text(), "Board lost at 14:03:27");
    EXPECT_EQ(window.findChild<QLabel*>("linkStatus"), line);
}

} // namespace
} // namespace voklink::testing
