// The queue of the board's replies: first in, first out, across the wrap of its storage and
// across its growth, and with elements removed from the middle.
#include "board/RingQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace voklink::testing {
namespace {

std::vector<int> TakeAll(RingQueue<int>& queue) {
    std::vector<int> taken;
    while (!queue.Empty()) {
        taken.push_back(queue.Front());
        queue.PopFront();
    }
    return taken;
}

// 16 slots at first. After 1..12 and six taken, 7..12 sit in slots 6..11; 13..30 fill slots
// 12..15, wrap to 0..5, and the 17th element makes the queue grow while it is wrapped.
TEST(RingQueueTest, KeepsTheOrderAcrossTheWrapAndTheGrowth) {
    RingQueue<int> queue;
    for (int n = 1; n <= 12; ++n)
        queue.PushBack(n);
    for (int n = 1; n <= 6; ++n)
        queue.PopFront();
    for (int n = 13; n <= 30; ++n)
        queue.PushBack(n);
    EXPECT_EQ(queue.Size(), 24u);
    EXPECT_EQ(TakeAll(queue), (std::vector<int>{7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                                19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
}

// 9..16 in slots 8..15 and 17..20 wrapped into slots 0..3.
TEST(RingQueueTest, RemovesFromAWrappedQueueKeepingTheOrder) {
    RingQueue<int> queue;
    for (int n = 1; n <= 12; ++n)
        queue.PushBack(n);
    for (int n = 1; n <= 8; ++n)
        queue.PopFront();
    for (int n = 13; n <= 20; ++n)
        queue.PushBack(n);
    queue.RemoveIf([](int n) { return n % 2 == 0; });
    queue.PushBack(21);
    EXPECT_EQ(TakeAll(queue), (std::vector<int>{9, 11, 13, 15, 17, 19, 21}));
}

// As the board's replies come and go, one or two at a time: round and round 16 slots.
TEST(RingQueueTest, GoesRoundItsSlotsAgainAndAgain) {
    RingQueue<int> queue;
    queue.PushBack(1000);
    for (int n = 1001; n <= 1100; ++n) {
        queue.PushBack(n);
        ASSERT_EQ(queue.Front(), n - 1);
        queue.PopFront();
    }
    EXPECT_EQ(TakeAll(queue), (std::vector<int>{1100}));
}

TEST(RingQueueTest, AClearedQueueStartsAfresh) {
    RingQueue<int> queue;
    for (int n = 1; n <= 5; ++n)
        queue.PushBack(n);
    queue.PopFront();
    queue.Clear();
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.Size(), 0u);
    queue.PushBack(42);
    EXPECT_EQ(TakeAll(queue), (std::vector<int>{42}));
}

} // namespace
} // namespace voklink::testing
