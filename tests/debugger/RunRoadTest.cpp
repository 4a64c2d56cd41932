// The Run command's road on the simulated board and on a scripted one: every step up to the
// shown window, and where each failure and each thrown error ends it.
#include "DebuggerFixture.h"

#include "debugger/RunRoad.h"
#include "link/NoBoardDiagnosis.h"
#include "link/Protocol.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace voklink::testing {
namespace {

std::string ReadExample(const std::string& name) {
    std::ifstream file(std::string(VOKLINK_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Records what the road shows around the debugger's own texts.
struct RoadRecord {
    std::vector<std::string> progress;
    std::vector<LineSelection> selected;

    void Watch(RunRoad& road) {
        road.ShowProgress = [this](const std::string& text) { progress.push_back(text); };
        road.SelectFailingLine = [this](LineSelection line) { selected.push_back(line); };
    }
};

class RunRoadTest : public SimulatedBoardTest, protected RoadRecord {
  protected:
    RunRoadTest() { Watch(road); }
    RunRoad road{assembler, debugger, dialogs};
};

TEST_F(RunRoadTest, AnExampleRunsUpToTheShownWindowOnTheHaltedBoard) {
    const std::string text = ReadExample("counter.vok");
    window.monitorRunning = true; // as if an earlier Run had left it polling
    debugger.NumberBase = OutputBase::Binary;

    EXPECT_EQ(road.Run(text, window), RunOutcome::Shown);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    EXPECT_EQ(debugger.Window(), &window);

    // Reset, the image in quick blocks, the start at 0 with the stack at 0xE0; nothing run.
    const auto codes = recorder.Codes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], CmdStep);
    EXPECT_EQ(codes[1], CmdReset);
    EXPECT_EQ(recorder.WithCode(CmdWriteRomQuick).size(), 7u); // blocks at 0, 4, ... 24
    EXPECT_EQ(recorder.WithCode(CmdWriteRam),
              (std::vector<Command>{{CmdWriteRam, 0x40, 0, 0, 0, 0, 0, 0},
                                    {CmdWriteRam, 0x41, 0, 0, 0, 0, 0, 0},
                                    {CmdWriteRam, 0x42, 0, 0xE0, 0, 0, 0, 0},
                                    {CmdWriteRam, 0x44, 0, 0, 0, 0, 0, 0}}));
    EXPECT_TRUE(recorder.WithCode(CmdRun).empty());
    EXPECT_TRUE(recorder.WithCode(CmdPoll).empty());
    const AssemblyResult& kept = debugger.Program();
    ASSERT_TRUE(kept.Assembled());
    EXPECT_EQ(kept.SourceText, text);
    for (std::int32_t a = 0; a <= kept.LocationCounter; ++a)
        ASSERT_EQ(board.Memory().Rom(static_cast<std::uint16_t>(a)),
                  kept.CodeImage[static_cast<std::size_t>(a)])
            << a;
    EXPECT_EQ(board.State(), BoardState::Halted);

    // The chooser: PC, then Bn and Wn in turns, the program's names in place of B5 and W8.
    ASSERT_EQ(window.chooser.size(), 65u);
    EXPECT_EQ(window.chooser[0], "PC");
    EXPECT_EQ(window.chooser[1], "B0");
    EXPECT_EQ(window.chooser[2], "W0");
    EXPECT_EQ(window.chooser[11], "counter");
    EXPECT_EQ(window.chooser[12], "W5");
    EXPECT_EQ(window.chooser[17], "B8");
    EXPECT_EQ(window.chooser[18], "total");
    EXPECT_EQ(window.chooser[63], "B31");
    EXPECT_EQ(window.chooser[64], "W31");

    // Drawn in hexadecimal with the line of address 0 selected (the first instruction, under
    // the comments and DEFINEs), the timer stopped, the window shown.
    EXPECT_EQ(debugger.NumberBase, OutputBase::Hexadecimal);
    EXPECT_EQ(window.SelectedListing(), "start:  clr counter\r\n");
    EXPECT_EQ(window.selectionStart, 205);
    EXPECT_GE(window.shows, 1);
    EXPECT_FALSE(window.monitorRunning);
    // Before the assembly, in the reset, after it, and before the window is shown.
    EXPECT_EQ(window.monitorStops, 4);
    EXPECT_EQ(window.monitorStarts, 0);

    EXPECT_EQ(progress, (std::vector<std::string>{"reset 0 ->", "write ROM", ""}));
    EXPECT_TRUE(selected.empty());
}

TEST_F(RunRoadTest, AnEmptyEditorSaysSourceIsMissingAndSendsNothing) {
    EXPECT_EQ(road.Run("", window), RunOutcome::SourceMissing);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "source is missing");
    EXPECT_EQ(dialogs.shown[0].title, "Voklink");
    EXPECT_EQ(dialogs.shown[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(recorder.commands.empty());
    EXPECT_EQ(window.shows, 0);
    EXPECT_EQ(debugger.Window(), &window) << "the newest window is addressed, shown or not";
    EXPECT_TRUE(progress.empty());
}

TEST_F(RunRoadTest, AFailedOrAbandonedAssemblySelectsTheLineAndSendsNothing) {
    struct Case {
        const char* what;
        std::string text;
        LineSelection line;
    };
    const Case cases[] = {
        {"an unknown mnemonic", "ret\r\nfoo B1\r\nEND\r\n", {5, 7}},
        {"a number beyond 32 bits (abandoned)", "ret\r\nmov B1, 99999999999\r\nEND\r\n", {5, 20}},
        {"blanks and line ends only, no END", "  \r\n\r\n", {6, 1}},
    };
    for (const Case& c : cases) {
        DebuggerParts parts;
        SimulatedBoard freshBoard;
        SimulatedBoardBackend freshBackend{freshBoard};
        CommandRecorder freshRecorder{freshBackend};
        TargetLink freshLink{freshRecorder};
        Debugger freshDebugger{freshLink, parts.assembler, parts.dialogs, parts.clock};
        RunRoad freshRoad{parts.assembler, freshDebugger, parts.dialogs};
        RoadRecord record;
        record.Watch(freshRoad);

        EXPECT_EQ(freshRoad.Run(c.text, parts.window), RunOutcome::AssemblyFailed) << c.what;
        EXPECT_EQ(record.selected, (std::vector<LineSelection>{c.line})) << c.what;
        ASSERT_EQ(parts.dialogs.shown.size(), 1u) << c.what;
        EXPECT_NE(parts.dialogs.shown[0].text, "source is missing") << c.what;
        EXPECT_TRUE(freshRecorder.commands.empty()) << c.what;
        EXPECT_EQ(parts.window.shows, 0) << c.what;
        EXPECT_TRUE(parts.window.chooser.empty()) << c.what;
    }
}

// The assembler shows nothing itself: the road shows each of its messages, in order and in
// UTF-8, and then selects the failing line.
TEST_F(RunRoadTest, AssemblyMessagesAreShownInOrderBeforeTheLineIsSelected) {
    std::size_t boxesBeforeSelection = 0;
    road.SelectFailingLine = [&](LineSelection line) {
        boxesBeforeSelection = dialogs.shown.size();
        selected.push_back(line);
    };
    EXPECT_EQ(road.Run("ret\r\nmov B40, \xE4\r\nEND\r\n", window), RunOutcome::AssemblyFailed);
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"value is out of range :B40",
                                                         "1 parameter error = mov B40, \xC3\xA4"}));
    EXPECT_EQ(boxesBeforeSelection, 2u);
    EXPECT_EQ(selected, (std::vector<LineSelection>{{5, 11}}));
    EXPECT_TRUE(recorder.commands.empty());
}

