// The debugger's reset, download and start preparation against the simulated board where it
// misbehaves as a real one may: lost and late replies, a backlog of events, an image that
// fills the ROM.
#include "DebuggerFixture.h"

#include "link/Protocol.h"

namespace voklink::testing {
namespace {

class HostRoadStartupTest : public SimulatedBoardTest {
  protected:
    void ExpectRomHoldsImage() {
        for (std::int32_t a = 0; a <= program->LocationCounter && a < 2048; ++a)
            ASSERT_EQ(board.Memory().Rom(static_cast<std::uint16_t>(a)),
                      program->CodeImage[static_cast<std::size_t>(a)])
                << a;
    }
};

TEST_F(HostRoadStartupTest, ALostReadyReplyAsksToCheckTheTargetAndTheNextResetFindsIt) {
    board.LoseReplies(1);
    EXPECT_FALSE(debugger.ResetTarget());
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"check target, check connection"}));
    EXPECT_EQ(window.dt, " reset 0 ->");
    window.dt.clear();
    EXPECT_TRUE(debugger.ResetTarget());
    EXPECT_EQ(window.dt, " reset 0 ->");
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(HostRoadStartupTest, TheResetOfARunningBoardDropsItsBacklog) {
    // Two text events an instruction: a slice ends with 16 waiting, one more than a tick reads.
    Load({"loop: echo text", "jmp loop", "text: string \"12345678\"", "END"});
    EXPECT_EQ(board.PendingEvents(), 0u) << "the Run road leaves nothing for the first tick";
    RecordEvents();
    debugger.RunProgram();
    EXPECT_EQ(Tick(), 15);
    ASSERT_GT(board.PendingEvents(), 0u) << "events wait while the link stays open";

    EXPECT_TRUE(debugger.ResetTarget());
    EXPECT_FALSE(window.monitorRunning);
    EXPECT_EQ(board.State(), BoardState::Halted);
    EXPECT_EQ(board.PendingEvents(), 0u);
    EXPECT_EQ(Tick(), 0) << "nothing left from before the reset";
}

TEST_F(HostRoadStartupTest, QuickBlocksPutTheImageIntoRomUpToAFullRom) {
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
        SimulatedBoard freshBoard;
        SimulatedBoardBackend freshBackend{freshBoard};
        TargetLink freshLink{freshBackend};
        DebuggerParts parts;
        Debugger fresh{freshLink, parts.assembler, parts.dialogs, parts.clock};
        parts.Assemble(c.lines);
        ASSERT_EQ(parts.program->LocationCounter, c.locationCounter);
        EXPECT_TRUE(fresh.ResetTarget());
        EXPECT_TRUE(fresh.DownloadCode(parts.program)) << c.lines.front();
        EXPECT_TRUE(parts.dialogs.shown.empty()) << c.lines.front();
        for (std::int32_t a = 0; a <= c.locationCounter && a < 2048; ++a)
            ASSERT_EQ(freshBoard.Memory().Rom(static_cast<std::uint16_t>(a)),
                      parts.program->CodeImage[static_cast<std::size_t>(a)])
                << c.lines.front() << " " << a;
    }
}

// An image that fills the ROM ends one cell past it; the byte-wise path writes and reads that
// cell back as the quick path does.
TEST_F(HostRoadStartupTest, TheByteWisePathAcceptsTheEmptyCellPastAFullRom) {
    Assemble({"org 2046", "jmp here", "here:", "END"});
    ASSERT_EQ(program->LocationCounter, 2048);
    ASSERT_TRUE(debugger.ResetTarget());
    board.CorruptQuickBlock(0);
    EXPECT_TRUE(debugger.DownloadCode(program));
    ASSERT_EQ(dialogs.Texts(),
              (std::vector<std::string>{"quick communikations error 0000:00 <> FF"}));
    ExpectRomHoldsImage();
    EXPECT_EQ(recorder.WithCode(CmdWriteRom).size(), 2049u);
}

TEST_F(HostRoadStartupTest, ALostByteWriteReplyNamesTheAddress) {
    Assemble({"ret", "mov B1, 2", "END"});
    ASSERT_TRUE(debugger.ResetTarget());
    board.LoseReplies(2); // the first quick block's reply, then the first byte's write reply
    EXPECT_FALSE(debugger.DownloadCode(program));
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"quick communikations error 0000:39 <> 00",
                                                         "USBcommunikations error 0000:39 <> 00"}));
    EXPECT_EQ(board.Memory().Rom(0), 0x39) << "the write went in; only its reply was lost";
    EXPECT_EQ(board.Memory().Rom(1), 0x00) << "nothing after the failing address";
}

TEST_F(HostRoadStartupTest, ASlowQuickReplyIsDroppedWithTheClosedLinkAndTheBytesFollow) {
    Assemble({"ret", "mov B1, 2", "END"});
    ASSERT_TRUE(debugger.ResetTarget());
    board.DelayReplies(1);
    EXPECT_TRUE(debugger.DownloadCode(program));
    EXPECT_EQ(dialogs.Texts(),
              (std::vector<std::string>{"quick communikations error 0000:39 <> 00"}));
    ExpectRomHoldsImage();
    EXPECT_EQ(board.PendingReplies(), 0u) << "the late reply did not linger for a later read";
    EXPECT_TRUE(debugger.PrepareStart());
}

TEST_F(HostRoadStartupTest, ALostStackPointerReplyFailsTheStartPreparation) {
    EXPECT_TRUE(debugger.PrepareStart());
    board.LoseReplies(3); // the replies of PC high, PC low and the stack pointer
    EXPECT_FALSE(debugger.PrepareStart());
    EXPECT_TRUE(debugger.PrepareStart());
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
} // namespace voklink::testing
