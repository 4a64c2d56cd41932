// The example programs, assembled from examples/ and run on the simulated board: the events
// they produce are what the debugger shows.
#include "BoardHarness.h"

namespace voklink::testing {
namespace {

TEST(ExampleProgramTest, BlinkTogglesItsPinOncePerPollWhileRunning) {
    BoardHarness harness;
    harness.LoadText(ReadExample("blink.vok"));
    harness.debugger.RunProgram();
    // Each Tick is one poll and the level alternates with it: on tick 3 the level is 3 % 2 = 1 and
    // pin 0 is high, and B2 equal to the tick shows one increment per poll.
    for (int tick = 1; tick <= 6; ++tick) {
        const auto events = harness.Tick();
        ASSERT_EQ(events.size(), kDumpEventCount) << "one state dump a poll, nothing else";
        EXPECT_EQ(events[13][2], tick % 2) << "port 1 level";
        EXPECT_EQ(events[14][2], 0x01) << "port 1 mark";
        EXPECT_EQ(harness.board.Ports().Level(0), tick % 2 == 1);
        EXPECT_EQ(harness.board.Memory().ByteRegister(2), tick);
    }
}

TEST(ExampleProgramTest, BlinkStepsShowThePinChangeAsAMark) {
    BoardHarness harness;
    harness.LoadText(ReadExample("blink.vok"));
    harness.Step();                      // clr blinks
    // The mark is set in the dump after the step that changed the pin and cleared in the next one,
    // where the pin stayed as it was.
    const auto toggled = harness.Step(); // toggle LED
    ASSERT_EQ(toggled.size(), kDumpEventCount);
    EXPECT_EQ(toggled[13][2], 0x01) << "port 1 level";
    EXPECT_EQ(toggled[14][2], 0x01) << "port 1 mark";
    const auto counted = harness.Step(); // inc blinks
    EXPECT_EQ(counted[14][2], 0x00);
    EXPECT_EQ(counted[0][3], 0x01) << "B2 in the first RAM event";
}

TEST(ExampleProgramTest, CounterShowsEachCountAndTheTotalThenBreaks) {
    BoardHarness harness;
    harness.LoadText(ReadExample("counter.vok"));
    const auto events = harness.RunToStop();
    const auto counts = EventsWithCode(events, EventByteOut);
    // Ten byte outputs on 5 carry the counts 1 through 10 in order; the single word output on 8
    // carries the total.
    ASSERT_EQ(counts.size(), 10u);
    for (std::size_t i = 0; i < counts.size(); ++i)
        EXPECT_EQ(counts[i], (BoardReport{EventByteOut, 5, static_cast<std::uint8_t>(i + 1)}));
    const auto totals = EventsWithCode(events, EventWordOut);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals[0], (BoardReport{EventWordOut, 8, 0xE8, 0x03})) << "1000, low byte first";
    EXPECT_EQ(EventsWithCode(events, EventBreak).size(), 1u);
    EXPECT_EQ(harness.board.State(), BoardState::Halted);

    // A second run after the halt starts from the beginning and counts all ten again.
    const auto again = harness.RunToStop();
    EXPECT_EQ(EventsWithCode(again, EventByteOut).size(), 10u) << "runs again from the start";
}

TEST(ExampleProgramTest, HelloSendsItsTextsInSevenCharacterEvents) {
    BoardHarness harness;
    harness.LoadText(ReadExample("hello.vok"));
    const auto events = harness.RunToStop();
    const auto texts = EventsWithCode(events, EventText);
    // Each text event has six bytes after its code: a shorter text is padded with zeros and a
    // longer one goes on in the next event, as with the text split across events 1 and 2.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], (BoardReport{EventText, 'H', 'e', 'l', 'l', 'o', 0, 0}));
    EXPECT_EQ(texts[1], (BoardReport{EventText, 'f', 'r', 'o', 'm', ' ', 'V', 'o'}));
    EXPECT_EQ(texts[2], (BoardReport{EventText, 'k', 'l', 'i', 'n', 'k', 0, 0}));
    EXPECT_EQ(EventsWithCode(events, EventBreak).size(), 1u);
}

} // namespace
} // namespace voklink::testing
