// The board thread's queue, the way back to the user-interface thread, and message boxes asked
// for on the board thread.
#include "debugger/BoardThread.h"
#include "platform/DialogsProxy.h"
#include "platform/UiBridge.h"
#include "support/Gate.h"
#include "support/ManualUiQueue.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace voklink::testing {
namespace {

// What the jobs did, in order; written on the board thread, read after it is idle.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> entries;
    void Add(std::string entry) {
        const std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
    }
};

TEST(BoardThreadTest, JobsRunOneAfterAnotherInTheOrderPosted) {
    Journal journal;
    BoardThread board;
    for (int job = 1; job <= 4; ++job)
        board.Post([&journal, job] {
            journal.Add("begin " + std::to_string(job));
            std::this_thread::yield();
            journal.Add("end " + std::to_string(job));
        });
    board.WaitUntilIdle();
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"begin 1", "end 1", "begin 2", "end 2",
                                                         "begin 3", "end 3", "begin 4", "end 4"}));
}

TEST(BoardThreadTest, JobsRunOnTheBoardThreadNotThePoster) {
    BoardThread board;
    bool onBoard = false;
    std::thread::id ranOn;
    board.Post([&] {
        onBoard = board.OnBoardThread();
        ranOn = std::this_thread::get_id();
    });
    board.WaitUntilIdle();
    EXPECT_TRUE(onBoard);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(board.OnBoardThread());
}

// A timer faster than its ticks queues one tick at a time: while one waits, the next is
// dropped; once it has started, another may queue.
TEST(BoardThreadTest, CoalescedJobsWaitOneAtATimePerKey) {
    Journal journal;
    Gate busy;
    BoardThread board;
    board.Post([&] { busy.Pass(); });
    busy.WaitForArrival();
    std::vector<bool> queued;
    for (int tick = 1; tick <= 5; ++tick)
        queued.push_back(board.PostCoalesced(
            1, [&journal, tick] { journal.Add("tick " + std::to_string(tick)); }));
    queued.push_back(board.PostCoalesced(2, [&journal] { journal.Add("other"); }));
    busy.Open();
    board.WaitUntilIdle();
    queued.push_back(board.PostCoalesced(1, [&journal] { journal.Add("tick 7"); }));
    board.WaitUntilIdle();

    EXPECT_EQ(queued, (std::vector<bool>{true, false, false, false, false, true, true}));
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"tick 1", "other", "tick 7"}));
}

TEST(BoardThreadTest, AJobThatThrowsEndsAloneAndTheNextRuns) {
    Journal journal;
    BoardThread board;
    board.Post([] { throw std::runtime_error("lost"); });
    board.Post([&journal] { journal.Add("next"); });
    board.WaitUntilIdle();
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"next"}));
}

// At the end the job running finishes, those waiting never run, and nothing more is taken.
TEST(BoardThreadTest, StopLetsTheRunningJobEndAndDropsTheWaitingOnes) {
    Journal journal;
    Gate running;
    {
        BoardThread board;
        board.Post([&] {
            running.Pass();
            journal.Add("running");
        });
        board.Post([&journal] { journal.Add("waiting"); });
        running.WaitForArrival();
        EXPECT_EQ(board.Pending(), 2);
        board.Stop();
        EXPECT_FALSE(board.Post([&journal] { journal.Add("after"); }));
        running.Open();
    } // joins
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"running"}));
}

// The jobs that put the board back run at the end whatever else is dropped: those queued
// before the stop, in their order, and one queued while the stop waits for the running job.
TEST(BoardThreadTest, StopRunsTheCleanupJobsAndDropsOnlyTheOthers) {
    Journal journal;
    Gate running;
    {
        BoardThread board;
        board.Post([&] {
            running.Pass();
            journal.Add("running");
        });
        board.Post([&journal] { journal.Add("ordinary"); });
        board.PostCleanup([&journal] { journal.Add("cleanup 1"); });
        board.PostCleanup([&journal] { journal.Add("cleanup 2"); });
        running.WaitForArrival();
        board.Stop();
        EXPECT_FALSE(board.Post([&journal] { journal.Add("after"); }));
        EXPECT_TRUE(board.PostCleanup([&journal] { journal.Add("cleanup 3"); }));
        EXPECT_FALSE(board.WaitUntilIdleFor(0)) << "the running job is held";
        running.Open();
        EXPECT_TRUE(board.WaitUntilIdleFor(60000));
        board.StopAndWait();
        EXPECT_FALSE(board.PostCleanup([&journal] { journal.Add("too late"); }))
            << "the thread has ended";
    }
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"running", "cleanup 1", "cleanup 2", "cleanup 3"}));
}

TEST(BoardThreadTest, OnTheCallersThreadStopRunsTheCleanupJobsAtOnce) {
    std::vector<std::string> journal;
    BoardThread board(JobPlace::CallerThread);
    board.Post([&] {
        board.Post([&] { journal.push_back("ordinary"); });
        board.PostCleanup([&] { journal.push_back("cleanup"); });
        board.Stop();
        journal.push_back("stopped");
    });
    EXPECT_EQ(journal, (std::vector<std::string>{"stopped", "cleanup"}));
    EXPECT_FALSE(board.PostCleanup([&] { journal.push_back("too late"); }));
}

