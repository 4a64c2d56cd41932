// The host's reset, download and start preparation, step by step, against the simulated board.
#include "ScriptedHost.h"

namespace voklink::testing {
namespace {

// Members are built in declaration order, so the harness exists before the board reference into it
// and the host built on it; moving the harness below either would bind them to an unbuilt object.
class HostStartupTest : public ::testing::Test {
  protected:
    BoardHarness harness;
    SimulatedBoard& board = harness.board;
    ScriptedHost host{harness};

    // Compares ROM with the host's image from 0 through the location counter inclusive, stopping
    // below 2048 so that an image ending at 2048 or past it is never read beyond the ROM; the
    // ASSERT ends only this helper on the first mismatch.
    void ExpectRomHoldsImage() {
        for (std::int32_t a = 0; a <= harness.assembler.LocationCounter && a < 2048; ++a)
            ASSERT_EQ(board.Memory().Rom(static_cast<std::uint16_t>(a)), host.Image(a)) << a;
    }
};

// Startup must leave the image in ROM, the program counter at 0, the stack pointer at 0xE0 and RAM
// cell 0x44 cleared, even though the test set it to 0x5A first.
TEST_F(HostStartupTest, TheRunRoadReachesAHaltedBoardAtAddressZero) {
    harness.Assemble(ReadExample("counter.vok"));
    board.Memory().SetRam(0x44, 0x5A);
    ASSERT_TRUE(host.StartRun());
    // The streamed message is built only when the check fails, so front() is reached only when a
    // dialog exists.
    EXPECT_TRUE(harness.dialogs.shown.empty()) << harness.dialogs.shown.front().text;
    EXPECT_EQ(host.dt, "write ROM\r\n") << "the download replaces the reset's text";
    // The scripted clock records each pause in order, so any added or dropped wait in startup
    // changes this list.
    EXPECT_EQ(host.clock.pauses, (std::vector<int>{100, 100, 50}));
    ExpectRomHoldsImage();
    EXPECT_EQ(board.Memory().ProgramCounter(), 0);
    EXPECT_EQ(board.Memory().StackPointer(), 0xE0);
    EXPECT_EQ(board.Memory().Ram(0x44), 0);
    EXPECT_EQ(board.State(), BoardState::Halted);
    EXPECT_EQ(board.PendingEvents(), 0u) << "nothing for the first tick but what a step brings";
}

// Each case injects a number of reports ahead of the ready reply; up to 33 are skipped, while 34
// makes the reset fail, and none of the cases shows a dialog.
TEST_F(HostStartupTest, TheResetCountsTheReportsBeforeTheReadyOne) {
    struct Case {
        const char* name;
        int garbage;
        bool result;
        const char* text;
        bool message;
    };
    const Case cases[] = {
        {"ready at once", 0, true, " reset 0 ->", false},
        {"three reports first", 3, true, " reset 3 ->", false},
        {"33 reports first", 33, true, " reset 33 ->", false},
        {"34 reports first", 34, false, " reset 34 ->", false},
    };
    for (const Case& c : cases) {
        // A harness per case keeps one case's injected reports from reaching the next.
        BoardHarness fresh;
        ScriptedHost freshHost{fresh};
        fresh.board.InjectGarbageReports(c.garbage);
        EXPECT_EQ(freshHost.ResetTarget(), c.result) << c.name;
        EXPECT_EQ(freshHost.dt, c.text) << c.name;
        EXPECT_EQ(!fresh.dialogs.shown.empty(), c.message) << c.name;
    }
}

// An unplugged board yields a failed reset that still writes its count text and asks for one
// dialog.
TEST_F(HostStartupTest, TheResetWithoutAnAnswerAsksToCheckTheTarget) {
    board.Unplug();
    EXPECT_FALSE(host.ResetTarget());
    EXPECT_EQ(host.dt, " reset 0 ->");
    ASSERT_EQ(harness.dialogs.Texts(),
              (std::vector<std::string>{"check target, check connection"}));

    board.PlugIn();
    // Losing one reply fails only that reset; the following reset gets through again.
    board.LoseReplies(1);
    EXPECT_FALSE(host.ResetTarget()) << "the ready reply lost";
    EXPECT_TRUE(host.ResetTarget()) << "the next reset finds the board again";
}

// The loop echoes an 8-character string forever, so events keep coming until the reset halts the
// board.
TEST_F(HostStartupTest, TheResetOfARunningBoardDropsItsBacklog) {
    // Two text events an instruction: a slice ends with 16 waiting, one more than a tick reads.
    harness.Assemble(
        SourceFromLines({"loop: echo text", "jmp loop", "text: string \"12345678\"", "END"}));
    ASSERT_TRUE(host.StartRun());
    host.RunButton();
    // The first tick after pressing Run reads 15 events and leaves the rest queued.
    EXPECT_EQ(host.Tick(), 15);
    ASSERT_GT(board.PendingEvents(), 0u) << "events wait while the link stays open";

    // The reset must stop the host's timer, halt the board and empty its event queue, so the next
    // tick finds nothing from the earlier run.
    EXPECT_TRUE(host.ResetTarget());
    EXPECT_FALSE(host.timerRunning);
    EXPECT_EQ(board.State(), BoardState::Halted);
    EXPECT_EQ(board.PendingEvents(), 0u);
    EXPECT_EQ(host.Tick(), 0) << "nothing left from before the reset";
}

// The cases cover an empty program, a few bytes, an image that ends exactly at 2048, and an org
// past 2048, where only the first 2048 cells are compared.
TEST_F(HostStartupTest, QuickBlocksCoverTheImageUpToTheLocationCounter) {
    struct Case {
        std::vector<std::string> lines;
        int locationCounter;
    };
    const Case cases[] = {
        {{"END"}, 0},
        {{"mov B1, 2", "SC", "ret", "END"}, 5},
        {{"org 2046", "jmp here", "here:", "END"}, 2048},
        {{"ret", "org 0x900", "END"}, 0x900},
    };
    for (const Case& c : cases) {
        BoardHarness fresh;
        ScriptedHost freshHost{fresh};
        fresh.Assemble(SourceFromLines(c.lines));
        ASSERT_EQ(fresh.assembler.LocationCounter, c.locationCounter);
        // Every case must download without a dialog, whatever the image's size.
        EXPECT_TRUE(freshHost.ResetTarget());
        EXPECT_TRUE(freshHost.DownloadCode()) << c.lines.front();
        EXPECT_TRUE(fresh.dialogs.shown.empty()) << c.lines.front();
        for (std::int32_t a = 0; a <= c.locationCounter && a < 2048; ++a)
            ASSERT_EQ(fresh.board.Memory().Rom(static_cast<std::uint16_t>(a)), freshHost.Image(a));
    }
}

// Corrupting the quick block at address 8 makes the host fall back to byte-wise writes; the
// download still succeeds, with one dialog naming the address and the expected byte.
TEST_F(HostStartupTest, AnUnconfirmedBlockFallsBackToByteWiseWritesWithReadBack) {
    harness.Assemble(ReadExample("counter.vok"));
    ASSERT_TRUE(host.ResetTarget());
    board.CorruptQuickBlock(8);
    EXPECT_TRUE(host.DownloadCode());
    ASSERT_EQ(harness.dialogs.shown.size(), 1u);
    const std::string& text = harness.dialogs.shown[0].text;
    // The first 32 characters are the fixed message up to the colon after the four-digit address;
    // the next two must be the image byte in hex.
    EXPECT_EQ(text.substr(0, 32), "quick communikations error 0008:") << text;
    EXPECT_EQ(text.substr(32, 2), Hex2(host.Image(8)));
    EXPECT_EQ(host.dt, "write ROM\r\n");
    ExpectRomHoldsImage();
    EXPECT_TRUE(host.PrepareStart());
}

// An image that fills the ROM ends one cell past it; the byte-wise path writes and reads that
// cell back as the quick path does, and a byte that cannot be stored there is reported.
TEST_F(HostStartupTest, TheByteWisePathAcceptsTheEmptyCellPastAFullRom) {
    // The image ends at 2048, one cell past the last ROM cell, and the byte-wise path must accept
    // it without a second dialog.
    harness.Assemble(SourceFromLines({"org 2046", "jmp here", "here:", "END"}));
    ASSERT_EQ(harness.assembler.LocationCounter, 2048);
    ASSERT_TRUE(host.ResetTarget());
    board.CorruptQuickBlock(0);
    EXPECT_TRUE(host.DownloadCode());
    ASSERT_EQ(harness.dialogs.shown.size(), 1u) << harness.dialogs.shown.back().text;
    ExpectRomHoldsImage();

    BoardHarness spilled;
    ScriptedHost spilledHost{spilled};
    // Here a byte lands at 0x800, beyond the ROM, so reading it back gives 00 and the download
    // fails with a write error.
    spilled.Assemble(SourceFromLines({"org 2047", "ret", "db 0x39", "END"}));
    ASSERT_TRUE(spilledHost.ResetTarget());
    spilled.board.CorruptQuickBlock(0);
    EXPECT_FALSE(spilledHost.DownloadCode());
    EXPECT_EQ(spilled.dialogs.shown.back().text, "ROM write error 0800:39 <> 00")
        << "a code byte past the ROM is not stored";
}

// Losing two replies fails both the first quick block and the first byte, so each path shows its
// own error at address 0000.
TEST_F(HostStartupTest, ByteWiseFailuresNameTheAddress) {
    harness.Assemble(SourceFromLines({"ret", "mov B1, 2", "END"}));
    ASSERT_TRUE(host.ResetTarget());
    board.LoseReplies(2); // the first quick block's reply, then the first byte's write reply
    EXPECT_FALSE(host.DownloadCode());
    ASSERT_EQ(harness.dialogs.shown.size(), 2u);
    EXPECT_EQ(harness.dialogs.shown[0].text, "quick communikations error 0000:39 <> 00");
    EXPECT_EQ(harness.dialogs.shown[1].text, "USBcommunikations error 0000:39 <> 00");
}

// A quick-block reply that arrives late counts as a quick error; the bytes are still written one
// by one, and the late reply must not stay queued to confuse a later read.
TEST_F(HostStartupTest, ASlowQuickReplyIsDroppedWithTheClosedLinkAndTheBytesFollow) {
    harness.Assemble(ReadExample("hello.vok"));
    ASSERT_TRUE(host.ResetTarget());
    board.DelayReplies(1);
    EXPECT_TRUE(host.DownloadCode());
    EXPECT_EQ(harness.dialogs.Texts(),
              (std::vector<std::string>{"quick communikations error 0000:" + Hex2(host.Image(0)) +
                                        " <> 00"}));
    ExpectRomHoldsImage();
    EXPECT_EQ(board.PendingReplies(), 0u) << "the late reply did not linger for a later read";
    EXPECT_TRUE(host.PrepareStart());
}

// The preparation needs no downloaded program; with three replies lost it fails, and it works
// again after the loss count is set to 0.
TEST_F(HostStartupTest, TheStartPreparationChecksTheStackPointerWrite) {
    EXPECT_TRUE(host.PrepareStart());
    board.LoseReplies(3);
    EXPECT_FALSE(host.PrepareStart()) << "the stack pointer's reply lost";
    board.LoseReplies(0);
    EXPECT_TRUE(host.PrepareStart());
}

} // namespace
} // namespace voklink::testing
