// DebuggerFixture: a Debugger over a real link to the simulated board or to a scripted HID
// backend, with a window that keeps the texts it is given and a record of every command sent.
#pragma once

#include "assembler/Assembler.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "debugger/Debugger.h"
#include "debugger/RunWindow.h"
#include "link/ScriptedHidBackend.h"
#include "link/TargetLink.h"
#include "support/AssembleOrFail.h"
#include "support/CommandRecorder.h"
#include "support/RecordingClock.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace voklink::testing {

// Keeps what the debugger shows, as the window's controls would.
class TextWindow : public RunWindow {
  public:
    std::string dt, header, regs, stk;
    std::vector<std::string> echoLines; // oldest first
    int selectionStart = -1, selectionLength = -1;
    double registerFontSize = 9.75;
    bool monitorRunning = false;
    int monitorStarts = 0, monitorStops = 0, shows = 0;

    std::string ListingText() const override { return dt; }
    void SetListingText(const std::string& text) override { dt = text; }
    void SelectListing(int start, int length) override {
        selectionStart = start;
        selectionLength = length;
    }
    void SetHeader(const std::string& caption) override { header = caption; }
    void SetRegisters(const std::string& text) override { regs = text; }
    void SetRegisterFontSize(double points) override { registerFontSize = points; }
    void SetStack(const std::string& text) override { stk = text; }
    void AddEchoLine(const std::string& line) override { echoLines.push_back(line); }
    int undoneLines = 0; // echo lines marked as sent by undone steps
    std::string stepBackWhyOff, stepBackNote;
    void MarkEchoLinesUndone(int count) override { undoneLines += count; }
    void SetStepBack(const std::string& whyOff) override { stepBackWhyOff = whyOff; }
    void SetStepBackNote(const std::string& note) override { stepBackNote = note; }
    void StopMonitor() override {
        monitorRunning = false;
        ++monitorStops;
    }
    void StartMonitor() override {
        monitorRunning = true;
        ++monitorStarts;
    }
    void ShowWindow() override { ++shows; }
    std::vector<std::string> chooser; // the list of chg
    void FillRegisterChooser(const std::vector<std::string>& entries) override {
        chooser.insert(chooser.end(), entries.begin(), entries.end());
    }

    // The echo box's text: newest line first, each ending with CR LF.
    std::string EchoText() const {
        std::string text;
        std::for_each(echoLines.rbegin(), echoLines.rend(),
                      [&text](const std::string& line) { text += line + "\r\n"; });
        return text;
    }
    std::string SelectedListing() const {
        if (selectionStart < 0)
            return {};
        return dt.substr(static_cast<std::size_t>(selectionStart),
                         static_cast<std::size_t>(selectionLength));
    }
};

// A program of these image bytes from address 0 and this location counter, as an assembly
// would leave it; for downloads whose bytes matter more than their source.
inline std::shared_ptr<const AssemblyResult> ImageProgram(const std::vector<std::uint8_t>& bytes,
                                                          std::int32_t locationCounter) {
    auto program = std::make_shared<AssemblyResult>();
    std::copy(bytes.begin(), bytes.end(), program->CodeImage.begin());
    program->LocationCounter = locationCounter;
    program->Status = AssemblyStatus::Assembled;
    return program;
}

inline std::string SourceLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

// What the debugger works with, apart from the board.
struct DebuggerParts {
    RecordingDialogs dialogs;
    RecordingClock clock;
    Assembler assembler{dialogs};
    TextWindow window;

    // Assembles the text; a failing assembly fails the test.
    void AssembleText(const std::string& text) {
        program = AssembleOrFail(assembler, dialogs, text);
    }
    std::shared_ptr<const AssemblyResult> program; // the last one assembled
    void Assemble(const std::vector<std::string>& lines) { AssembleText(SourceLines(lines)); }
    // The program of these DEFINE lines and an END line: names for the debugger to keep.
    std::shared_ptr<const AssemblyResult> Defining(std::vector<std::string> lines) {
        lines.push_back("END");
        return AssembleOrFail(assembler, dialogs, SourceLines(lines));
    }
};

