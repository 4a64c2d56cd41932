// The reset, both download paths and the start preparation, on the simulated board and on a
// scripted one that answers exactly as told.
#include "DebuggerFixture.h"

#include "link/Protocol.h"

namespace voklink::testing {
namespace {

using DownloadOnBoardTest = SimulatedBoardTest;
using DownloadScriptedTest = ScriptedBoardTest;

// The whole Run road in order: ResetTarget, then DownloadCode, then PrepareStart. RAM 0x44 and
// 0x41 are given nonzero values first, so the later checks show that the start preparation clears
// them.
TEST_F(DownloadOnBoardTest, TheRunRoadLeavesAHaltedBoardAtAddressZeroWithTheImageInRom) {
    Assemble({"DEFINE count B5", "start: inc count", "debug count", "jmp start", "END"});
    board.Memory().SetRam(0x44, 0x5A);
    board.Memory().SetRam(0x41, 0x33);
    window.dt = "old listing";

    // The reset appends its progress to the listing already shown. Zero stale reports gives "old
    // listing" + " reset 0 ->". It also stops the window's monitor once, and the clock records its
    // three pauses in order.
    ASSERT_TRUE(debugger.ResetTarget());
    EXPECT_EQ(window.dt, "old listing reset 0 ->");
    EXPECT_EQ(window.monitorStops, 1);
    EXPECT_EQ(clock.pauses, (std::vector<int>{100, 100, 50}));
    ASSERT_TRUE(debugger.DownloadCode(program));
    // A download replaces the listing with "write ROM" plus CR LF. Because every quick block was
    // confirmed, no CmdWriteRom or CmdReadRom is sent, which the last two checks confirm.
    EXPECT_EQ(window.dt, "write ROM\r\n") << "every block confirmed: no byte-wise write";
    ASSERT_TRUE(debugger.PrepareStart());

    EXPECT_TRUE(dialogs.shown.empty());
    // inc B5 = 1D 05; debug B5 = 50 05; jmp 0 = 2C 00 00 (as the assembler encodes them)
    for (std::uint16_t a = 0; a <= 7; ++a)
        EXPECT_EQ(board.Memory().Rom(a), program->CodeImage[a]) << a;
    // PrepareStart leaves PC at 0, the stack pointer at 0xE0 and RAM 0x44 cleared, overwriting the
    // 0x5A set above.
    EXPECT_EQ(board.Memory().ProgramCounter(), 0);
    EXPECT_EQ(board.Memory().StackPointer(), 0xE0);
    EXPECT_EQ(board.Memory().Ram(0x44), 0);
    EXPECT_EQ(board.State(), BoardState::Halted);
    EXPECT_TRUE(recorder.WithCode(CmdWriteRom).empty());
    EXPECT_TRUE(recorder.WithCode(CmdReadRom).empty());
}

TEST_F(DownloadOnBoardTest, TheResetSendsStepThenResetAndCountsReportsBeforeTheReadyOne) {
    struct Case {
        int staleReports;
        bool ready;
        const char* progress;
    };
    // Up to 33 stale reports are counted and the ready reply is still found. At 34 the reset gives
    // up, and 40 reports still show 34, so the count stops there.
    const Case cases[] = {
        {0, true, " reset 0 ->"},    {3, true, " reset 3 ->"},    {33, true, " reset 33 ->"},
        {34, false, " reset 34 ->"}, {40, false, " reset 34 ->"},
    };
    // Each case builds its own board, link and debugger, so stale reports and recorded commands
    // from one case cannot reach the next.
    for (const Case& c : cases) {
        SimulatedBoard freshBoard;
        SimulatedBoardBackend freshBackend{freshBoard};
        CommandRecorder freshRecorder{freshBackend};
        TargetLink freshLink{freshRecorder};
        DebuggerParts parts;
        Debugger fresh{freshLink, parts.assembler, parts.dialogs, parts.clock};
        fresh.AttachWindow(&parts.window);
        freshBoard.InjectGarbageReports(c.staleReports);

        EXPECT_EQ(fresh.ResetTarget(), c.ready) << c.staleReports;
        EXPECT_EQ(parts.window.dt, c.progress) << c.staleReports;
        EXPECT_TRUE(parts.dialogs.shown.empty()) << "34 reports without a ready one: no message";
        // The step goes out before the reset in every case, including the failing ones.
        EXPECT_EQ(freshRecorder.Codes(), (std::vector<std::uint8_t>{CmdStep, CmdReset}));
    }
}

// With the board unplugged, nothing is sent. The reset still writes its progress and then shows
// the titled check-target message.
TEST_F(DownloadOnBoardTest, TheResetWithNoBoardAsksToCheckTheTarget) {
    board.Unplug();
    EXPECT_FALSE(debugger.ResetTarget());
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"check target, check connection"}));
    EXPECT_EQ(dialogs.shown[0].title, "Voklink");
    EXPECT_EQ(window.dt, " reset 0 ->");
    EXPECT_TRUE(recorder.commands.empty()) << "no board, nothing sent";
}

