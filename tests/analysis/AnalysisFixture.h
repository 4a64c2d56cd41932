// AnalysisFixture: the memory analysis core with the debugger over a real link to the
// simulated board, a window that keeps at's text, a record of the commands and reads, and
// replies lost for chosen ROM addresses.
#pragma once

#include "analysis/MemoryAnalysis.h"
#include "assembler/Assembler.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "debugger/Debugger.h"
#include "link/TargetLink.h"
#include "support/AssembleOrFail.h"
#include "support/RecordingClock.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace voklink::testing {

using Command = std::array<std::uint8_t, 8>; // command bytes 1..8

// Passes everything to the simulated board's backend, records each command written and
// counts the reads; the board loses its reply to a CmdReadRom of a chosen address.
class BoardTap final : public HidBackend {
  public:
    BoardTap(SimulatedBoard& board, HidBackend& inner) : board_(board), inner_(inner) {}
    std::vector<Command> commands;
    int reads = 0;
    std::map<int, int> loseReadRom; // ROM address -> replies to lose at it

    std::vector<HidInterfaceInfo> EnumerateInterfaces() override {
        return inner_.EnumerateInterfaces();
    }
    std::unique_ptr<HidDevice> Open(const std::string& path) override {
        auto device = inner_.Open(path);
        if (!device)
            return nullptr;
        return std::make_unique<Device>(*this, std::move(device));
    }

    std::vector<Command> WithCode(std::uint8_t code) const {
        std::vector<Command> found;
        for (const auto& command : commands)
            if (command[0] == code)
                found.push_back(command);
        return found;
    }

  private:
    class Device final : public HidDevice {
      public:
        Device(BoardTap& owner, std::unique_ptr<HidDevice> inner)
            : owner_(owner), inner_(std::move(inner)) {}
        bool Write(std::span<const std::uint8_t> report) override {
            Command command{};
            for (std::size_t i = 1; i < report.size() && i <= command.size(); ++i)
                command[i - 1] = report[i];
            owner_.commands.push_back(command);
            if (command[0] == CmdReadRom) {
                auto lose = owner_.loseReadRom.find(command[1] | command[2] << 8);
                if (lose != owner_.loseReadRom.end() && lose->second > 0) {
                    --lose->second;
                    owner_.board_.LoseReplies(1);
                }
            }
            return inner_->Write(report);
        }
        HidReadResult Read(std::span<std::uint8_t> buffer, int timeoutMs) override {
            ++owner_.reads;
            return inner_->Read(buffer, timeoutMs);
        }

      private:
        BoardTap& owner_;
        std::unique_ptr<HidDevice> inner_;
    };

    SimulatedBoard& board_;
    HidBackend& inner_;
};

// Keeps at's text, as the window's text box would.
class TextAnalyseWindow final : public AnalyseWindow {
  public:
    std::string at;
    void SetOutputText(const std::string& text) override { at = text; }
    void AppendOutput(const std::string& text) override { at += text; }
};

// The debugger window, for what the reset writes into it.
class ProgressWindow final : public DebuggerWindow {
  public:
    std::string dt;
    std::string waitingFor;
    int monitorStops = 0;
    std::string ListingText() const override { return dt; }
    void SetWaitingFor(const std::string& reason) override { waitingFor = reason; }
    void SetListingText(const std::string& text) override { dt = text; }
    void SelectListing(int, int) override {}
    void SetHeader(const std::string&) override {}
    void SetRegisters(const std::string&) override {}
    void SetRegisterFontSize(double) override {}
    void SetStack(const std::string&) override {}
    void AddEchoLine(const std::string&) override {}
    void StopMonitor() override { ++monitorStops; }
    void StartMonitor() override {}
    void ShowWindow() override {}
};

// Answers each page question Yes until it has seen `pages` of them, keeping at's text at each;
// other boxes are recorded and answered OK.
class PagingDialogs final : public Dialogs {
  public:
    PagingDialogs(const TextAnalyseWindow& window, int pages) : window_(window), wanted_(pages) {}
    std::vector<std::string> pages;
    std::vector<std::string> messages;

    MessageAnswer ShowMessage(const std::string& text, const std::string&, MessageButtons buttons,
                              bool) override {
        if (buttons != MessageButtons::YesNo) {
            messages.push_back(text);
            return MessageAnswer::Ok;
        }
        pages.push_back(window_.at);
        return static_cast<int>(pages.size()) < wanted_ ? MessageAnswer::Yes : MessageAnswer::No;
    }
    std::string InputBox(const std::string&, const std::string&, const std::string&, int,
                         int) override {
        return {};
    }

  private:
    const TextAnalyseWindow& window_;
    int wanted_;
};

inline std::string SourceLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

inline std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : "\r\n") + lines[i];
    return text;
}

// Everything the memory window works with, the instruction table loaded and a window
// attached, as after the Analyse command.
struct AnalysisParts {
    SimulatedBoard board;
    SimulatedBoardBackend boardBackend{board};
    BoardTap tap{board, boardBackend};
    TargetLink link{tap};
    RecordingDialogs dialogs;
    RecordingClock clock;
    Assembler assembler{dialogs};
    Debugger debugger{link, assembler, dialogs, clock};
    MemoryAnalysis analysis{link, assembler, debugger, dialogs, clock};
    TextAnalyseWindow window;
    std::shared_ptr<const AssemblyResult> program; // the last one downloaded

    AnalysisParts() {
        assembler.LoadInstructionTable();
        analysis.AttachWindow(&window);
    }

    // The line DisassembleOne writes for the instruction at address.
    std::string DecodeAt(std::uint16_t address) {
        window.at.clear();
        analysis.RomAddress = address;
        analysis.InstrAddress = address;
        analysis.DisassembleOne();
        return window.at;
    }

    // Assembles the lines and downloads them through the debugger, as the Run command does.
    void Download(const std::vector<std::string>& lines) { DownloadText(SourceLines(lines)); }
    void DownloadText(const std::string& text) {
        program = AssembleOrFail(assembler, dialogs, text);
        ASSERT_TRUE(program->Assembled());
        ASSERT_TRUE(debugger.ResetTarget());
        ASSERT_TRUE(debugger.DownloadCode(program));
    }
};

class AnalysisTest : public ::testing::Test, protected AnalysisParts {};

} // namespace voklink::testing