// Driven from one thread: a job runs at once, and one that a job posts runs right after it.
TEST(BoardThreadTest, OnTheCallersThreadJobsRunAtOnceAndNestedOnesAfterTheirPoster) {
    std::vector<std::string> journal;
    BoardThread board(JobPlace::CallerThread);
    board.Post([&] {
        journal.push_back("outer begins");
        board.Post([&] { journal.push_back("inner"); });
        journal.push_back("outer ends");
    });
    journal.push_back("posted");
    EXPECT_EQ(journal, (std::vector<std::string>{"outer begins", "outer ends", "inner", "posted"}));
    EXPECT_EQ(board.Pending(), 0);
}

TEST(UiBridgeTest, ACallFromTheBoardThreadWaitsForTheUserInterfaceThread) {
    ManualUiQueue queue;
    UiBridge ui(queue);
    BoardThread board;
    std::thread::id calledOn;
    int answer = 0;
    board.Post([&] {
        answer = ui.Call<int>(
            [&] {
                calledOn = std::this_thread::get_id();
                return 42;
            },
            -1);
    });
    queue.RunUntil([&] { return board.Pending() == 0; });
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
}

TEST(UiBridgeTest, ACallOnTheUserInterfaceThreadRunsAtOnce) {
    ManualUiQueue queue;
    UiBridge ui(queue);
    EXPECT_EQ(ui.Call<int>([] { return 7; }, -1), 7);
    EXPECT_EQ(queue.Waiting(), 0);
}

// The application ends while a sequence waits for an answer: the sequence gets the fallback
// and goes on; what was posted and not run never runs.
TEST(UiBridgeTest, ClosingAnswersWaitingCallsWithTheirFallbackAndDropsPosts) {
    ManualUiQueue queue;
    UiBridge ui(queue);
    BoardThread board;
    bool asked = false;
    int answer = 0;
    board.Post([&] { answer = ui.Call<int>([&] { return asked = true, 42; }, -1); });
    while (queue.Waiting() == 0)
        std::this_thread::yield();
    ui.Close();
    board.WaitUntilIdle();
    ui.Post([&] { asked = true; });
    queue.RunPosted();
    EXPECT_EQ(answer, -1);
    EXPECT_FALSE(asked);
    EXPECT_EQ(ui.Call<int>([] { return 7; }, -1), -1);
}

TEST(DialogsProxyTest, TheBoxIsShownOnTheUserInterfaceThreadAndItsAnswerReturned) {
    ManualUiQueue queue;
    UiBridge ui(queue);
    RecordingDialogs dialogs;
    dialogs.answers = {MessageAnswer::No};
    dialogs.inputs = {"H100"};
    DialogsProxy proxy(ui, dialogs);
    BoardThread board;
    MessageAnswer answer = MessageAnswer::Ok;
    std::string typed;
    board.Post([&] {
        answer = proxy.ShowMessage("continue?", "Analyse", MessageButtons::YesNo, false);
        typed = proxy.InputBox("Register PC new value ", "Change register", "", 500, 700);
    });
    queue.RunUntil([&] { return board.Pending() == 0; });

    EXPECT_EQ(answer, MessageAnswer::No);
    EXPECT_EQ(typed, "H100");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "continue?");
    EXPECT_EQ(dialogs.shown[0].title, "Analyse");
    EXPECT_EQ(dialogs.shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(dialogs.shown[1].text, "Register PC new value ");
    EXPECT_EQ(dialogs.shown[1].x, 500);
    EXPECT_EQ(dialogs.shown[1].y, 700);
}

// After the end every question gets the answer that stops what asked, and no box shows.
TEST(DialogsProxyTest, AfterClosingNoBoxShowsAndEachQuestionGetsItsStoppingAnswer) {
    ManualUiQueue queue;
    UiBridge ui(queue);
    RecordingDialogs dialogs;
    DialogsProxy proxy(ui, dialogs);
    ui.Close();
    const struct {
        MessageButtons buttons;
        MessageAnswer expected;
    } cases[] = {{MessageButtons::Ok, MessageAnswer::Ok},
                 {MessageButtons::YesNo, MessageAnswer::No},
                 {MessageButtons::YesNoCancel, MessageAnswer::Cancel}};
    BoardThread board;
    for (const auto& c : cases) {
        MessageAnswer answer = MessageAnswer::Yes;
        board.Post([&] { answer = proxy.ShowMessage("continue?", "Analyse", c.buttons, false); });
        board.WaitUntilIdle();
        EXPECT_EQ(answer, c.expected);
    }
    std::string typed = "x";
    board.Post(
        [&] { typed = proxy.InputBox("Register B5 new value ", "Change register", "", 0, 0); });
    board.WaitUntilIdle();
    EXPECT_EQ(typed, "");
    queue.RunPosted();
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
} // namespace voklink::testing
