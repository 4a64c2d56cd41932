// The windows as the board thread sees them: texts copied and handed over on the
// user-interface thread, gathered while the window has not taken them, and nothing for a
// window that has closed.
#include "DebuggerFixture.h"

#include "analysis/AnalyseWindowProxy.h"
#include "debugger/BoardThread.h"
#include "debugger/DebuggerWindowProxy.h"
#include "debugger/WindowLane.h"
#include "platform/UiBridge.h"
#include "support/Gate.h"
#include "support/ManualUiQueue.h"
#include "support/RecordingClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voklink::testing {
namespace {

// Records every call in the order the window gets it.
class CallLog final : public RunWindow {
  public:
    std::vector<std::string> calls;
    std::string ListingText() const override { return "initial"; }
    void SetListingText(const std::string& text) override { calls.push_back("dt " + text); }
    void SelectListing(int start, int length) override {
        calls.push_back("select " + std::to_string(start) + "," + std::to_string(length));
    }
    void SetListingLines(int firstLine) override {
        calls.push_back("lines from " + std::to_string(firstLine));
    }
    void MarkBreakpointLines(const std::vector<int>& lines) override {
        calls.push_back("marks " + std::to_string(lines.size()));
    }
    void SetHeader(const std::string& caption) override { calls.push_back("header " + caption); }
    void SetRegisters(const std::string& text) override { calls.push_back("regs " + text); }
    void SetRegisterFontSize(double points) override {
        calls.push_back("font " + std::to_string(static_cast<int>(points)));
    }
    void SetStack(const std::string& text) override { calls.push_back("stk " + text); }
    void AddEchoLine(const std::string& line) override { calls.push_back("echo " + line); }
    void SetWaitingFor(const std::string& reason) override { calls.push_back("wait " + reason); }
    void StopMonitor() override { calls.push_back("stop"); }
    void StartMonitor() override { calls.push_back("start"); }
    void ShowWindow() override { calls.push_back("show"); }
    void FillRegisterChooser(const std::vector<std::string>& entries) override {
        calls.push_back("chg " + std::to_string(entries.size()));
    }
    void RedrawLater() override { calls.push_back("redraw later"); }
};

// The test's thread plays the board thread; RunPosted plays the user-interface thread.
struct ProxyRig {
    ManualUiQueue queue{true};
    UiBridge ui{queue};
    CallLog window;
    DebuggerWindowProxy proxy{ui, window};
};

TEST(DebuggerWindowProxyTest, NothingReachesTheWindowUntilTheUserInterfaceThreadTakesIt) {
    ProxyRig rig;
    rig.proxy.SetHeader("Byte 0");
    rig.proxy.AddEchoLine("Break");
    EXPECT_TRUE(rig.window.calls.empty());
    EXPECT_EQ(rig.queue.RunPosted(), 1); // one delivery for everything gathered
    EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"header Byte 0", "echo Break"}));
}

// The waiting line is set while the board thread is held in a question: it arrives at once
// on its own, and its clearing after the answer arrives too.
TEST(DebuggerWindowProxyTest, TheWaitingLineArrivesAndItsClearingToo) {
    ProxyRig rig;
    rig.proxy.SetWaitingFor("asked");
    EXPECT_EQ(rig.queue.RunPosted(), 1);
    rig.proxy.SetWaitingFor("");
    EXPECT_EQ(rig.queue.RunPosted(), 1);
    EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"wait asked", "wait "}));
}