// Once detached, the window keeps its empty text and its monitor is never stopped, yet the reset
// still succeeds.
TEST_F(DownloadOnBoardTest, WithoutAWindowTheProgressTextIsDroppedAndTheResetStillWorks) {
    debugger.DetachWindow(&window);
    EXPECT_TRUE(debugger.ResetTarget());
    EXPECT_EQ(window.dt, "");
    EXPECT_EQ(window.monitorStops, 0);
}

// A time-out arrives before any ready code, so the reset fails with the check-target message. This
// differs from running out of reports at 34, which fails silently.
TEST_F(DownloadScriptedTest, ReportsThatEndBeforeTheReadyOneAskToCheckTheTarget) {
    Answer({0x55}); // dropped before the reset
    Answer({0x40});
    Answer({0x41});
    TimeOut();
    EXPECT_FALSE(debugger.ResetTarget());
    EXPECT_EQ(window.dt, " reset 1 ->");
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"check target, check connection"}));
}

TEST_F(DownloadScriptedTest, BothReadyCodesAreAccepted) {
    // Each pass clears the listing and the answers, so the second code is tested on its own.
    for (const std::uint8_t code : {std::uint8_t{0x81}, std::uint8_t{0x82}}) {
        window.dt.clear();
        backend.answers.clear();
        TimeOut(); // the report dropped before the reset
        Answer({code});
        EXPECT_TRUE(debugger.ResetTarget()) << int{code};
        EXPECT_EQ(window.dt, " reset 0 ->");
    }
}

// The quick blocks a download sends, as (address, check byte) pairs, for an image whose
// LocationCounter is 0 or 5.
TEST_F(DownloadScriptedTest, QuickBlocksCoverTheAddressesUpToTheLocationCounter) {
    struct Case {
        std::int32_t locationCounter;
        std::vector<std::uint16_t> blocks;
    };
    // Blocks start at every multiple of 4 up to and including LocationCounter: 0 gives block 0, 5
    // gives 0 and 4, and 8 gives 0, 4 and 8.
    const Case cases[] = {{0, {0}}, {5, {0, 4}}, {8, {0, 4, 8}}};
    for (const Case& c : cases) {
        backend.written.clear();
        std::vector<std::uint8_t> bytes;
        for (int a = 0; a <= 12; ++a)
            bytes.push_back(static_cast<std::uint8_t>(0x10 + a));
        for (std::uint16_t block : c.blocks) {
            // The expected check byte is the block's first four image bytes XORed with its
            // address. For block 0 that is 0x10^0x11^0x12^0x13^0 = 0x00; for block 4 it is
            // 0x14^0x15^0x16^0x17^4 = 0x04.
            const int check =
                (0x10 + block) ^ (0x11 + block) ^ (0x12 + block) ^ (0x13 + block) ^ block;
            Answer({static_cast<std::uint8_t>(check)});
        }
        EXPECT_TRUE(debugger.DownloadCode(ImageProgram(bytes, c.locationCounter)))
            << c.locationCounter;
        const auto commands = Commands();
        ASSERT_EQ(commands.size(), c.blocks.size()) << c.locationCounter;
        for (std::size_t i = 0; i < c.blocks.size(); ++i) {
            const std::uint8_t a = static_cast<std::uint8_t>(c.blocks[i]);
            EXPECT_EQ(commands[i], (Command{CmdWriteRomQuick, a, 0, std::uint8_t(0x10 + a),
                                            std::uint8_t(0x11 + a), std::uint8_t(0x12 + a),
                                            std::uint8_t(0x13 + a), std::uint8_t(0x14 + a)}));
        }
    }
}

