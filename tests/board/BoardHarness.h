// BoardHarness: a simulated board behind a real TargetLink, with an assembler to build the
// programs it runs, and the host's command sequences for reset, download and polling.
#pragma once

#include "assembler/Assembler.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "link/TargetLink.h"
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
    Assembler assembler{dialogs};

    // Assembles the text; a failing assembly fails the test with its messages.
    void Assemble(const std::string& text) {
        assembler.SourceText = text;
        assembler.InitAssemblerTables();
        bool ok = false;
        try {
            ok = assembler.AssembleSource();
        } catch (const AssemblyAbandoned&) {
        }
        ASSERT_TRUE(ok) << (dialogs.shown.empty() ? "abandoned" : dialogs.shown.front().text);
    }

    // The host's reset: drop a pending report, step, reset, then the ready reply.
    bool Reset() {
        link.PollReply();
        link.SendCommand(CmdStep);
        link.SendCommand(CmdReset);
        for (int i = 0; i < 35; ++i) {
            if (!link.PollReply())
                return false;
            if (link.ReplyBuffer()[1] == 0x81 || link.ReplyBuffer()[1] == 0x82)
                return true;
        }
        return false;
    }

    // Quick blocks over 0..LocationCounter, each confirmed by its check byte.
    bool Download() {
        const auto& image = assembler.CodeImage;
        auto cell = [&](std::int32_t address) -> std::uint8_t {
            return address < Assembler::kImageCells ? image[static_cast<std::size_t>(address)] : 0;
        };
        for (std::int32_t a = 0; a <= assembler.LocationCounter; a += 4) {
            link.SendCommand(CmdWriteRomQuick, static_cast<std::uint8_t>(a & 0xFF),
                             static_cast<std::uint8_t>(a >> 8), cell(a), cell(a + 1), cell(a + 2),
                             cell(a + 3), cell(a + 4));
            link.ReadReply();
            const std::uint8_t check = static_cast<std::uint8_t>(
                cell(a) ^ cell(a + 1) ^ cell(a + 2) ^ cell(a + 3) ^ (a & 0xFF) ^ (a >> 8));
            if (link.ReplyBuffer()[1] != check)
                return false;
        }
        return true;
    }

    // The host's start preparation: PC 0, SP 0xE0, control byte cleared.
    bool PrepareStart() {
        link.SendCommand(CmdWriteRam, 0x40, 0, 0);
        link.ReadReply();
        link.SendCommand(CmdWriteRam, 0x41, 0, 0);
        link.ReadReply();
        link.SendCommand(CmdWriteRam, 0x42, 0, 0xE0);
        link.ReadReply();
        if (link.ReplyBuffer()[1] != 0xE0)
            return false;
        link.SendCommand(CmdWriteRam, 0x44, 0, 0);
        link.ReadReply();
        return true;
    }

    // Assembles, resets, downloads and prepares the start, as the Run command does.
    void LoadText(const std::string& text) {
        Assemble(text);
        ASSERT_TRUE(Reset());
        ASSERT_TRUE(Download());
        ASSERT_TRUE(PrepareStart());
    }
    void Load(const std::vector<std::string>& lines) { LoadText(SourceFromLines(lines)); }

    // One timer tick of the host: a poll and up to maxReads event reads.
    std::vector<BoardReport> Poll(int maxReads = 15) {
        std::vector<BoardReport> events;
        link.SendCommand(CmdPoll);
        for (int i = 0; i < maxReads && link.PollReply(); ++i)
            events.push_back(ReplyBytes(link));
        return events;
    }

    // A step and the tick that fetches its dump.
    std::vector<BoardReport> Step() {
        link.SendCommand(CmdStep);
        return Poll();
    }

    // Run, then ticks until the board stops running (or maxPolls ticks), answering a break
    // with a step as the host does. All events in order of arrival.
    std::vector<BoardReport> RunToStop(int maxPolls = 200) {
        link.SendCommand(CmdRun);
        link.ReadReply();
        std::vector<BoardReport> all;
        for (int tick = 0; tick < maxPolls; ++tick) {
            const auto events = Poll();
            for (const auto& event : events) {
                if (event[0] == EventBreak)
                    link.SendCommand(CmdStep);
            }
            all.insert(all.end(), events.begin(), events.end());
            if (board.State() != BoardState::Running && events.empty())
                break;
        }
        return all;
    }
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
