// The Analyse command's road: the new window gets the output, the instruction table is
// loaded, the board reset, and the window opens whatever the reset and the editor's text.
#include "AnalysisFixture.h"

#include "analysis/AnalyseRoad.h"
#include "link/Protocol.h"
#include "support/AssemblerProbe.h"

#include <stdexcept>

namespace voklink::testing {
namespace {

class AnalyseRoadTest : public ::testing::Test, protected AnalysisParts {
  protected:
    AnalyseRoad road{assembler, debugger, analysis};
    TextAnalyseWindow opened;
    int shows = 0;
    std::function<void()> show = [this] { ++shows; };
};

TEST_F(AnalyseRoadTest, ANewWindowOnAReadyBoardWithTheInstructionTableLoaded) {
    AssemblerProbe(assembler).InstructionTable = {};
    ProgressWindow debuggerWindow;
    debugger.AttachWindow(&debuggerWindow);

    EXPECT_TRUE(road.Open("", opened, show));
    EXPECT_TRUE(dialogs.shown.empty()) << "an empty editor is no matter here";
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(analysis.Window(), &opened);
    EXPECT_TRUE(AssemblerProbe(assembler).FindMnemonic("MOV"));
    EXPECT_EQ(tap.commands.size(), 2u);
    EXPECT_EQ(tap.commands[0][0], CmdStep);
    EXPECT_EQ(tap.commands[1][0], CmdReset);
    debuggerWindow.dt = "mov B5, 0\r\n";
    EXPECT_TRUE(road.Open("", opened, show));
    EXPECT_EQ(debuggerWindow.dt, "mov B5, 0\r\n") << "the debugger's listing stays as it is";

    analysis.FetchClick(); // the output goes to the new window, not the fixture's
    EXPECT_EQ(window.at, "");
    EXPECT_NE(opened.at, "");
}

TEST_F(AnalyseRoadTest, WithoutABoardTheResetSaysSoAndTheWindowOpensAllTheSame) {
    board.Unplug();
    EXPECT_FALSE(road.Open("ret\r\nEND\r\n", opened, show));
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"check target, check connection"}));
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(analysis.Window(), &opened);
}

class BrokenBackend final : public HidBackend {
  public:
    std::vector<HidInterfaceInfo> EnumerateInterfaces() override {
        throw std::runtime_error("no interface list");
    }
    std::unique_ptr<HidDevice> Open(const std::string&) override { return nullptr; }
};

TEST(AnalyseRoadErrors, AnErrorInTheResetDoesNotKeepTheWindowFromOpening) {
    RecordingDialogs dialogs;
    RecordingClock clock;
    BrokenBackend backend;
    TargetLink link{backend};
    Assembler assembler{dialogs};
    Debugger debugger{link, assembler, dialogs, clock};
    MemoryAnalysis analysis{link, assembler, debugger, dialogs, clock};
    AnalyseRoad road{assembler, debugger, analysis};
    TextAnalyseWindow window;
    int shows = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(road.Open("", window, [&shows] { ++shows; }));
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shows, 1);
    // Nothing shows the reset's error, so the log names the road and the step.
    EXPECT_NE(logged.find("voklink: Analyse: reset: std::runtime_error: no interface list\n"),
              std::string::npos)
        << logged;
    EXPECT_TRUE(AssemblerProbe(assembler).FindMnemonic("MOV"));
}

} // namespace
} // namespace voklink::testing