TEST_F(RunRoadTest, WithoutABoardTheResetSaysSoWithTheDiagnosisAndNoWindowOpens) {
    board.Unplug();
    EXPECT_EQ(road.Run(ReadExample("counter.vok"), window), RunOutcome::ResetFailed);
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"check target, check connection"}));
    EXPECT_EQ(window.dt, " reset 0 ->");
    EXPECT_EQ(window.shows, 0);
    EXPECT_TRUE(window.chooser.empty());
    EXPECT_EQ(progress, (std::vector<std::string>{"reset 0 ->", ""}));

    dialogs.shown.clear();
    debugger.NoTargetDiagnosis = [this] { return DiagnoseMissingBoard(recorder); };
    EXPECT_EQ(road.Run(ReadExample("counter.vok"), window), RunOutcome::ResetFailed);
    EXPECT_EQ(dialogs.Texts(),
              (std::vector<std::string>{
                  "check target, check connection\r\n\r\n"
                  "No USB device with vendor ID 0461 and product ID 0065 is connected.\r\n"
                  "Plug the board in and check its cable and power; lsusb -d 0461:0065 lists it "
                  "once Linux sees it.\r\n"
                  "No board at hand? The simulated board runs every program without one: "
                  "switch it on with Options > Simulated board in the editor's menu."}));
    EXPECT_TRUE(recorder.commands.empty());
}

