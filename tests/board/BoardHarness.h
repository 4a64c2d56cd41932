// BoardHarness: a simulated board behind a real TargetLink, with an assembler to build the
// programs it runs and the product's Debugger (without a window) to reset, load, run, step
// and poll it; every debug event the debugger handles is kept for the test.
#pragma once

#include "assembler/Assembler.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "debugger/Debugger.h"
#include "link/Protocol.h"
#include "link/TargetLink.h"
#include "support/AssembleOrFail.h"
#include "support/RecordingClock.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace voklink::testing {

inline BoardReport ReplyBytes(const TargetLink& link) {
    BoardReport reply{};
    for (std::size_t k = 1; k <= reply.size(); ++k)
        reply[k - 1] = link.ReplyBuffer()[k];
    return reply;
}

inline std::string SourceFromLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

// A program from examples/, as its bytes.
inline std::string ReadExample(const std::string& name) {
    std::ifstream file(std::string(VOKLINK_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class BoardHarness {
  public:
    SimulatedBoard board;
    SimulatedBoardBackend backend{board};
    TargetLink link{backend};
    RecordingDialogs dialogs;
    RecordingClock clock;
    Assembler assembler{dialogs};
    Debugger debugger{link, assembler, dialogs, clock};

    BoardHarness() {
        debugger.EventObserver = [this](const BoardReport& event) { handled_.push_back(event); };
    }

    // Assembles the text; a failing assembly fails the test with its messages.
    void Assemble(const std::string& text) { program = AssembleOrFail(assembler, dialogs, text); }
    std::shared_ptr<const AssemblyResult> program; // the last one assembled

    // Assembles, then the Run command's reset, download and start preparation.
    void LoadText(const std::string& text) {
        Assemble(text);
        ASSERT_TRUE(debugger.ResetTarget());
        ASSERT_TRUE(debugger.DownloadCode(program));
        ASSERT_TRUE(debugger.PrepareStart());
    }
    void Load(const std::vector<std::string>& lines) { LoadText(SourceFromLines(lines)); }

    // One tick of the debugger's monitor timer: the events it handled (at most 15).
    std::vector<BoardReport> Tick() {
        handled_.clear();
        debugger.MonitorTick();
        return handled_;
    }

    // Ticks until one handles nothing (at most limit); the number of events handled.
    std::size_t TickUntilQuiet(int limit = 1000) {
        std::size_t total = 0;
        for (int tick = 0; tick < limit; ++tick) {
            const std::size_t count = Tick().size();
            total += count;
            if (count == 0)
                break;
        }
        return total;
    }

    // The debugger's step and the tick that fetches its dump.
    std::vector<BoardReport> Step() {
        debugger.StepProgram();
        return Tick();
    }

    // The debugger's run, then ticks until the board has stopped and a tick brings nothing
    // (at most maxTicks); the debugger answers a break with a step. All events in order.
    std::vector<BoardReport> RunToStop(int maxTicks = 200) {
        debugger.RunProgram();
        std::vector<BoardReport> all;
        for (int tick = 0; tick < maxTicks; ++tick) {
            const auto events = Tick();
            all.insert(all.end(), events.begin(), events.end());
            if (board.State() != BoardState::Running && events.empty())
                break;
        }
        return all;
    }

  private:
    std::vector<BoardReport> handled_;
};

// The events of a kind, in order.
inline std::vector<BoardReport> EventsWithCode(const std::vector<BoardReport>& events,
                                               std::uint8_t code) {
    std::vector<BoardReport> found;
    for (const auto& event : events)
        if (event[0] == code)
            found.push_back(event);
    return found;
}

// The text of the text events, joined.
inline std::string EventTexts(const std::vector<BoardReport>& events) {
    std::string text;
    for (const auto& event : EventsWithCode(events, EventText))
        for (std::size_t i = 1; i < event.size() && event[i] != 0; ++i)
            text += static_cast<char>(event[i]);
    return text;
}

} // namespace voklink::testing
