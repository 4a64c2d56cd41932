// The link's status as the windows show it — connected, not found, lost and when — and the
// way to the board closed at the end.
#include "link/LinkWatch.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "link/TargetLink.h"
#include "support/CommandRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voklink::testing {
namespace {

struct WatchRig {
    SimulatedBoard board;
    SimulatedBoardBackend backend{board};
    CommandRecorder recorder{backend};
    LinkWatch watch{recorder};
    TargetLink link{watch};
    std::string now = "14:03:27";
    std::vector<std::string> published;

    WatchRig() {
        watch.TimeOfDay = [this] { return now; };
        watch.StatusChanged = [this](const LinkStatus& status) {
            published.push_back(LinkStatusText(status));
        };
    }
};

TEST(LinkWatchTest, StatusTexts) {
    const struct {
        LinkStatus status;
        const char* text;
    } cases[] = {{{LinkState::NotSearched, ""}, "USB board (not searched yet)"},
                 {{LinkState::Connected, ""}, "USB board connected"},
                 {{LinkState::NotFound, ""}, "USB: no board found"},
                 {{LinkState::Lost, "09:05:01"}, "USB board lost at 09:05:01"},
                 {{LinkState::NotSearched, "", true}, "Simulated board"},
                 {{LinkState::Connected, "", true}, "Simulated board"},
                 {{LinkState::NotFound, "", true}, "Simulated board: not answering"},
                 {{LinkState::Lost, "09:05:01", true}, "Simulated board lost at 09:05:01"}};
    for (const auto& c : cases)
        EXPECT_EQ(LinkStatusText(c.status), c.text);
}

// A quiet poll closes the link and the next command opens it again: the board was there all
// the time, so nothing changes on the status line.
TEST(LinkWatchTest, AQuietPollThatClosesTheLinkIsNoLoss) {
    WatchRig rig;
    EXPECT_EQ(rig.watch.Status().state, LinkState::NotSearched);
    rig.link.SendCommand(CmdPoll);
    EXPECT_FALSE(rig.link.PollReply());
    EXPECT_FALSE(rig.link.DeviceFound());
    rig.link.SendCommand(CmdPoll);
    EXPECT_TRUE(rig.link.DeviceFound());
    EXPECT_EQ(rig.published, (std::vector<std::string>{"USB board connected"}));
}

// Unplugged after a command: the read fails at 14:03:27, the search a second later finds
// nothing; the board counts as lost from the failed read on, however often it is looked for.
TEST(LinkWatchTest, TheBoardIsLostFromTheFailedReadOnUntilASearchFindsItAgain) {
    WatchRig rig;
    rig.link.SendCommand(CmdWriteRam, 0x40, 0, 0x01);
    rig.link.ReadReply();
    rig.board.UnplugAfterCommands(0);
    rig.link.SendCommand(CmdWriteRam, 0x41, 0, 0x00);
    rig.link.ReadReply();
    rig.now = "14:03:28";
    rig.link.SendCommand(CmdStop);
    rig.now = "14:03:40";
    rig.link.SendCommand(CmdStop);
    EXPECT_EQ(rig.watch.Status(), (LinkStatus{LinkState::Lost, "14:03:27"}));
    rig.board.PlugIn();
    rig.link.SendCommand(CmdStop);
    EXPECT_EQ(rig.published,
              (std::vector<std::string>{"USB board connected", "USB board lost at 14:03:27",
                                        "USB board connected"}));
    // Nothing reached the board while it was away: the two writes, then the stop after it came
    // back.
    EXPECT_EQ(rig.recorder.Codes(), (std::vector<std::uint8_t>{CmdWriteRam, CmdWriteRam, CmdStop}));
}

// Reads on the open device fail one after another before a search finds the board gone: the
// loss dates from the first of them, not the last.
TEST(LinkWatchTest, TheBoardIsLostAtTheFirstOfSeveralFailedReads) {
    WatchRig rig;
    const std::vector<HidInterfaceInfo> interfaces = rig.watch.EnumerateInterfaces();
    ASSERT_EQ(interfaces.size(), 1u);
    const std::unique_ptr<HidDevice> device = rig.watch.Open(interfaces[0].path);
    ASSERT_NE(device, nullptr);
    rig.board.Unplug();
    std::vector<std::uint8_t> buffer(device->InputReportLength() + 1);
    for (const char* at : {"14:03:27", "14:03:31", "14:03:35"}) {
        rig.now = at;
        EXPECT_EQ(device->Read(buffer, 50).status, HidReadStatus::Error) << at;
    }
    rig.now = "14:03:40";
    EXPECT_TRUE(rig.watch.EnumerateInterfaces().empty());
    EXPECT_EQ(rig.watch.Status(), (LinkStatus{LinkState::Lost, "14:03:27"}));
    EXPECT_EQ(rig.published,
              (std::vector<std::string>{"USB board connected", "USB board lost at 14:03:27"}));
}

// Leaving the simulated board for a USB port without a board: no board found, not a loss.
TEST(LinkWatchTest, SwitchingTheTargetIsNoLoss) {
    WatchRig rig;
    rig.watch.SetTarget(true);
    rig.link.SendCommand(CmdStop);
    rig.board.Unplug();
    rig.watch.SetTarget(false);
    rig.link.FindTarget(); // as the switch of the target searches
    rig.link.SendCommand(CmdStop);
    EXPECT_EQ(rig.watch.Status().state, LinkState::NotFound);
    EXPECT_EQ(rig.published,
              (std::vector<std::string>{"Simulated board", "Simulated board",
                                        "USB board (not searched yet)", "USB: no board found"}));
}

TEST(LinkWatchTest, ABoardNeverFoundIsNotFoundNotLost) {
    WatchRig rig;
    rig.board.Unplug();
    rig.link.SendCommand(CmdStep);
    rig.link.SendCommand(CmdStep);
    EXPECT_EQ(rig.published, (std::vector<std::string>{"USB: no board found"}));
    rig.board.PlugIn();
    rig.link.SendCommand(CmdStep);
    EXPECT_EQ(rig.watch.Status().state, LinkState::Connected);
}

// At the end the way is closed: nothing more is written, reads fail at once, no board is
// found, and the status line is not told of a loss that is none.
TEST(LinkWatchTest, AClosedWatchWritesNothingAndReadsNothing) {
    WatchRig rig;
    rig.link.SendCommand(CmdStop);
    rig.watch.Close();
    rig.link.SendCommand(CmdReadRam, 0xA0, 0, 0xA0);
    rig.link.ReadReply();
    rig.link.SendCommand(CmdReadRam, 0xA1, 0, 0xA1);
    EXPECT_FALSE(rig.link.PollReply());
    EXPECT_EQ(rig.recorder.Codes(), (std::vector<std::uint8_t>{CmdStop}));
    EXPECT_EQ(rig.published, (std::vector<std::string>{"USB board connected"}));
    EXPECT_TRUE(rig.watch.Closed());
}

} // namespace
} // namespace voklink::testing