// Two dumps before the window draws: it draws the second; every output line arrives in order.
TEST(DebuggerWindowProxyTest, TheNewestTextOfEachControlAndEveryEchoLineArrive) {
    ProxyRig rig;
    for (const char* dump : {"1", "2"}) {
        rig.proxy.SetListingText(std::string("listing ") + dump);
        rig.proxy.SetListingLines(dump[0] - '0');
        rig.proxy.SelectListing(4, 10);
        rig.proxy.MarkBreakpointLines({2, 5});
        rig.proxy.SetRegisterFontSize(9);
        rig.proxy.SetRegisters(std::string("rows ") + dump);
        rig.proxy.SetStack(std::string("stack ") + dump);
        rig.proxy.AddEchoLine(std::string("counter: 0") + dump);
    }
    rig.proxy.StopMonitor();
    rig.proxy.StartMonitor();
    rig.proxy.FillRegisterChooser({"PC", "B0"});
    rig.proxy.ShowWindow();
    rig.queue.RunPosted();
    EXPECT_EQ(rig.window.calls,
              (std::vector<std::string>{"dt listing 2", "lines from 2", "select 4,10", "marks 2",
                                        "font 9", "regs rows 2", "stk stack 2", "echo counter: 01",
                                        "echo counter: 02", "chg 2", "start", "show"}));
}

// A selection and the source lines belong to the listing they were given with: a newer
// listing drops them.
TEST(DebuggerWindowProxyTest, ANewListingDropsTheSelectionAndLinesOfTheOldOne) {
    ProxyRig rig;
    rig.proxy.SetListingText("old");
    rig.proxy.SetListingLines(7);
    rig.proxy.SelectListing(0, 3);
    rig.proxy.SetListingText("write ROM\r\n");
    rig.queue.RunPosted();
    EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"dt write ROM\r\n"}));
}

// The reset adds its count to dt's text as the debugger left it, drawn or not.
TEST(DebuggerWindowProxyTest, ListingTextIsTheLastTextSetEvenBeforeItIsDrawn) {
    ProxyRig rig;
    EXPECT_EQ(rig.proxy.ListingText(), "initial");
    rig.proxy.SetListingText("write ROM\r\n");
    rig.proxy.SetListingText(rig.proxy.ListingText() + " reset 0 ->");
    EXPECT_EQ(rig.proxy.ListingText(), "write ROM\r\n reset 0 ->");
    rig.queue.RunPosted();
    EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"dt write ROM\r\n reset 0 ->"}));
}

TEST(DebuggerWindowProxyTest, AClosedWindowGetsNothingAndItsMonitorStaysStopped) {
    ProxyRig rig;
    rig.proxy.StartMonitor();
    EXPECT_TRUE(rig.proxy.MonitorRunning());
    rig.proxy.AddEchoLine("before");
    rig.proxy.Detach(); // the window closed before it took the line
    rig.proxy.AddEchoLine("after");
    rig.proxy.StartMonitor();
    rig.proxy.ShowWindow();
    rig.queue.RunPosted();
    EXPECT_TRUE(rig.window.calls.empty());
    EXPECT_FALSE(rig.proxy.MonitorRunning());
    EXPECT_FALSE(rig.proxy.Attached());
}

TEST(DebuggerWindowProxyTest, TheMonitorCountsAsStoppedFromTheStopOnBeforeTheWindowHearsOfIt) {
    ProxyRig rig;
    rig.proxy.StartMonitor();
    rig.queue.RunPosted();
    rig.proxy.StopMonitor();
    EXPECT_FALSE(rig.proxy.MonitorRunning());
    rig.queue.RunPosted();
    EXPECT_EQ(rig.window.calls, (std::vector<std::string>{"start", "stop"}));
}

class OutputLog final : public AnalyseWindow {
  public:
    std::vector<std::string> calls;
    std::string text;
    void SetOutputText(const std::string& t) override {
        calls.push_back("set " + t);
        text = t;
    }
    void AppendOutput(const std::string& t) override {
        calls.push_back("append " + t);
        text += t;
    }
};