// An unconfirmed block 0 produces the quick message, which names the address, the image byte there
// (1D) and the reply (99). The image is then rewritten byte by byte from address 0, each write
// followed by a read-back, and the download still succeeds.
TEST_F(DownloadScriptedTest, AnUnconfirmedBlockFallsBackToByteWiseWritesFromAddressZero) {
    Answer({0x99}); // check byte of block 0 would be 0x1D ^ 0x05 = 0x18
    Answer({0x1D}); // write echo
    Answer({0x1D}); // read-back
    Answer({0x05});
    Answer({0x05});

    EXPECT_TRUE(debugger.DownloadCode(ImageProgram({0x1D, 0x05}, 1)));
    EXPECT_EQ(dialogs.Texts(),
              (std::vector<std::string>{"quick communikations error 0000:1D <> 99"}));
    EXPECT_EQ(window.dt, "write ROM\r\n");
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[1], (Command{CmdWriteRom, 0, 0, 0x1D}));
    EXPECT_EQ(commands[2], (Command{CmdReadRom, 0, 0}));
    EXPECT_EQ(commands[3], (Command{CmdWriteRom, 1, 0, 0x05}));
    EXPECT_EQ(commands[4], (Command{CmdReadRom, 1, 0}));
}

TEST_F(DownloadScriptedTest, ByteWiseFailuresNameTheAddressTheImageByteAndTheReply) {
    struct Case {
        const char* name;
        std::vector<int> replies; // after the unconfirmed quick block; -1 = nothing arrives
        const char* message;
    };
    // The replies pair up as write echo and read-back for addresses 0, 1 and 2. A bad echo at
    // address 2 gives the USB message. A read-back of 01 where 7E was written gives the ROM
    // message. Either way the download returns false.
    const Case cases[] = {
        {"wrong echo", {0x00, 0x00, 0x7E, 0x7E, 0x45}, "USBcommunikations error 0002:44 <> 45"},
        // A write whose reply never came leaves reply byte 1 at 0, which passes for image
        // byte 0; the missing read-back names the address.
        {"no board", {-1, -1}, "USBcommunikations error 0000:00 <> 00"},
        {"read-back differs", {0x00, 0x00, 0x7E, 0x01}, "ROM write error 0001:7E <> 01"},
    };
    for (const Case& c : cases) {
        backend.answers.clear();
        dialogs.shown.clear();
        // The image's byte 0 is 0x00, so every case first shows "0000:00 <> FF".
        Answer({0xFF}); // block 0 not confirmed
        for (const int reply : c.replies) {
            if (reply < 0)
                TimeOut();
            else
                Answer({static_cast<std::uint8_t>(reply)});
        }
        EXPECT_FALSE(debugger.DownloadCode(ImageProgram({0x00, 0x7E, 0x44}, 2))) << c.name;
        EXPECT_EQ(dialogs.Texts(),
                  (std::vector<std::string>{"quick communikations error 0000:00 <> FF", c.message}))
            << c.name;
    }
}