TEST_F(RunRoadTest, ASecondRunAddressesItsOwnWindowAndLeavesTheFirstAsItWas) {
    const std::string text = ReadExample("counter.vok");
    ASSERT_EQ(road.Run(text, window), RunOutcome::Shown);
    const std::string firstListing = window.dt;
    TextWindow second;
    ASSERT_EQ(road.Run(text, second), RunOutcome::Shown);
    EXPECT_EQ(debugger.Window(), &second);
    EXPECT_EQ(second.chooser.size(), 65u);
    EXPECT_EQ(window.chooser.size(), 65u) << "each window is filled once";
    EXPECT_EQ(window.dt, firstListing);

    debugger.StepProgram(); // the step's redraw goes to the newest window
    EXPECT_EQ(window.dt, firstListing);
    EXPECT_EQ(second.monitorStarts, 1);
}

// Errors outside the assembly, the reset, the download and the start are passed over.
TEST_F(RunRoadTest, AnErrorInAnotherStepIsPassedOverAndTheWindowStillOpens) {
    class ChooserThatFails final : public TextWindow {
      public:
        void FillRegisterChooser(const std::vector<std::string>&) override {
            throw std::runtime_error("chooser");
        }
    } failing;
    road.ShowProgress = [](const std::string&) { throw std::runtime_error("status line"); };
    debugger.NumberBase = OutputBase::Decimal;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(road.Run(ReadExample("counter.vok"), failing), RunOutcome::Shown);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("voklink: Run: chooser: std::runtime_error: chooser\n"),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find("voklink: Run: progress: std::runtime_error: status line\n"),
              std::string::npos)
        << logged;
    EXPECT_GE(failing.shows, 1);
    EXPECT_EQ(debugger.NumberBase, OutputBase::Hexadecimal);
    EXPECT_EQ(failing.SelectedListing().substr(0, 13), "start:  clr c");
    EXPECT_EQ(debugger.Window(), &failing);
}

// The board was reset and started at address 0: the new window shows that, not the history
// of the steps before, and its listing selects the line of address 0.
TEST_F(RunRoadTest, ANewRunShowsTheBoardItHasJustPrepared) {
    CountEvents();
    const std::string text = ReadExample("counter.vok");
    ASSERT_EQ(road.Run(text, window), RunOutcome::Shown);
    for (int step = 0; step < 4; ++step) {
        debugger.StepProgram();
        TickUntilQuiet();
    }
    ASSERT_NE(window.regs.substr(0, 4), "0000") << "the steps moved the program counter";

    TextWindow second;
    ASSERT_EQ(road.Run(text, second), RunOutcome::Shown);
    std::string rows;
    for (int r = 0; r < 7; ++r)
        rows +=
            "0000  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  0  0    00000000 00000000\r\n";
    EXPECT_EQ(second.regs, rows);
    EXPECT_EQ(second.SelectedListing(), "start:  clr counter\r\n");
    EXPECT_EQ(second.selectionStart, 205);
    EXPECT_EQ(second.stk.substr(second.stk.size() - 10), " 00\r\n 00\r\n") << "no dump yet";
    debugger.ChooseRegisterView(RegisterView::Symbols);
    EXPECT_EQ(second.regs.substr(0, 60),
              "P C                 0000  0000  0000  0000  0000  0000  0000");
}

