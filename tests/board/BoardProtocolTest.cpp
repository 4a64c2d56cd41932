// The simulated board's answer to each command code, through the link.
#include "BoardHarness.h"

namespace voklink::testing {
namespace {

// Each test gets a fresh harness, so board, link and debugger all start from the state a newly
// built simulated board has.
class BoardProtocolTest : public ::testing::Test {
  protected:
    BoardHarness harness;
    // These references bind to members of harness, which works only because harness is declared
    // first and members are initialized in declaration order.
    TargetLink& link = harness.link;
    SimulatedBoard& board = harness.board;

    // Sends one eight-byte command, waits for its reply and returns reply byte 1, the first byte
    // after the report ID at index 0; arguments left out go out as 0.
    std::uint8_t Exchange(std::uint8_t b1, std::uint8_t b2 = 0, std::uint8_t b3 = 0,
                          std::uint8_t b4 = 0, std::uint8_t b5 = 0, std::uint8_t b6 = 0,
                          std::uint8_t b7 = 0, std::uint8_t b8 = 0) {
        link.SendCommand(b1, b2, b3, b4, b5, b6, b7, b8);
        link.ReadReply();
        return link.ReplyBuffer()[1];
    }
};

TEST_F(BoardProtocolTest, IsFoundAsTheBoardByVendorAndProduct) {
    const auto interfaces = harness.backend.EnumerateInterfaces();
    ASSERT_EQ(interfaces.size(), 1u);
    EXPECT_EQ(interfaces[0].vendorId, 0x0461);
    EXPECT_EQ(interfaces[0].productId, 0x0065);
    EXPECT_EQ(harness.backend.Open("some other path"), nullptr);

    // Sending is what makes the link look for and open the device, so DeviceFound is checked only
    // after it.
    link.SendCommand(CmdReadRam, 0x42);
    EXPECT_TRUE(link.DeviceFound());
    EXPECT_TRUE(link.PollReply());
    EXPECT_EQ(link.ReplyBuffer()[0], 0) << "report ID";
}

TEST_F(BoardProtocolTest, ResetAnswersReadyAndClearsTheState) {
    board.Memory().SetRam(0xA3, 0x77);
    board.Memory().SetRam(0x42, 0x10);
    board.LoadRom(std::vector<std::uint8_t>{0x12, 0x34});
    // Running the board first shows that a reset also brings a running board back to Halted.
    link.SendCommand(CmdRun);
    link.ReadReply();

    // Reset answers 0x81, clears RAM and sets the stack pointer to 0xE0, while the ROM loaded
    // above keeps its bytes.
    link.SendCommand(CmdReset);
    ASSERT_TRUE(link.PollReply());
    EXPECT_EQ(link.ReplyBuffer()[1], 0x81);
    EXPECT_EQ(board.State(), BoardState::Halted);
    EXPECT_EQ(board.Memory().Ram(0xA3), 0);
    EXPECT_EQ(board.Memory().StackPointer(), 0xE0);
    EXPECT_EQ(board.Memory().Rom(1), 0x34) << "ROM survives a reset";
}

TEST_F(BoardProtocolTest, TheDebuggersResetExecutesNothing) {
    board.LoadRom(std::vector<std::uint8_t>{0xA0, 0x05}); // high 5
    EXPECT_TRUE(harness.debugger.ResetTarget()) << "its step before the reset runs nothing";
    // Port 5 still low, PC still 0 and no queued events show that no instruction ran, not even the
    // one at address 0.
    EXPECT_FALSE(board.Ports().Level(5));
    EXPECT_EQ(board.Memory().ProgramCounter(), 0);
    EXPECT_EQ(board.PendingEvents(), 0u);
}

TEST_F(BoardProtocolTest, RamWritesAnswerTheStoredByteAndReadsAnswerTheByte) {
    // The ends 0x00 and 0xFF are included, and address ^ 0x5A gives each address its own byte,
    // e.g. 0x42 gives 0x18. The filler bytes repeat the address, so an echo of them would not pass
    // for the stored value.
    for (const std::uint8_t address : {0x00, 0x40, 0x42, 0xA0, 0xE7, 0xFF}) {
        const auto value = static_cast<std::uint8_t>(address ^ 0x5A);
        EXPECT_EQ(Exchange(CmdWriteRam, address, 0, value, address, address, address, address),
                  value);
        EXPECT_EQ(board.Memory().Ram(address), value);
        EXPECT_EQ(Exchange(CmdReadRam, address, 0, address, address, address, address, address),
                  value);
    }
}

TEST_F(BoardProtocolTest, RomWritesEchoAndReadsAnswerTheByte) {
    // ROM addresses go low byte first, so 0x34, 0x02 is 0x0234, and the reply echoes the value
    // written.
    EXPECT_EQ(Exchange(CmdWriteRom, 0x34, 0x02, 0x9C), 0x9C);
    EXPECT_EQ(board.Memory().Rom(0x0234), 0x9C);
    link.SendCommand(CmdReadRom, 0x34, 0x02);
    ASSERT_TRUE(link.PollReply());
    EXPECT_EQ(link.ReplyBuffer()[1], 0x9C);

    EXPECT_EQ(Exchange(CmdWriteRom, 0xFF, 0x07, 0x11), 0x11) << "last ROM cell";
}

TEST_F(BoardProtocolTest, RomPastItsEndEchoesWritesStoresNothingAndReadsEmpty) {
    // 0x0800 is the first address past the ROM: the write is still echoed, and reads there and at
    // 0xFFFF answer kAbsentRomByte.
    EXPECT_EQ(Exchange(CmdWriteRom, 0x00, 0x08, 0x12), 0x12);
    link.SendCommand(CmdReadRom, 0x00, 0x08);
    ASSERT_TRUE(link.PollReply());
    EXPECT_EQ(link.ReplyBuffer()[1], kAbsentRomByte);
    link.SendCommand(CmdReadRom, 0xFF, 0xFF);
    ASSERT_TRUE(link.PollReply());
    EXPECT_EQ(link.ReplyBuffer()[1], kAbsentRomByte);
    EXPECT_EQ(board.Memory().Rom(0), 0) << "no wrap-around into the image";
}

TEST_F(BoardProtocolTest, QuickWriteStoresFourBytesAndAnswersTheCheckByte) {
    // The reply is the XOR of the two address bytes and the four data bytes: 0x10 ^ 0x00 ^ 0x01 ^
    // 0x02 ^ 0x03 ^ 0x04 = 0x14. The fifth byte, 0x05, is neither counted nor stored.
    EXPECT_EQ(Exchange(CmdWriteRomQuick, 0x10, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05), 0x14);
    EXPECT_EQ(board.Memory().Rom(0x10), 0x01);
    EXPECT_EQ(board.Memory().Rom(0x13), 0x04);
    EXPECT_EQ(board.Memory().Rom(0x14), 0x00) << "the fifth byte is not written";

    // The fifth byte 0x77 is again left out of the expected value, and the zero data byte drops
    // out of the XOR.
    EXPECT_EQ(Exchange(CmdWriteRomQuick, 0x04, 0x03, 0xFF, 0x00, 0x80, 0x01, 0x77),
              0x04 ^ 0x03 ^ 0xFF ^ 0x80 ^ 0x01);
}

// The check byte covers the bytes the board kept, and a byte past the ROM is kept as 0: a
// block that carries anything else there is not confirmed.
TEST_F(BoardProtocolTest, QuickWritePastTheEndOfRomIsConfirmedOnlyForEmptyCells) {
    struct Case {
        std::uint8_t low, high;
        std::array<std::uint8_t, 4> bytes;
        std::uint8_t reply;
    };
    // From 0x07FE only A1 and A2 fit, so the reply is FE ^ 07 ^ A1 ^ A2 = 0xFA whatever follows,
    // while an XOR over all of A1 A2 A3 A4 gives 0xFD. From 0xFFFC on nothing fits, and the reply
    // is only low ^ high, e.g. FC ^ FF = 0x03.
    const Case cases[] = {
        {0xFE, 0x07, {0xA1, 0xA2, 0x00, 0x00}, 0xFA}, // confirmed: FE^07^A1^A2
        {0xFE, 0x07, {0xA1, 0xA2, 0xA3, 0xA4}, 0xFA}, // not: FD would confirm it
        {0x00, 0x08, {0x00, 0x00, 0x00, 0x00}, 0x08}, // confirmed
        {0x00, 0x08, {0x22, 0x00, 0x00, 0x00}, 0x08}, // not: 2A would confirm it
        {0xFC, 0xFF, {0xA1, 0xA2, 0xA3, 0xA4}, 0x03}, // nothing kept, nothing wraps to 0
        {0xFD, 0xFF, {0xA1, 0xA2, 0xA3, 0xA4}, 0x02}, // nothing kept
        {0xFE, 0xFF, {0xA1, 0xA2, 0xA3, 0xA4}, 0x01}, // nothing kept
        {0xFF, 0xFF, {0xA1, 0xA2, 0xA3, 0xA4}, 0x00}, // nothing kept
    };
    for (const Case& c : cases) {
        // The fifth byte, 0xA5, is in no check byte above; the message shows the address and the
        // third data byte so a failing case can be told apart.
        EXPECT_EQ(Exchange(CmdWriteRomQuick, c.low, c.high, c.bytes[0], c.bytes[1], c.bytes[2],
                           c.bytes[3], 0xA5),
                  c.reply)
            << std::hex << c.high * 256 + c.low << " " << int(c.bytes[2]);
    }
    EXPECT_EQ(board.Memory().Rom(0x7FE), 0xA1) << "what lies inside is kept";
    EXPECT_EQ(board.Memory().Rom(0x7FF), 0xA2);
    for (std::uint16_t address = 0; address < 4; ++address)
        EXPECT_EQ(board.Memory().Rom(address), 0) << "no wrap-around into the image";
}

TEST_F(BoardProtocolTest, LoadingNearTheTopOfTheAddressRangeDoesNotWrapIntoTheImage) {
    // Three bytes from 0xFFFE would reach 0x0000 if the address wrapped at 16 bits, so the start
    // of the ROM has to stay empty.
    board.LoadRom(std::vector<std::uint8_t>{0xB1, 0xB2, 0xB3}, 0xFFFE);
    for (std::uint16_t address = 0; address < 4; ++address)
        EXPECT_EQ(board.Memory().Rom(address), 0) << address;
}

TEST_F(BoardProtocolTest, FetchAnswersEightBytesOfBoardState) {
    // As the expected reply shows, the PC 0x0123 comes first as 01 23, high byte first, then 0xE0,
    // then the carry as 01, then the byte at RAM 0x44, two zero bytes, and the firmware version
    // last.
    board.Memory().SetProgramCounter(0x0123);
    board.Memory().SetCarry(true);
    board.Memory().SetRam(0x44, 0x09);
    link.SendCommand(CmdFetch);
    link.ReadReply();
    const BoardReport reply = ReplyBytes(link);
    EXPECT_EQ(reply, (BoardReport{0x01, 0x23, 0xE0, 0x01, 0x09, 0x00, 0x00,
                                  SimulatedBoard::kFirmwareVersion}));
}

// Run is answered with 0x40, while step and stop change the state without a reply; the stop queues
// a full dump of kDumpEventCount events.
TEST_F(BoardProtocolTest, RunAnswersOnceAndStepAndStopAnswerNothing) {
    EXPECT_EQ(Exchange(CmdRun), 0x40);
    EXPECT_EQ(board.State(), BoardState::Running);

    link.SendCommand(CmdStep);
    EXPECT_FALSE(link.PollReply()) << "a step is not answered";
    EXPECT_EQ(board.State(), BoardState::Stepping);

    link.SendCommand(CmdStop);
    EXPECT_FALSE(link.PollReply()) << "a stop is not answered; its dump waits for a poll";
    EXPECT_EQ(board.State(), BoardState::Halted);
    EXPECT_EQ(board.PendingEvents(), kDumpEventCount);
}

TEST_F(BoardProtocolTest, UnknownCommandCodesGetNoAnswer) {
    // 0x03 and 0xFF match no command, and none of these codes queues a reply, whatever its
    // arguments.
    for (const std::uint8_t code : {0x03, 0x0A, 0x0C, 0x0E, 0x7F, 0xFF}) {
        link.SendCommand(code, 1, 2, 3);
        EXPECT_FALSE(link.PollReply()) << int{code};
    }
}

TEST_F(BoardProtocolTest, PollWithNothingToReportGetsNoReport) {
    link.SendCommand(CmdPoll);
    EXPECT_FALSE(link.PollReply());
}

TEST_F(BoardProtocolTest, EventsWaitForAPollAndRepliesComeFirst) {
    // Two things queue before the poll: the stop's dump events and the read's reply. The reply,
    // the 0xE0 at RAM 0x42 of a fresh board, comes out first, and only then the first dump event,
    // coded EventRamBase.
    link.SendCommand(CmdStop); // queues a dump
    link.SendCommand(CmdReadRam, 0x42);
    link.SendCommand(CmdPoll);
    ASSERT_TRUE(link.PollReply());
    EXPECT_EQ(link.ReplyBuffer()[1], 0xE0) << "the pending reply before the events";
    ASSERT_TRUE(link.PollReply());
    EXPECT_EQ(link.ReplyBuffer()[1], EventRamBase);
}

TEST_F(BoardProtocolTest, StartPreparationIsConfirmed) {
    // The PC and RAM 0x44 are set away from their start values, so PrepareStart can be seen
    // zeroing them and setting the stack pointer to 0xE0.
    board.Memory().SetProgramCounter(0x0456);
    board.Memory().SetRam(0x44, 0xFF);
    EXPECT_TRUE(harness.debugger.PrepareStart());
    EXPECT_EQ(board.Memory().ProgramCounter(), 0);
    EXPECT_EQ(board.Memory().StackPointer(), 0xE0);
    EXPECT_EQ(board.Memory().Ram(0x44), 0);
}

TEST_F(BoardProtocolTest, AssembledProgramDownloadsAndReadsBack) {
    harness.Load({"start: mov W3, 0x1234", "jmp start", "END"});
    const auto& image = harness.program->CodeImage;
    // Each cell from 0 up to and including LocationCounter must read back as the assembled image;
    // the high address byte stays 0 because the program is short.
    for (int address = 0; address <= harness.program->LocationCounter; ++address) {
        link.SendCommand(CmdReadRom, static_cast<std::uint8_t>(address), 0);
        ASSERT_TRUE(link.PollReply());
        EXPECT_EQ(link.ReplyBuffer()[1], image[static_cast<std::size_t>(address)]) << address;
    }
}

TEST_F(BoardProtocolTest, TheDeviceKeepsToTheBuffersItIsGiven) {
    auto device = harness.backend.Open(SimulatedBoardBackend::kDevicePath);
    ASSERT_NE(device, nullptr);
    // A 65-byte report is accepted and its command used. A two-byte report is padded with zeros
    // and so reads RAM 0x00, and a lone report ID carries no command and is refused.
    std::vector<std::uint8_t> longReport(65, 0);
    longReport[1] = CmdReadRam;
    longReport[2] = 0x42;
    ASSERT_TRUE(device->Write(longReport));
    ASSERT_TRUE(device->Write(std::vector<std::uint8_t>{0, CmdReadRam})) << "short: zero-filled";
    EXPECT_FALSE(device->Write(std::vector<std::uint8_t>{0})) << "no command code";

    std::array<std::uint8_t, 6> small{};
    small.fill(0xEE);
    // Reads with timeout 0 hand out replies oldest first. This one, the reply to the long report,
    // is cut to the four bytes of the span, so small[4] keeps its fill.
    const HidReadResult shortRead = device->Read(std::span(small).first(4), 0);
    EXPECT_EQ(shortRead.status, HidReadStatus::Data);
    EXPECT_EQ(shortRead.length, 4u);
    EXPECT_EQ(small[1], 0xE0);
    EXPECT_EQ(small[4], 0xEE) << "nothing written past the buffer";

    std::array<std::uint8_t, 64> large{};
    // The next reply, from the padded report, comes whole: the report ID plus eight bytes, 9 in
    // all.
    const HidReadResult longRead = device->Read(large, 0);
    EXPECT_EQ(longRead.length, 9u);
    EXPECT_EQ(large[1], 0x00) << "RAM 0x00";
}

TEST_F(BoardProtocolTest, ClosingTheDeviceDropsRepliesButKeepsEvents) {
    {
        // The device is closed when it leaves this scope. Its queued reply is dropped, but the
        // stop's dump stays for the harness's own link to collect in one tick.
        auto device = harness.backend.Open(SimulatedBoardBackend::kDevicePath);
        const std::uint8_t stop[9] = {0, CmdStop};
        const std::uint8_t read[9] = {0, CmdReadRam, 0x42};
        device->Write(stop);
        device->Write(read);
        EXPECT_EQ(board.PendingReplies(), 1u);
    }
    EXPECT_EQ(board.PendingReplies(), 0u);
    EXPECT_EQ(board.PendingEvents(), kDumpEventCount);
    EXPECT_EQ(harness.Tick().size(), kDumpEventCount);
}

} // namespace
} // namespace voklink::testing
