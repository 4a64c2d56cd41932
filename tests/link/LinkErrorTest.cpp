// TargetLink's failure reasons: a failed write or read keeps the HID library's text and logs
// it, while callers still see only the failed read; a read that times out is no failure.
#include "link/TargetLink.h"

#include "link/ScriptedHidBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voklink {
namespace {

using testing::ScriptedAnswer;
using testing::ScriptedHidBackend;

class LinkErrorTest : public ::testing::Test {
  protected:
    LinkErrorTest() {
        // The error log and a board are both set up before any test runs, so the first command has
        // a board to open.
        link.SetErrorLog([this](const std::string& text) { logged.push_back(text); });
        backend.AddBoard("/dev/hidraw0");
    }
    ScriptedHidBackend backend;
    TargetLink link{backend};
    std::vector<std::string> logged;
};

TEST_F(LinkErrorTest, FailedWriteKeepsItsReasonAndTheCallerSeesTheReadFail) {
    link.SendCommand(CmdReadRam, 0x42); // opens the board
    backend.Unplug("/dev/hidraw0");
    backend.errorText = "No such device";
    // The board was unplugged and the error text set before this second send. The write fails with
    // that reason, and the read after it fails the same way; both are logged. PollReply only
    // reports false, and byte 1 of the reply stays 0.
    link.SendCommand(CmdReadRam, 0x42);

    EXPECT_EQ(link.LastError(), "write failed: No such device");
    EXPECT_FALSE(link.PollReply());
    EXPECT_EQ(link.ReplyBuffer()[1], 0);
    EXPECT_EQ(logged, (std::vector<std::string>{"write failed: No such device",
                                                "read failed: No such device"}));
}

TEST_F(LinkErrorTest, ReadsThatEndWithoutAReport) {
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        std::string errorText;
        std::string expected; // LastError afterwards
    };
    const Case cases[] = {
        {"error with a reason", ScriptedAnswer::Error(), "Input/output error",
         "read failed: Input/output error"},
        {"error without a reason", ScriptedAnswer::Error(), "", "read failed: no reason given"},
        {"time-out is no failure", ScriptedAnswer::TimeOut(), "ignored", ""},
    };
    // Each case builds its own backend, link and log, so earlier cases leave nothing behind. An
    // Error answer gives "read failed:" plus the backend's text, or "no reason given" when that
    // text is empty. A TimeOut leaves LastError empty and logs nothing, though PollReply and
    // DeviceFound still return false.
    for (const Case& c : cases) {
        ScriptedHidBackend backend;
        backend.AddBoard("/dev/hidraw0");
        backend.answers = {c.answer};
        backend.errorText = c.errorText;
        TargetLink link(backend);
        std::vector<std::string> logged;
        link.SetErrorLog([&](const std::string& text) { logged.push_back(text); });

        link.SendCommand(CmdPoll);
        EXPECT_FALSE(link.PollReply()) << c.name;
        EXPECT_FALSE(link.DeviceFound()) << c.name;
        EXPECT_EQ(link.LastError(), c.expected) << c.name;
        EXPECT_EQ(logged.size(), c.expected.empty() ? 0u : 1u) << c.name;
    }
}

TEST(LinkStartError, IsReportedOnceWhenTheSearchFindsNothing) {
    ScriptedHidBackend backend;
    backend.startError = "hid_init failed: no hidraw";
    TargetLink link(backend);
    std::vector<std::string> logged;
    link.SetErrorLog([&](const std::string& text) { logged.push_back(text); });

    // The backend's start error makes the search fail. Even after two more sends, LastError keeps
    // that text and the log holds it exactly once.
    EXPECT_FALSE(link.FindTarget());
    link.SendCommand(CmdReset);
    link.SendCommand(CmdReset);
    EXPECT_EQ(link.LastError(), "hid_init failed: no hidraw");
    EXPECT_EQ(logged, (std::vector<std::string>{"hid_init failed: no hidraw"}));
}

TEST_F(LinkErrorTest, GoodExchangesLeaveNoError) {
    // With this one scripted report the exchange succeeds: PollReply is true, and no error is set
    // or logged.
    backend.answers = {ScriptedAnswer::Report({0, 0x81})};
    link.SendCommand(CmdReset);
    EXPECT_TRUE(link.PollReply());
    EXPECT_EQ(link.LastError(), "");
    EXPECT_TRUE(logged.empty());
}

} // namespace
} // namespace voklink