// A text that the editor cannot hand over exactly is refused before anything is assembled or
// sent; the editor has said why.
TEST_F(RunRoadTest, ARefusedSourceEndsTheRoadBeforeTheAssembly) {
    int checks = 0;
    road.RefuseSource = [&checks] {
        ++checks;
        return true;
    };
    EXPECT_EQ(road.Run("ret\r\nEND\r\n", window), RunOutcome::SourceRefused);
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(recorder.commands.empty());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(window.shows, 0);
    EXPECT_FALSE(debugger.Program().Assembled()) << "the debugger keeps no new program";

    road.RefuseSource = [] { return false; };
    EXPECT_EQ(road.Run("ret\r\nEND\r\n", window), RunOutcome::Shown);
}

// An interface list that cannot be read: the search for the board throws.
class BrokenBackend final : public HidBackend {
  public:
    std::vector<HidInterfaceInfo> EnumerateInterfaces() override {
        throw std::runtime_error("no interface list");
    }
    std::unique_ptr<HidDevice> Open(const std::string&) override { return nullptr; }
};

TEST(RunRoadErrors, AnErrorInTheResetEndsTheRoadAsItsFailureWould) {
    DebuggerParts parts;
    BrokenBackend backend;
    TargetLink link{backend};
    Debugger debugger{link, parts.assembler, parts.dialogs, parts.clock};
    RunRoad road{parts.assembler, debugger, parts.dialogs};
    EXPECT_EQ(road.Run("ret\r\nEND\r\n", parts.window), RunOutcome::ResetFailed);
    EXPECT_TRUE(parts.dialogs.shown.empty());
    EXPECT_EQ(parts.window.shows, 0);
    EXPECT_EQ(debugger.Window(), &parts.window);
}

class ScriptedRunRoadTest : public ScriptedBoardTest, protected RoadRecord {
  protected:
    ScriptedRunRoadTest() { Watch(road); }

    // The reset's first poll finds nothing; the board reports ready.
    void ReadyAfterReset() {
        TimeOut();
        Answer({0x81});
    }
    RunRoad road{assembler, debugger, dialogs};
};

TEST_F(ScriptedRunRoadTest, AStackPointerThatDoesNotReadBackIsAUsbCommunicationError) {
    ReadyAfterReset();
    Answer({0x00});           // the one quick block of an empty image
    Answer({0}), Answer({0}); // PC high, PC low
    Answer({0x00});           // the stack pointer: not 0xE0
    EXPECT_EQ(road.Run("END\r\n", window), RunOutcome::StartFailed);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "USB kommunikations error");
    EXPECT_EQ(dialogs.shown[0].title, "Voklink");
    EXPECT_EQ(window.shows, 0);
    EXPECT_TRUE(window.chooser.empty());
    const auto commands = Commands();
    EXPECT_EQ(commands.back(), (Command{CmdWriteRam, 0x42, 0, 0xE0, 0, 0, 0, 0}));
}

TEST_F(ScriptedRunRoadTest, AFailedDownloadEndsTheRoadBeforeTheStart) {
    ReadyAfterReset();
    Answer({0x55}); // the quick block is not confirmed
    Answer({0x00}); // the byte-wise write echoes the image byte
    TimeOut();      // its read-back gets nothing
    EXPECT_EQ(road.Run("END\r\n", window), RunOutcome::DownloadFailed);
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"quick communikations error 0000:00 <> 55",
                                                         "USBcommunikations error 0000:00 <> 00"}));
    for (const Command& command : Commands())
        EXPECT_NE(command[0], CmdWriteRam) << "no start is prepared";
    EXPECT_EQ(window.shows, 0);
    EXPECT_EQ(progress, (std::vector<std::string>{"reset 0 ->", "write ROM", ""}));
}

} // namespace
} // namespace voklink::testing
