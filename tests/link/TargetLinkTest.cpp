// TargetLink against a scripted HID backend: command reports, reply buffer, search order,
// closing after failed reads and searching again.
#include "link/TargetLink.h"

#include "link/ScriptedHidBackend.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace voklink {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ScriptedAnswer;
using testing::ScriptedHidBackend;

// A reply buffer holding nothing: what the link shows after a failed read, or when no board is
// found.
constexpr std::array<std::uint8_t, 9> kAllZero{};

// Copies the reply buffer into a vector so EXPECT_EQ can compare and print it against Bytes
// literals.
Bytes ReplyBytes(const TargetLink& link) {
    return {link.ReplyBuffer().begin(), link.ReplyBuffer().end()};
}

// Each test starts with a backend that lists nothing. The link is declared after the backend, so
// it is destroyed first and can release its device while the backend still exists.
class TargetLinkTest : public ::testing::Test {
  protected:
    ScriptedHidBackend backend;
    TargetLink link{backend};
};

// --- the command report --------------------------------------------------------------------

struct CommandCase {
    const char* name;
    std::uint8_t code;
    std::uint8_t wireCode;
    std::array<std::uint8_t, 7> arguments;
};

// All commands go to one board, found by the first SendCommand and kept. Each report is byte 0 as
// report ID 0, then the wire code, then the seven arguments unchanged.
TEST_F(TargetLinkTest, EveryCommandGoesOutAsOneNineByteReportWithReportIdZero) {
    backend.AddBoard("/dev/hidraw3");
    const CommandCase cases[] = {
        {"CmdStop", CmdStop, 0x00, {}},
        {"CmdRun", CmdRun, 0x01, {}},
        {"CmdStep", CmdStep, 0x02, {}},
        {"CmdWriteRam", CmdWriteRam, 0x04, {0x42, 0x00, 0xE0, 0x42, 0x42, 0x42, 0x42}},
        {"CmdReadRam", CmdReadRam, 0x05, {0xA3, 0x00, 0xA3, 0xA3, 0xA3, 0xA3, 0xA3}},
        {"CmdWriteRom", CmdWriteRom, 0x06, {0x34, 0x07, 0x5A, 0x34, 0x34, 0x34, 0x34}},
        {"CmdReadRom", CmdReadRom, 0x07, {0xFF, 0x07, 0, 0, 0, 0, 0}},
        {"CmdReset", CmdReset, 0x08, {}},
        {"CmdFetch", CmdFetch, 0x09, {}},
        {"CmdPoll", CmdPoll, 0x0B, {}},
        {"CmdWriteRomQuick", CmdWriteRomQuick, 0x0D, {0x10, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05}},
    };
    for (const auto& c : cases) {
        const auto& a = c.arguments;
        link.SendCommand(c.code, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
        ASSERT_FALSE(backend.written.empty()) << c.name;
        const Bytes expected = {0x00, c.wireCode, a[0], a[1], a[2], a[3], a[4], a[5], a[6]};
        EXPECT_EQ(backend.written.back().bytes, expected) << c.name;
        EXPECT_EQ(backend.written.back().path, "/dev/hidraw3") << c.name;
    }
    // Exactly one report per command; finding the board writes nothing of its own.
    EXPECT_EQ(backend.written.size(), std::size(cases));
}

TEST_F(TargetLinkTest, ArgumentsLeftOutAreZero) {
    backend.AddBoard("/dev/hidraw0");
    // Only two arguments are given, so the report is 0, 0x07, 0x20, 0x01 and five zeros.
    link.SendCommand(CmdReadRom, 0x20, 0x01);
    ASSERT_EQ(backend.written.size(), 1u);
    EXPECT_EQ(backend.written[0].bytes, (Bytes{0, 0x07, 0x20, 0x01, 0, 0, 0, 0, 0}));
}

// With a 16-byte output report the nine command bytes are followed by seven zeros, and
// Capabilities reports the device's length rather than nine.
TEST_F(TargetLinkTest, LongerOutputReportIsZeroFilledAfterTheCommand) {
    backend.AddBoard("/dev/hidraw0").outputReportLength = 16;
    link.SendCommand(CmdWriteRomQuick, 1, 2, 3, 4, 5, 6, 7);
    ASSERT_EQ(backend.written.size(), 1u);
    EXPECT_EQ(backend.written[0].bytes, (Bytes{0, 0x0D, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(link.Capabilities().OutputReportByteLength, 16u);
}

// An 8-byte output report cannot hold the nine command bytes, so hidraw0 is passed over.
// openDevices of 1 shows its handle was not kept.
TEST_F(TargetLinkTest, InterfaceWhoseOutputReportCannotHoldACommandIsNotTaken) {
    backend.AddBoard("/dev/hidraw0").outputReportLength = 8;
    backend.AddBoard("/dev/hidraw1");
    link.SendCommand(CmdStop);
    ASSERT_EQ(backend.written.size(), 1u);
    EXPECT_EQ(backend.written[0].path, "/dev/hidraw1");
    EXPECT_EQ(backend.openDevices, 1);
}

// --- the reply buffer ----------------------------------------------------------------------

TEST_F(TargetLinkTest, GoodReadPlacesTheReportInTheReplyBuffer) {
    backend.AddBoard("/dev/hidraw0");
    // The two answers are used in order: PollReply takes the first and ReadReply the second.
    backend.answers = {ScriptedAnswer::Report({0, 0x81, 2, 3, 4, 5, 6, 7, 8}),
                       ScriptedAnswer::Report({0, 0xE0, 0, 0, 0, 0, 0, 0, 0xFF})};
    link.SendCommand(CmdReset);
    EXPECT_TRUE(link.PollReply());
    EXPECT_EQ(ReplyBytes(link), (Bytes{0, 0x81, 2, 3, 4, 5, 6, 7, 8}));
    link.ReadReply();
    EXPECT_EQ(ReplyBytes(link), (Bytes{0, 0xE0, 0, 0, 0, 0, 0, 0, 0xFF}));
    EXPECT_TRUE(link.DeviceFound());
}

// The recorded time-outs show ReadReply waits 1000 ms and PollReply 100 ms.
TEST_F(TargetLinkTest, ReadersWaitTheirOwnTimes) {
    backend.AddBoard("/dev/hidraw0");
    link.SendCommand(CmdRun);
    backend.answers = {ScriptedAnswer::Report({0, 1})};
    link.ReadReply();
    link.SendCommand(CmdPoll);
    link.PollReply();
    ASSERT_EQ(backend.reads.size(), 2u);
    EXPECT_EQ(backend.reads[0].timeoutMs, 1000);
    EXPECT_EQ(backend.reads[1].timeoutMs, 100);
}

// The first reply fills all nine bytes with 9. The 3-byte report that follows leaves bytes 3 to 8
// zero, so the buffer is cleared before each copy rather than overwritten in part.
TEST_F(TargetLinkTest, ShortReportLeavesTheRestOfTheReplyBufferZero) {
    backend.AddBoard("/dev/hidraw0");
    backend.answers = {ScriptedAnswer::Report({0, 9, 9, 9, 9, 9, 9, 9, 9}),
                       ScriptedAnswer::Report({0, 0x55, 0x66})};
    link.SendCommand(CmdFetch);
    link.ReadReply();
    EXPECT_TRUE(link.PollReply());
    EXPECT_EQ(ReplyBytes(link), (Bytes{0, 0x55, 0x66, 0, 0, 0, 0, 0, 0}));
}

// The read buffer takes the device's 64-byte input length, and of the bytes 0..63 only 0..8 reach
// the reply buffer.
TEST_F(TargetLinkTest, LongerInputReportIsReadWholeAndOnlyItsFirstNineBytesKept) {
    backend.AddBoard("/dev/hidraw0").inputReportLength = 64;
    Bytes longReport(64);
    for (std::size_t i = 0; i < longReport.size(); ++i)
        longReport[i] = static_cast<std::uint8_t>(i);
    backend.answers = {ScriptedAnswer::Report(longReport)};
    link.SendCommand(CmdFetch);
    link.ReadReply();
    ASSERT_EQ(backend.reads.size(), 1u);
    EXPECT_EQ(backend.reads[0].bufferSize, 64u);
    EXPECT_EQ(ReplyBytes(link), (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

struct FailedReadCase {
    const char* name;
    ScriptedAnswer answer;
    bool poll; // PollReply, otherwise ReadReply
};

// Time-out and error, each through both readers.
const FailedReadCase kFailedReads[] = {
    {"time-out, ReadReply", ScriptedAnswer::TimeOut(), false},
    {"time-out, PollReply", ScriptedAnswer::TimeOut(), true},
    {"error, ReadReply", ScriptedAnswer::Error(), false},
    {"error, PollReply", ScriptedAnswer::Error(), true},
};

// ReadReply returns nothing, so the helper gives false for it and PollReply's own result
// otherwise.
bool Read(TargetLink& link, bool poll) {
    if (poll)
        return link.PollReply();
    link.ReadReply();
    return false;
}

// A good read first fills the buffer with non-zero bytes. The zeros afterwards therefore show
// clearing on failure, not a buffer that was never written.
TEST(TargetLinkFailedRead, ZeroesTheReplyBufferAndClosesTheLink) {
    for (const auto& c : kFailedReads) {
        ScriptedHidBackend backend;
        TargetLink link(backend);
        backend.AddBoard("/dev/hidraw0");
        backend.answers = {ScriptedAnswer::Report({0, 0x81, 1, 1, 1, 1, 1, 1, 1}), c.answer};
        link.SendCommand(CmdReset);
        ASSERT_TRUE(link.PollReply()) << c.name;

        EXPECT_FALSE(Read(link, c.poll)) << c.name;
        EXPECT_EQ(link.ReplyBuffer(), kAllZero) << c.name;
        EXPECT_FALSE(link.DeviceFound()) << c.name;
        EXPECT_EQ(backend.openDevices, 0) << c.name;

        // Nothing is read from a closed link.
        EXPECT_FALSE(link.PollReply()) << c.name;
        // Two reads: the good one and the failed one. The PollReply on the closed link adds none.
        EXPECT_EQ(backend.reads.size(), 2u) << c.name;
    }
}

// After a failed read the next command enumerates again (enumerations 1 to 2), opens the board
// again and then sends its report, as the second written entry shows.
TEST(TargetLinkFailedRead, NextCommandSearchesAgainAndReopensTheBoard) {
    for (const auto& c : kFailedReads) {
        ScriptedHidBackend backend;
        TargetLink link(backend);
        backend.AddBoard("/dev/hidraw0");
        backend.answers = {c.answer};
        link.SendCommand(CmdPoll);
        Read(link, c.poll);
        ASSERT_EQ(backend.enumerations, 1) << c.name;

        link.SendCommand(CmdPoll);
        EXPECT_EQ(backend.enumerations, 2) << c.name;
        EXPECT_EQ(backend.openAttempts.size(), 2u) << c.name;
        EXPECT_TRUE(link.DeviceFound()) << c.name;
        EXPECT_EQ(backend.openDevices, 1) << c.name;
        ASSERT_EQ(backend.written.size(), 2u) << c.name;
        EXPECT_EQ(backend.written[1].bytes, (Bytes{0, 0x0B, 0, 0, 0, 0, 0, 0, 0})) << c.name;
    }
}

// Two reports are scripted, so the third poll finds the script empty and times out, closing the
// link. The cap of 15 stops the loop should polls keep succeeding. The next command searches
// again.
TEST_F(TargetLinkTest, SeriesOfPollsEndingInATimeOutLeavesTheLinkClosedUntilTheNextCommand) {
    backend.AddBoard("/dev/hidraw0");
    backend.answers = {ScriptedAnswer::Report({0, 0x03, 'a'}),
                       ScriptedAnswer::Report({0, 0x01, 5, 0x2A})};
    link.SendCommand(CmdPoll);
    int events = 0;
    while (events < 15 && link.PollReply())
        ++events;
    EXPECT_EQ(events, 2);
    EXPECT_FALSE(link.DeviceFound());
    EXPECT_EQ(backend.openDevices, 0);

    link.SendCommand(CmdPoll);
    EXPECT_EQ(backend.enumerations, 2);
    EXPECT_EQ(backend.written.size(), 2u);
}

// Neither send reads, so the reply queued before them is still the first thing PollReply gets.
TEST_F(TargetLinkTest, LinkDiscardsNothingByItself) {
    backend.AddBoard("/dev/hidraw0");
    // The board answered a command whose reply nobody read; sending does not consume it.
    backend.answers = {ScriptedAnswer::Report({0, 0x81})};
    link.SendCommand(CmdStep);
    link.SendCommand(CmdStop);
    EXPECT_TRUE(backend.reads.empty());
    EXPECT_TRUE(link.PollReply());
    EXPECT_EQ(link.ReplyBuffer()[1], 0x81);
}

// --- searching for the board ---------------------------------------------------------------

TEST_F(TargetLinkTest, FirstBoardInEnumerationOrderIsTakenAndNothingElseOpened) {
    // Only an exact match of both IDs counts, and of the two boards the first listed is taken. The
    // single open attempt shows nothing else is tried.
    backend.Add("/dev/hidraw0", 0x046D, 0xC31C); // keyboard
    backend.Add("/dev/hidraw1", 0x046D, 0xC077); // mouse
    backend.Add("/dev/hidraw2", 0x0461, 0x0066); // same vendor, other product
    backend.Add("/dev/hidraw3", 0x0462, 0x0065); // other vendor, same product
    backend.AddBoard("/dev/hidraw4");
    backend.AddBoard("/dev/hidraw5");

    EXPECT_TRUE(link.FindTarget());
    EXPECT_TRUE(link.DeviceFound());
    EXPECT_EQ(backend.openAttempts, (std::vector<std::string>{"/dev/hidraw4"}));
    EXPECT_EQ(link.DevicePathName(), "/dev/hidraw4");
    EXPECT_EQ(link.Capabilities().InputReportByteLength, 9u);
    EXPECT_EQ(link.Capabilities().OutputReportByteLength, 9u);

    link.SendCommand(CmdStop);
    ASSERT_EQ(backend.written.size(), 1u);
    EXPECT_EQ(backend.written[0].path, "/dev/hidraw4");
}

// The refused open of hidraw1 is recorded, and the search goes on to hidraw2.
TEST_F(TargetLinkTest, BoardThatCannotBeOpenedIsSkipped) {
    backend.Add("/dev/hidraw0", 0x046D, 0xC31C);
    backend.AddBoard("/dev/hidraw1").opens = false;
    backend.AddBoard("/dev/hidraw2");
    link.SendCommand(CmdStop);
    EXPECT_EQ(backend.openAttempts, (std::vector<std::string>{"/dev/hidraw1", "/dev/hidraw2"}));
    ASSERT_EQ(backend.written.size(), 1u);
    EXPECT_EQ(backend.written[0].path, "/dev/hidraw2");
    EXPECT_EQ(link.DevicePathName(), "/dev/hidraw2");
}

// Nothing is enumerated before the first command. The second command reuses the open board, so
// enumerations and openDevices stay at 1.
TEST_F(TargetLinkTest, LinkOpensLazilyAndOnlyOnce) {
    backend.AddBoard("/dev/hidraw0");
    EXPECT_EQ(backend.enumerations, 0);
    EXPECT_FALSE(link.DeviceFound());

    backend.answers = {ScriptedAnswer::Report({0, 1}), ScriptedAnswer::Report({0, 2})};
    link.SendCommand(CmdReadRam, 0x40);
    link.ReadReply();
    link.SendCommand(CmdReadRam, 0x41);
    link.ReadReply();
    EXPECT_EQ(backend.enumerations, 1);
    EXPECT_EQ(backend.openDevices, 1);
    EXPECT_EQ(backend.written.size(), 2u);
}

// A second FindTarget releases the first handle before keeping a new one, so one device stays
// open, not two.
TEST_F(TargetLinkTest, SearchingAgainClosesTheBoardOpenedBefore) {
    backend.AddBoard("/dev/hidraw0");
    EXPECT_TRUE(link.FindTarget());
    EXPECT_TRUE(link.FindTarget());
    EXPECT_EQ(backend.openDevices, 1);
}

// With no board, every command enumerates again. The readers touch nothing and leave the reply
// buffer zero.
TEST_F(TargetLinkTest, WithoutABoardEveryCommandSearchesAndNothingIsSent) {
    backend.Add("/dev/hidraw0", 0x046D, 0xC31C);
    for (int i = 1; i <= 3; ++i) {
        link.SendCommand(CmdReset);
        EXPECT_EQ(backend.enumerations, i);
        EXPECT_FALSE(link.DeviceFound());
        EXPECT_FALSE(link.PollReply());
        link.ReadReply();
        EXPECT_EQ(link.ReplyBuffer(), kAllZero);
    }
    EXPECT_TRUE(backend.written.empty());
    EXPECT_TRUE(backend.reads.empty());
    EXPECT_TRUE(backend.openAttempts.empty());
}

// A failed search is not remembered: the next command searches again and finds the board plugged
// in meanwhile.
TEST_F(TargetLinkTest, BoardPluggedInAfterAFailedSearchIsFoundByTheNextCommand) {
    link.SendCommand(CmdStep);
    EXPECT_TRUE(backend.written.empty());

    backend.AddBoard("/dev/hidraw7");
    link.SendCommand(CmdStep);
    EXPECT_TRUE(link.DeviceFound());
    ASSERT_EQ(backend.written.size(), 1u);
    EXPECT_EQ(backend.written[0].path, "/dev/hidraw7");
}

TEST_F(TargetLinkTest, BoardUnpluggedBetweenTwoCommands) {
    backend.AddBoard("/dev/hidraw0");
    backend.answers = {ScriptedAnswer::Report({0, 0xE0})};
    link.SendCommand(CmdWriteRam, 0x42, 0, 0xE0);
    link.ReadReply();
    EXPECT_EQ(link.ReplyBuffer()[1], 0xE0);

    backend.Unplug("/dev/hidraw0");
    // The write goes nowhere, unnoticed; the read that follows fails and closes the link.
    link.SendCommand(CmdWriteRam, 0x44);
    ASSERT_EQ(backend.written.size(), 2u);
    EXPECT_FALSE(backend.written[1].delivered);
    link.ReadReply();
    EXPECT_EQ(link.ReplyBuffer(), kAllZero);
    EXPECT_FALSE(link.DeviceFound());
    EXPECT_EQ(backend.openDevices, 0);

    // The closed link searches, finds no board and writes nothing, so written stays at 2.
    link.SendCommand(CmdStop);
    EXPECT_EQ(backend.written.size(), 2u);

    backend.AddBoard("/dev/hidraw1"); // plugged in again, under a new node
    link.SendCommand(CmdStop);
    ASSERT_EQ(backend.written.size(), 3u);
    EXPECT_EQ(backend.written[2].path, "/dev/hidraw1");
    EXPECT_TRUE(backend.written[2].delivered);
}

} // namespace
} // namespace voklink
