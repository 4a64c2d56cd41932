// The host's sequences run on the board thread, with the windows and the boxes on the test's
// thread (standing for the user-interface thread): the same commands reach the board as when
// everything runs on one thread, also when the board loses, delays or unplugs; a window that
// closes mid-sequence gets nothing more; the end of the application ends a download cleanly.
#include "DebuggerFixture.h"

#include "analysis/AnalyseWindowProxy.h"
#include "analysis/MemoryAnalysis.h"
#include "debugger/BoardThread.h"
#include "debugger/DebuggerWindowProxy.h"
#include "debugger/RunRoad.h"
#include "link/LinkWatch.h"
#include "link/Protocol.h"
#include "platform/DialogsProxy.h"
#include "platform/UiBridge.h"
#include "support/Gate.h"
#include "support/HoldingBackend.h"
#include "support/ManualUiQueue.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace voklink::testing {
namespace {

const std::vector<std::string> kCounter = {"DEFINE counter B5",
                                           "DEFINE total W8",
                                           "start: clr counter",
                                           "mov total, 0",
                                           "next: inc counter",
                                           "debug counter",
                                           "add total, 100",
                                           "cmp counter, 3",
                                           "jnz next",
                                           "debug total",
                                           "break",
                                           "jmp start",
                                           "END"};
const char* const kCounterEcho =
    "Break\r\ntotal: 012C\r\ncounter: 03\r\ncounter: 02\r\ncounter: 01\r\n";

// The host over the simulated board, either all on the test's thread (threaded false) or with
// the link and the sequences on a board thread, as the application runs them.
struct Host {
    explicit Host(bool threaded, int holdAtCommand = 0)
        : threaded(threaded), holding(recorder, holdAtCommand, gate) {
        if (threaded)
            debugger.AttachWindow(&windowProxy);
        else
            debugger.AttachWindow(&window);
        analysis.AttachWindow(threaded ? static_cast<AnalyseWindow*>(&outputProxy) : &output);
        watch.TimeOfDay = [] { return std::string("14:03:27"); };
        // The status line hears of a change on the user-interface thread.
        watch.StatusChanged = [this](const LinkStatus& status) {
            ui.Post([this, text = LinkStatusText(status)] {
                statusLine = text;
                statusOnUiThread = queue.OnUiThread();
            });
        };
    }

    // Runs step where the application would: queued to the board thread, with the
    // user-interface thread taking texts and answering boxes until all is done.
    void Do(std::function<void()> step) {
        if (!threaded) {
            step();
            return;
        }
        thread.Post(std::move(step));
        Settle();
    }
    void Settle() {
        queue.RunUntil([this] { return thread.Pending() == 0; });
        queue.RunPosted();
    }
    // A tick of T1 as the window queues it.
    void Tick() {
        Do([this] {
            if (!threaded || windowProxy.MonitorRunning())
                debugger.MonitorTick();
        });
    }
    void TickUntilQuiet() {
        for (int tick = 0; tick < 1000; ++tick) {
            const int before = handled;
            Tick();
            if (handled == before)
                return;
        }
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& box : dialogs.shown)
            texts.push_back(box.text);
        return texts;
    }

    // The boxes, on the user-interface thread; beforeAnswer runs while a box is open.
    struct HookedDialogs final : Dialogs {
        explicit HookedDialogs(RecordingDialogs& inner) : inner(inner) {}
        MessageAnswer ShowMessage(const std::string& text, const std::string& title,
                                  MessageButtons buttons, bool warning) override {
            if (beforeAnswer)
                beforeAnswer();
            return inner.ShowMessage(text, title, buttons, warning);
        }
        std::string InputBox(const std::string& prompt, const std::string& title,
                             const std::string& defaultAnswer, int x, int y) override {
            if (beforeAnswer)
                beforeAnswer();
            return inner.InputBox(prompt, title, defaultAnswer, x, y);
        }
        RecordingDialogs& inner;
        std::function<void()> beforeAnswer;
    };

