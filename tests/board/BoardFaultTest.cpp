// The faults the simulated board injects, and how the link and the debugger's sequences meet
// them.
#include "BoardHarness.h"

namespace voklink::testing {
namespace {

class BoardFaultTest : public ::testing::Test {
  protected:
    BoardHarness harness;
    SimulatedBoard& board = harness.board;
    TargetLink& link = harness.link;
};

TEST_F(BoardFaultTest, ALostReplyLeavesZerosAndTheLinkRecovers) {
    // The lost reply leaves the buffer all zeros and closes the device; the next command reopens
    // it and gets 0xE0.
    board.LoseReplies();
    link.SendCommand(CmdReadRam, 0x42);
    link.ReadReply();
    EXPECT_EQ(ReplyBytes(link), BoardReport{});
    EXPECT_FALSE(link.DeviceFound());

    link.SendCommand(CmdReadRam, 0x42);
    link.ReadReply();
    EXPECT_EQ(link.ReplyBuffer()[1], 0xE0);
}

TEST_F(BoardFaultTest, AWrongCheckByteFailsThatBlockOnceAndStoresNothing) {
    harness.Assemble(SourceFromLines({"mov B1, 1", "mov B2, 2", "mov B3, 3", "END"}));
    harness.debugger.KeepProgram(harness.program); // the quick blocks send the kept program
    // The block starting at ROM address 4 is corrupted. The bytes below it are stored, that block
    // stores nothing, and the second download succeeds because the fault strikes only once.
    board.CorruptQuickBlock(4);
    EXPECT_FALSE(harness.debugger.QuickDownload());
    EXPECT_EQ(board.Memory().Rom(0), 0x00);
    EXPECT_EQ(board.Memory().Rom(1), 0x01) << "the block before went in";
    EXPECT_EQ(board.Memory().Rom(4), 0x00) << "the corrupt block did not";

    EXPECT_TRUE(harness.debugger.QuickDownload()) << "the fault hits one block once";
    EXPECT_EQ(board.Memory().Rom(4), 0x02);
}

TEST_F(BoardFaultTest, TheByteWiseFallbackWritesAroundACorruptBlock) {
    harness.Assemble(SourceFromLines({"mov W1, 0x1234", "break", "END"}));
    board.CorruptQuickBlock(0);
    // The dialog records the mismatch, and the byte-wise fallback still writes every byte up to
    // LocationCounter.
    EXPECT_TRUE(harness.debugger.DownloadCode(harness.program));
    // mov W1, 0x1234 is 20 01 12 34: check byte 07, inverted F8.
    EXPECT_EQ(harness.dialogs.Texts(),
              (std::vector<std::string>{"quick communikations error 0000:20 <> F8"}));
    const auto& image = harness.program->CodeImage;
    for (int a = 0; a <= harness.program->LocationCounter; ++a)
        EXPECT_EQ(board.Memory().Rom(static_cast<std::uint16_t>(a)), image[a]) << a;
}

TEST_F(BoardFaultTest, ASlowReplyTimesOutAndIsDroppedWithTheClosedDevice) {
    // The delayed reply misses the link's time-out, and the link closes the device.
    board.DelayReplies();
    link.SendCommand(CmdReadRam, 0x42);
    link.ReadReply();
    EXPECT_EQ(link.ReplyBuffer()[1], 0) << "past the time-out";
    EXPECT_FALSE(link.DeviceFound());

    link.SendCommand(CmdReadRam, 0x43);
    link.ReadReply();
    // The late reply for 0x42 went with the close, so no reply is left pending.
    EXPECT_EQ(link.ReplyBuffer()[1], 0x00) << "the answer for 0x43, not the late one for 0x42";
    EXPECT_EQ(board.PendingReplies(), 0u);
}

TEST_F(BoardFaultTest, ASlowReplyArrivesForTheNextReadOnAnOpenDevice) {
    board.DelayReplies();
    auto device = harness.backend.Open(SimulatedBoardBackend::kDevicePath);
    ASSERT_NE(device, nullptr);
    const std::uint8_t command[9] = {0, CmdReadRam, 0x42};
    ASSERT_TRUE(device->Write(command));
    // Opened directly, the device keeps the late reply for the next read. That read reports 9
    // bytes even into a 64-byte buffer.
    std::uint8_t buffer[64] = {};
    EXPECT_EQ(device->Read(buffer, 1000).status, HidReadStatus::TimedOut);
    const HidReadResult late = device->Read(buffer, 1000);
    EXPECT_EQ(late.status, HidReadStatus::Data);
    EXPECT_EQ(late.length, 9u);
    EXPECT_EQ(buffer[1], 0xE0);
}

// Each garbage report is 0x55 followed by seven 0xAA bytes, and all of them come before the ready
// reply.
TEST_F(BoardFaultTest, GarbageReportsComeBeforeTheReadyReply) {
    board.InjectGarbageReports(3);
    link.SendCommand(CmdReset);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(link.PollReply());
        EXPECT_EQ(ReplyBytes(link), (BoardReport{0x55, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
    }
    ASSERT_TRUE(link.PollReply());
    EXPECT_EQ(link.ReplyBuffer()[1], 0x81);
}

TEST_F(BoardFaultTest, TheDebuggersResetSurvivesGarbage) {
    // ResetTarget must read past ten garbage reports to reach the ready reply.
    board.InjectGarbageReports(10);
    EXPECT_TRUE(harness.debugger.ResetTarget());
}

TEST_F(BoardFaultTest, AnUnpluggedBoardIsAbsentAndItsOpenDeviceFails) {
    board.LoadRom(std::vector<std::uint8_t>{0x39});
    board.Memory().SetRam(0xA0, 0x12);
    auto device = harness.backend.Open(SimulatedBoardBackend::kDevicePath);
    ASSERT_NE(device, nullptr);

    // Unplugged, the board cannot be enumerated or opened, and a device that was already open
    // fails both writes and reads.
    board.Unplug();
    EXPECT_EQ(board.State(), BoardState::Unplugged);
    EXPECT_TRUE(harness.backend.EnumerateInterfaces().empty());
    EXPECT_EQ(harness.backend.Open(SimulatedBoardBackend::kDevicePath), nullptr);
    const std::uint8_t command[9] = {0, CmdReadRam, 0x42};
    EXPECT_FALSE(device->Write(command));
    std::uint8_t buffer[9] = {};
    EXPECT_EQ(device->Read(buffer, 100).status, HidReadStatus::Error);

    link.SendCommand(CmdReadRam, 0x42);
    link.ReadReply();
    EXPECT_FALSE(link.DeviceFound());
    EXPECT_EQ(ReplyBytes(link), BoardReport{});
    // The link gets zeros and marks the device as lost, and ResetTarget fails.
    EXPECT_FALSE(harness.debugger.ResetTarget());
}

TEST_F(BoardFaultTest, PluggedInAgainTheBoardIsFoundWithItsRomAndFreshRam) {
    board.LoadRom(std::vector<std::uint8_t>{0x39});
    board.Memory().SetRam(0xA0, 0x12);
    // The board is running when it is unplugged.
    link.SendCommand(CmdRun);
    link.ReadReply();
    board.Unplug();
    link.PollReply();

    // After replugging, the board is halted, its ROM is kept (0x39 at 0) and its RAM is cleared
    // (0xA0 reads 0).
    board.PlugIn();
    EXPECT_EQ(board.State(), BoardState::Halted);
    EXPECT_TRUE(harness.debugger.ResetTarget());
    EXPECT_TRUE(link.DeviceFound());
    link.SendCommand(CmdReadRom, 0, 0);
    ASSERT_TRUE(link.PollReply());
    EXPECT_EQ(link.ReplyBuffer()[1], 0x39);
    link.SendCommand(CmdReadRam, 0xA0);
    link.ReadReply();
    EXPECT_EQ(link.ReplyBuffer()[1], 0x00);
}

TEST_F(BoardFaultTest, AnUnreadBacklogKeepsTheNewestEvents) {
    // Each stop queues a full dump. Two stops more than the capacity holds overfill the queue, yet
    // its size stays at the capacity.
    for (std::size_t i = 0; i < EventQueue::kCapacity / kDumpEventCount + 2; ++i)
        link.SendCommand(CmdStop);
    EXPECT_EQ(board.PendingEvents(), EventQueue::kCapacity);
}

TEST(EventQueueTest, AFullQueueDropsItsOldestEvents) {
    EventQueue queue;
    // Event i carries i in bytes 2 and 3, so which ones survive can be read off.
    for (int i = 0; i < 4098; ++i)
        queue.Push(MakeEvent(0x01, static_cast<std::uint8_t>(i & 0xFF),
                             static_cast<std::uint8_t>(i >> 8)));
    EXPECT_EQ(queue.Size(), 4096u);
    EXPECT_EQ(queue.Dropped(), 2u);
    const auto first = queue.Pop();
    ASSERT_TRUE(first.has_value());
    // Index 1 holds the low byte of i and index 2 the high byte.
    EXPECT_EQ((*first)[1], 2) << "events 0 and 1 were dropped";
    EXPECT_EQ((*first)[2], 0);
    std::optional<BoardReport> last;
    while (const auto event = queue.Pop())
        last = event;
    ASSERT_TRUE(last.has_value());
    // 4097 is 0x1001: low byte 0x01, high byte 0x10.
    EXPECT_EQ((*last)[1], 0x01) << "event 4097 is the newest";
    EXPECT_EQ((*last)[2], 0x10);
}

} // namespace
} // namespace voklink::testing