// The debugger on the simulated board.
class SimulatedBoardTest : public ::testing::Test, protected DebuggerParts {
  protected:
    SimulatedBoard board;
    SimulatedBoardBackend boardBackend{board};
    CommandRecorder recorder{boardBackend};
    TargetLink link{recorder};
    Debugger debugger{link, assembler, dialogs, clock};

    SimulatedBoardTest() { debugger.AttachWindow(&window); }

    // Assembles and takes the Run road up to the shown window.
    void Load(const std::vector<std::string>& lines) { LoadText(SourceLines(lines)); }
    void LoadText(const std::string& text) {
        AssembleText(text);
        ASSERT_TRUE(debugger.ResetTarget());
        ASSERT_TRUE(debugger.DownloadCode(program));
        ASSERT_TRUE(debugger.PrepareStart());
        debugger.NumberBase = OutputBase::Hexadecimal;
        debugger.RefreshDebugView();
    }

    // Ticks of the monitor timer until one handles nothing (at most limit).
    void TickUntilQuiet(int limit = 1000) {
        for (int tick = 0; tick < limit; ++tick) {
            const auto before = handled;
            debugger.MonitorTick();
            if (handled == before)
                return;
        }
    }
    // Ticks until one brings nothing while the program is neither running nor stepping.
    void Settle(int limit = 1000) {
        for (int tick = 0; tick < limit; ++tick) {
            const int before = handled;
            debugger.MonitorTick();
            if (handled == before && debugger.RunState() != TargetRunState::Running &&
                debugger.RunState() != TargetRunState::Stepping)
                return;
        }
    }
    int Pc() const { return debugger.StatusBytes[0] << 8 | debugger.StatusBytes[1]; }
    // The ROM cells up to LocationCounter that differ from the image downloaded.
    std::vector<int> CellsChanged() const {
        std::vector<int> cells;
        for (int a = 0; a <= program->LocationCounter; ++a) {
            if (board.Memory().Rom(static_cast<std::uint16_t>(a)) !=
                program->CodeImage[static_cast<std::size_t>(a)])
                cells.push_back(a);
        }
        return cells;
    }
    bool RomAsDownloaded() const { return CellsChanged().empty(); }
    int handled = 0;
    void CountEvents() {
        debugger.EventObserver = [this](const std::array<std::uint8_t, 8>&) { ++handled; };
    }

    // Every event the debugger handles from now on, in order of arrival, E1..E8 each.
    std::vector<std::array<std::uint8_t, 8>> events;
    void RecordEvents() {
        debugger.EventObserver = [this](const std::array<std::uint8_t, 8>& event) {
            events.push_back(event);
            ++handled;
        };
    }
    // One tick of the monitor timer; the number of events handled (with RecordEvents).
    int Tick() {
        const int before = handled;
        debugger.MonitorTick();
        return handled - before;
    }
};

// The debugger on a scripted HID backend that answers from a list.
class ScriptedBoardTest : public ::testing::Test, protected DebuggerParts {
  protected:
    static constexpr const char* kBoardPath = "/dev/hidraw-board";
    ScriptedHidBackend backend;
    TargetLink link{backend};
    Debugger debugger{link, assembler, dialogs, clock};

    ScriptedBoardTest() {
        backend.AddBoard(kBoardPath);
        link.FindTarget(); // open, as after the commands before
        debugger.AttachWindow(&window);
    }

    void Answer(std::vector<std::uint8_t> replyBytes) {
        replyBytes.resize(8, 0);
        replyBytes.insert(replyBytes.begin(), 0); // report ID
        backend.answers.push_back(ScriptedAnswer::Report(std::move(replyBytes)));
    }
    void TimeOut() { backend.answers.push_back(ScriptedAnswer::TimeOut()); }

    // The commands written, bytes 1..8 each.
    std::vector<Command> Commands() const {
        std::vector<Command> commands;
        for (const auto& report : backend.written) {
            Command command{};
            for (std::size_t i = 1; i < report.bytes.size() && i <= command.size(); ++i)
                command[i - 1] = report.bytes[i];
            commands.push_back(command);
        }
        return commands;
    }
};

} // namespace voklink::testing