    const bool threaded;
    ManualUiQueue queue;
    UiBridge ui{queue};
    RecordingDialogs dialogs;
    HookedDialogs uiDialogs{dialogs};
    DialogsProxy dialogsProxy{ui, uiDialogs};
    Dialogs& boardDialogs() { return threaded ? static_cast<Dialogs&>(dialogsProxy) : uiDialogs; }
    RecordingClock clock;
    Assembler assembler{boardDialogs()};
    SimulatedBoard board;
    SimulatedBoardBackend backend{board};
    CommandRecorder recorder{backend};
    Gate gate;
    HoldingBackend holding;
    LinkWatch watch{holding};
    TargetLink link{watch};
    Debugger debugger{link, assembler, boardDialogs(), clock};
    MemoryAnalysis analysis{link, assembler, debugger, boardDialogs(), clock};
    RunRoad road{assembler, debugger, boardDialogs()};
    TextWindow window;
    DebuggerWindowProxy windowProxy{ui, window};
    struct Output final : AnalyseWindow {
        std::string text;
        void SetOutputText(const std::string& t) override { text = t; }
        void AppendOutput(const std::string& t) override { text += t; }
    } output;
    AnalyseWindowProxy outputProxy{ui, output};
    std::string statusLine;
    bool statusOnUiThread = false;
    int handled = 0;
    RunOutcome outcome = RunOutcome::SourceMissing;
    BoardThread thread; // last: ends first, before what its jobs use

    RunWindow& runWindow() { return threaded ? static_cast<RunWindow&>(windowProxy) : window; }
    void Run(const std::vector<std::string>& lines) {
        debugger.EventObserver = [this](const std::array<std::uint8_t, 8>&) { ++handled; };
        Do([this, text = SourceLines(lines)] { outcome = road.Run(text, runWindow()); });
    }
};