// The board cannot keep a code byte past its ROM, so it does not confirm the quick block that
// carries one (its check byte covers the bytes it kept, 0 past the ROM); the byte-wise path
// then writes the image again and the read-back names the lost byte.
TEST_F(DownloadOnBoardTest, ACodeBytePastTheRomFailsItsReadBack) {
    // org 2047 puts db's second byte at 2048, one cell past the board's ROM.
    Assemble({"start: inc B1", "ORG 2047", "db 0x11, 0x22", "END"});
    // Address 2048 lies past the ROM, so the byte-wise path sends writes for addresses 0 through
    // 2048, which is 2049 writes. Cells already written keep their bytes.
    EXPECT_FALSE(debugger.DownloadCode(program));
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"quick communikations error 0800:22 <> 08",
                                                         "ROM write error 0800:22 <> 00"}));
    EXPECT_EQ(recorder.WithCode(CmdWriteRom).size(), 2049u) << "from address 0 on";
    EXPECT_EQ(board.Memory().Rom(0), 0x40) << "what went before the failure stays";
    EXPECT_EQ(board.Memory().Rom(2047), 0x11);
}

TEST_F(DownloadOnBoardTest, ALateOrgSendsZerosPastTheImageAndReadsNoCellBeyondIt) {
    Assemble({"mov B1, 7", "ORG 0x0A00", "END"});
    ASSERT_EQ(program->LocationCounter, 0x0A00);
    ASSERT_EQ(program->CodeImage[AssemblyResult::kImageCells - 1], 0); // the spare cell
    ASSERT_TRUE(debugger.DownloadCode(program));
    const auto blocks = recorder.WithCode(CmdWriteRomQuick);
    // 0x0A00 / 4 + 1 = 641 blocks, the last at 0x0A00. Cells past the assembled code are sent as
    // zeros; block 513, for example, sits at 0x0804.
    ASSERT_EQ(blocks.size(), 0x0A00u / 4 + 1);
    EXPECT_EQ(blocks.back(), (Command{CmdWriteRomQuick, 0x00, 0x0A, 0, 0, 0, 0, 0}));
    EXPECT_EQ(blocks[0x0804 / 4], (Command{CmdWriteRomQuick, 0x04, 0x08, 0, 0, 0, 0, 0}));
}

TEST_F(DownloadScriptedTest, TheStartPreparationChecksOnlyTheStackPointer) {
    struct Case {
        std::uint8_t stackReply;
        bool result;
        std::size_t writes;
    };
    // PrepareStart writes RAM 0x40 and 0x41 to zero and 0x42 to 0xE0. Only the third reply is
    // compared against 0xE0. If it differs, the function returns false before writing 0x44,
    // leaving three commands instead of four.
    for (const Case& c : {Case{0xE0, true, 4}, Case{0xDF, false, 3}}) {
        backend.written.clear();
        backend.answers.clear();
        Answer({0x99}); // not examined
        Answer({0x98});
        Answer({c.stackReply});
        Answer({0x97});
        EXPECT_EQ(debugger.PrepareStart(), c.result);
        const auto commands = Commands();
        ASSERT_EQ(commands.size(), c.writes);
        EXPECT_EQ(commands[0], (Command{CmdWriteRam, 0x40, 0, 0}));
        EXPECT_EQ(commands[1], (Command{CmdWriteRam, 0x41, 0, 0}));
        EXPECT_EQ(commands[2], (Command{CmdWriteRam, 0x42, 0, 0xE0}));
        if (c.writes == 4) {
            EXPECT_EQ(commands[3], (Command{CmdWriteRam, 0x44, 0, 0}));
        }
    }
    // A failed preparation shows no dialog of its own.
    EXPECT_TRUE(dialogs.shown.empty()) << "the caller reports a failed start";
}

} // namespace
} // namespace voklink::testing