// Without a clock every redraw is built; with one, at most one a redraw pause, whatever the
// dump rate. The window is asked once for the redraw put off, and its ask (or the user's
// command) is drawn at once.
TEST(DebuggerWindowProxyTest, WithAClockTheTextsAreBuiltAtMostOnceARedrawPause) {
    ProxyRig unpaced;
    EXPECT_TRUE(unpaced.proxy.DrawsNow());
    EXPECT_TRUE(unpaced.proxy.DrawsNow());

    ManualUiQueue queue{true};
    UiBridge ui{queue};
    CallLog window;
    RecordingClock clock;
    DebuggerWindowProxy proxy{ui, window, &clock};
    EXPECT_TRUE(proxy.DrawsNow()) << "the first redraw";
    clock.Advance(39);
    EXPECT_FALSE(proxy.DrawsNow());
    EXPECT_FALSE(proxy.DrawsNow());
    queue.RunPosted();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"redraw later"})) << "asked once";

    proxy.DrawNextAtOnce(); // the window's pause is over, or the user asked
    EXPECT_TRUE(proxy.DrawsNow());
    EXPECT_FALSE(proxy.DrawsNow()) << "a new pause runs from that redraw";
    clock.Advance(40);
    EXPECT_TRUE(proxy.DrawsNow()) << "the pause is over";
    clock.Advance(1);
    EXPECT_FALSE(proxy.DrawsNow());
    queue.RunPosted();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"redraw later", "redraw later"}))
        << "asked again after a redraw came between";

    proxy.Detach();
    clock.Advance(100);
    EXPECT_FALSE(proxy.DrawsNow()) << "no texts are built for a closed window";
}

// A tick queued while the monitor ran, which comes to run only after the monitor stopped,
// does nothing: no poll follows a stop. A tick of a running monitor runs.
TEST(WindowLaneTest, ATickQueuedBeforeTheMonitorStoppedDoesNotRun) {
    struct Core {
        int ticks = 0;
        void DetachWindow(RunWindow*) {}
    } core;
    ManualUiQueue queue{true};
    UiBridge ui{queue};
    CallLog window;
    auto proxy = std::make_shared<DebuggerWindowProxy>(ui, window);
    BoardThread board;
    WindowLane<Core, RunWindow, DebuggerWindowProxy> lane{core, window};
    lane.QueueTo(board, proxy);

    proxy->StartMonitor();
    lane.Tick([](Core& ticked) { ++ticked.ticks; });
    board.WaitUntilIdle();
    EXPECT_EQ(core.ticks, 1) << "the monitor runs";

    Gate held;
    board.Post([&held] { held.Pass(); });
    held.WaitForArrival();
    lane.Tick([](Core& ticked) { ++ticked.ticks; });
    proxy->StopMonitor();
    held.Open();
    board.WaitUntilIdle();
    EXPECT_EQ(core.ticks, 1) << "the tick came after the stop";
}

TEST(AnalyseWindowProxyTest, WhatTheWindowHasNotTakenArrivesAsOneReplacementAndOneAppend) {
    ManualUiQueue queue(true);
    UiBridge ui(queue);
    OutputLog window;
    AnalyseWindowProxy proxy(ui, window);
    proxy.AppendOutput("dropped by the replacement");
    proxy.SetOutputText("read ram");
    proxy.AppendOutput("\r\n00 ");
    proxy.AppendOutput("01 ");
    EXPECT_EQ(queue.RunPosted(), 1);
    proxy.AppendOutput("02 ");
    queue.RunPosted();
    EXPECT_EQ(window.calls,
              (std::vector<std::string>{"set read ram", "append \r\n00 01 ", "append 02 "}));
    EXPECT_EQ(window.text, "read ram\r\n00 01 02 ");
}

TEST(AnalyseWindowProxyTest, AClosedWindowGetsNothing) {
    ManualUiQueue queue(true);
    UiBridge ui(queue);
    OutputLog window;
    AnalyseWindowProxy proxy(ui, window);
    proxy.SetOutputText("read ram");
    proxy.Detach();
    proxy.AppendOutput("00 ");
    queue.RunPosted();
    EXPECT_TRUE(window.calls.empty());
    EXPECT_FALSE(proxy.Attached());
}

} // namespace
} // namespace voklink::testing