// A whole session — Run, run, the program's output to its break, a register change — with the
// board misbehaving as a real one may: what is sent, what is shown and what the window ends up
// with are the same whether the sequences run on the board thread or on one thread.
TEST(ThreadedHostTest, ASessionOnTheBoardThreadSendsAndShowsWhatItDoesOnOneThread) {
    const struct {
        const char* fault;
        std::function<void(SimulatedBoard&)> arrange;
    } cases[] = {
        {"none", [](SimulatedBoard&) {}},
        {"lost reply", [](SimulatedBoard& board) { board.LoseReplies(1); }},
        {"late reply", [](SimulatedBoard& board) { board.DelayReplies(1); }},
        {"stale reports", [](SimulatedBoard& board) { board.LeaveStaleReports(5); }},
        {"answered step and stop", [](SimulatedBoard& board) { board.AnswerStepAndStop(); }},
        {"events before replies", [](SimulatedBoard& board) { board.SendEventsBeforeReplies(); }},
        {"unplugged during the download",
         [](SimulatedBoard& board) { board.UnplugAfterCommands(4); }},
        {"unplugged during the start preparation",
         [](SimulatedBoard& board) { board.UnplugAfterCommands(7); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::optional<Host> hosts[2];
        for (const bool threaded : {false, true}) {
            Host& host = hosts[threaded].emplace(threaded);
            c.arrange(host.board);
            host.dialogs.inputs = {"H10"};
            host.Run(kCounter);
            host.Do([&host] { host.debugger.RunProgram(); });
            host.TickUntilQuiet();
            host.Do([&host] { host.debugger.ChangeRegister("counter"); });
            host.Do([&host] { host.debugger.RunProgram(); });
            host.TickUntilQuiet();
        }
        const Host& one = *hosts[0];
        const Host& threaded = *hosts[1];
        EXPECT_EQ(threaded.outcome, one.outcome);
        EXPECT_EQ(threaded.recorder.commands, one.recorder.commands);
        EXPECT_EQ(threaded.Messages(), one.Messages());
        EXPECT_EQ(threaded.window.EchoText(), one.window.EchoText());
        EXPECT_EQ(threaded.window.dt, one.window.dt);
        EXPECT_EQ(threaded.window.regs, one.window.regs);
        EXPECT_EQ(threaded.window.stk, one.window.stk);
        EXPECT_EQ(threaded.window.chooser, one.window.chooser);
        // Showing a shown window does nothing: how often it is asked for is no matter.
        EXPECT_EQ(threaded.window.shows > 0, one.window.shows > 0);
        EXPECT_EQ(threaded.window.monitorRunning, one.window.monitorRunning);
    }
}

TEST(ThreadedHostTest, TheProgramsOutputReachesTheWindowInOrder) {
    Host host(true);
    host.Run(kCounter);
    ASSERT_EQ(host.outcome, RunOutcome::Shown);
    // Shown; how often a shown window is asked to show itself depends on the threads' timing.
    EXPECT_GT(host.window.shows, 0);
    EXPECT_EQ(host.window.chooser.size(), 65u);
    host.Do([&host] { host.debugger.RunProgram(); });
    EXPECT_TRUE(host.window.monitorRunning);
    host.TickUntilQuiet();
    EXPECT_EQ(host.window.EchoText(), kCounterEcho);
    EXPECT_EQ(host.statusLine, "USB board connected");
    EXPECT_TRUE(host.statusOnUiThread);
}

// The board goes in the middle of a tick: the poll's read fails, the status line says since
// when, and from then on ticks, run and step send nothing and change nothing in the window;
// run and step each say that no board answered.
TEST(ThreadedHostTest, UnpluggedDuringATickTheStatusLineSaysSoAndNothingMoreIsSent) {
    Host host(true);
    host.Run(kCounter);
    host.Do([&host] { host.debugger.RunProgram(); });
    host.board.UnplugAfterCommands(1); // the next poll is the last command it takes
    host.Tick();
    const auto sent = host.recorder.commands.size();
    const std::string echo = host.window.EchoText();
    host.Tick();
    host.Do([&host] { host.debugger.StepProgram(); });
    host.Do([&host] { host.debugger.RunProgram(); });
    host.Tick();
    EXPECT_EQ(host.recorder.commands.size(), sent);
    EXPECT_EQ(host.recorder.commands.back()[0], CmdPoll);
    EXPECT_EQ(host.window.EchoText(), echo);
    EXPECT_EQ(host.statusLine, "USB board lost at 14:03:27");
    EXPECT_EQ(host.dialogs.Texts(), (std::vector<std::string>{"check target, check connection",
                                                              "check target, check connection"}))
        << "step and run each find no board and say so once";
}

// Pulled out between the register change's writes: the first write went out and the rest
// never do; the change looks accepted, and the status line tells why nothing follows.
TEST(ThreadedHostTest, UnpluggedDuringTheRegisterChangesWritesTheStatusLineSaysSo) {
    Host host(true);
    host.Run(kCounter);
    const auto before = host.recorder.commands.size();
    host.dialogs.inputs = {"H100"};
    host.board.UnplugAfterCommands(1);
    host.Do([&host] { host.debugger.ChangeRegister("PC"); });
    const std::vector<Command> change(host.recorder.commands.begin() + before,
                                      host.recorder.commands.end());
    EXPECT_EQ(change, (std::vector<Command>{{CmdWriteRam, 0x40, 0, 0x01, 0, 0, 0, 0}}));
    EXPECT_EQ(host.statusLine, "USB board lost at 14:03:27");
    ASSERT_EQ(host.dialogs.shown.size(), 1u);
    EXPECT_TRUE(host.dialogs.shown[0].input);
}

// The debugger window closes while its register change waits for the user's answer: the
// change goes out all the same, and nothing more reaches the closed window.
TEST(ThreadedHostTest, AWindowClosedWhileItsChangeWaitsForTheAnswerGetsNothingMore) {
    Host host(true);
    host.Run(kCounter);
    const auto before = host.recorder.commands.size();
    const std::string listing = host.window.dt;
    const std::string header = host.window.header;
    host.dialogs.inputs = {"H100"};
    host.uiDialogs.beforeAnswer = [&host] { host.windowProxy.Detach(); };
    host.Do([&host] { host.debugger.ChangeRegister("PC"); });
    host.Do([&host] { host.debugger.ChooseRegisterView(RegisterView::Byte10); });
    const std::vector<Command> change(host.recorder.commands.begin() + before,
                                      host.recorder.commands.end());
    EXPECT_EQ(change, (std::vector<Command>{{CmdWriteRam, 0x40, 0, 0x01, 0, 0, 0, 0},
                                            {CmdWriteRam, 0x41, 0, 0x00, 0, 0, 0, 0},
                                            {CmdStop, 0, 0, 0, 0, 0, 0, 0}}));
    // The view chosen afterwards was drawn into nothing.
    EXPECT_EQ(host.window.dt, listing);
    EXPECT_EQ(host.window.header, header);
}

// The memory window closes while its ROM dump asks "continue?": the user answers Yes, the
// second page is read from the board, and the closed window gets none of it.
TEST(ThreadedHostTest, AMemoryWindowClosedWhileItsDumpAsksGetsNothingMore) {
    Host host(true);
    std::string shownAtClose;
    host.dialogs.answers = {MessageAnswer::Yes, MessageAnswer::No};
    host.uiDialogs.beforeAnswer = [&host, &shownAtClose] {
        if (!host.outputProxy.Attached())
            return;
        shownAtClose = host.output.text;
        host.outputProxy.Detach();
    };
    host.Do([&host] { host.analysis.ReadRomClick(); });
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"continue?", "continue?"}));
    EXPECT_EQ(host.recorder.WithCode(CmdReadRom).size(), 257u + 272u);
    EXPECT_EQ(shownAtClose.substr(0, 27), "  ................\r\n0000:  ");
    EXPECT_EQ(host.output.text, shownAtClose);
}

// The editor closes while a download runs: the way to the board closes, the download ends at
// once against nothing, its failure message is not shown, and the board thread ends.
TEST(ThreadedHostTest, TheEditorClosedDuringADownloadEndsItAtOnceAndQuietly) {
    Host host(true, 4); // step, reset, the quick block at 0, and held in the one at 4
    host.debugger.EventObserver = nullptr;
    host.thread.Post(
        [&host] { host.outcome = host.road.Run(SourceLines(kCounter), host.windowProxy); });
    host.gate.WaitForArrival();
    // What the application does at its end, on the user-interface thread.
    host.ui.Close();
    host.watch.Close();
    host.thread.Stop();
    host.queue.Discard();
    host.gate.Open();
    host.thread.WaitUntilIdle();
    EXPECT_EQ(host.outcome, RunOutcome::DownloadFailed);
    EXPECT_EQ(host.recorder.Codes(),
              (std::vector<std::uint8_t>{CmdStep, CmdReset, CmdWriteRomQuick, CmdWriteRomQuick}));
    EXPECT_TRUE(host.dialogs.shown.empty());
    EXPECT_EQ(host.window.shows, 0);
    EXPECT_FALSE(host.thread.Post([] {}));
}

// A step over a call and a step out go step by step on the board thread, one step a tick: a stop
// queued between two ticks ends the step over inside the subroutine, and the step out from there
// goes on to the caller. What is sent, what is shown and the steps recorded are those of one
// thread.
TEST(ThreadedHostTest, AStepOverAndAStepOutGoOneStepATickOnTheBoardThread) {
    const std::vector<std::string> kCall = {
        "start:  clr B0",    "        call add3", "        debug B0",
        "        jmp start", "add3:   inc B0",    "        inc B0",
        "        inc B0",    "        ret",       "END"};
    std::optional<Host> hosts[2];
    for (const bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "board thread" : "one thread");
        Host& host = hosts[threaded].emplace(threaded);
        host.Run(kCall);
        host.Do([&host] { host.debugger.StepProgram(); });
        host.TickUntilQuiet();
        host.Do([&host] { host.debugger.StepOver(); });
        for (int tick = 0; tick < 5; ++tick)
            host.Tick();
        ASSERT_TRUE(InStepSeries(host.debugger.ControlState()));
        host.Do([&host] { host.debugger.HaltProgram(); });
        EXPECT_EQ(host.debugger.ControlState(), RunControlState::Halted);
        host.Do([&host] { host.debugger.StepOut(); });
        for (int tick = 0; tick < 100 && InStepSeries(host.debugger.ControlState()); ++tick)
            host.Tick();
        EXPECT_EQ(host.debugger.ControlState(), RunControlState::Halted);
        EXPECT_EQ(host.debugger.StatusBytes[1], 4) << "after the call";
        EXPECT_EQ(host.board.Memory().ByteRegister(0), 3);
    }
    const Host& one = *hosts[0];
    const Host& threaded = *hosts[1];
    EXPECT_EQ(threaded.recorder.commands, one.recorder.commands);
    EXPECT_EQ(threaded.window.EchoText(), one.window.EchoText());
    EXPECT_EQ(threaded.debugger.Steps().Size(), one.debugger.Steps().Size());
    EXPECT_EQ(one.debugger.Steps().Size(), 1U + 5U) << "the call, three incs and the ret";
    EXPECT_TRUE(threaded.Messages().empty());
}

} // namespace
} // namespace voklink::testing
