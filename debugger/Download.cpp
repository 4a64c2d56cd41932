// Download: bringing the board into a known state — reset, the code image into ROM by quick
// blocks or byte by byte with read-back, and the start at address 0.
#include "debugger/Debugger.h"

#include "debugger/RomByteWrite.h"
#include "debugger/RunStateMachine.h"

#include "assembler/AssemblyResult.h"
#include "link/HexText.h"
#include "link/Protocol.h"
#include "link/TargetLink.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Windows1252.h"
#include "timeline/VcdTraces.h"

namespace voklink {
namespace {

constexpr const char* kNoTarget = "check target, check connection";
constexpr const char* kProgressTitle = "write ROM\r\n";

} // namespace

Debugger::Debugger(TargetLink& link, Assembler& assembler, Dialogs& dialogs, Clock& clock)
    : link_(link), assembler_(assembler), dialogs_(dialogs), clock_(clock),
      program_(std::make_shared<const AssemblyResult>()) {}

std::uint8_t Debugger::Reply(int k) const {
    return link_.ReplyBuffer()[static_cast<std::size_t>(k)];
}

// An ORG after the last code byte can leave LocationCounter past the image; what lies
// beyond the image's cells is sent as 0.
std::uint8_t Debugger::ImageCell(std::int32_t address) const {
    if (address < 0 || address >= AssemblyResult::kImageCells)
        return 0;
    return program_->CodeImage[static_cast<std::size_t>(address)];
}

void Debugger::ShowMessage(const std::string& text) {
    // The debugger's texts (register names among them) are Windows-1252; the boxes take UTF-8.
    dialogs_.ShowMessage(Windows1252ToUtf8(text), kApplicationTitle, MessageButtons::Ok, false);
}

void Debugger::ShowNoTarget() {
    // The diagnosis names system paths, which are UTF-8 already.
    const std::string diagnosis = NoTargetDiagnosis ? NoTargetDiagnosis() : std::string();
    dialogs_.ShowMessage(diagnosis.empty() ? kNoTarget
                                           : kNoTarget + std::string("\r\n\r\n") + diagnosis,
                         kApplicationTitle, MessageButtons::Ok, false);
}

void Debugger::WriteRam(std::uint8_t address, std::uint8_t value) {
    link_.SendCommand(CmdWriteRam, address, 0, value);
    link_.ReadReply();
}

bool Debugger::ResetTarget(ResetProgress progress) {
    link_.PollReply(); // drops a report that may still be waiting
    clock_.Sleep(100);
    if (window_ != nullptr)
        window_->StopMonitor();
    link_.SendCommand(CmdStep);
    clock_.Sleep(100);
    link_.SendCommand(CmdReset);
    clock_.Sleep(50);

    bool ready = false;
    int examined = 0;
    if (!link_.PollReply()) {
        ShowNoTarget();
    } else {
        for (examined = 0; examined < kReadyReportsExamined; ++examined) {
            if (Reply(1) == kReadyReply || Reply(1) == kOtherReadyReply) {
                ready = true;
                break;
            }
            if (!link_.PollReply()) {
                ShowNoTarget();
                break;
            }
        }
    }
    if (window_ != nullptr && progress == ResetProgress::InListing)
        window_->SetListingText(window_->ListingText() + " reset " + std::to_string(examined) +
                                " ->");
    if (ready) {
        MoveRunState(runState_, RunEvent::Reset);
        ForgetSteps(kHistoryClearedByReset);
        preparedStateShown_ = false;
        // The reset ended whatever break was waiting to be served; the program starts at 0.
        breakDump_ = {};
        programCounterOwed_ = -1;
    }
    return ready;
}

void Debugger::KeepProgram(std::shared_ptr<const AssemblyResult> program) {
    program_ = program ? std::move(program) : std::make_shared<const AssemblyResult>();
}

bool Debugger::DownloadCode(std::shared_ptr<const AssemblyResult> program) {
    // From here on the board's ROM holds this program, whatever befalls the download.
    KeepProgram(std::move(program));
    if (window_ != nullptr)
        window_->SetListingText(kProgressTitle);
    RestorePatchedCells();
    if (QuickDownload())
        return ProgramDownloaded();

    for (std::int32_t a = 0; a <= program_->LocationCounter; ++a) {
        const std::uint8_t cell = ImageCell(a);
        const RomByteWritten written = WriteRomByte(link_, a, cell);
        if (written != RomByteWritten::Confirmed) {
            ShowMessage(RomByteWriteMessage(written, a, cell, Reply(1)));
            return false;
        }
    }
    return ProgramDownloaded();
}

bool Debugger::QuickDownload() {
    if (window_ != nullptr)
        window_->SetListingText(kProgressTitle);
    for (std::int32_t a = 0; a <= program_->LocationCounter; a += 4) {
        /* @1 address low; @2 address high; @3..7 image bytes a..a+4 (the fifth is not in the
           check byte) */
        link_.SendCommand(CmdWriteRomQuick, static_cast<std::uint8_t>(a % 256),
                          static_cast<std::uint8_t>(a / 256), ImageCell(a), ImageCell(a + 1),
                          ImageCell(a + 2), ImageCell(a + 3), ImageCell(a + 4));
        link_.ReadReply();
        const int check = ImageCell(a) ^ ImageCell(a + 1) ^ ImageCell(a + 2) ^ ImageCell(a + 3) ^
                          (a % 256) ^ (a / 256);
        if (Reply(1) != check) {
            ShowMessage("quick communikations error " + Hex4(a) + ":" + Hex2(ImageCell(a)) +
                        " <> " + Hex2(Reply(1)));
            return false;
        }
    }
    return true;
}

// Only the stack pointer's write is checked; the others' replies are not looked at.
bool Debugger::PrepareStart() {
    WriteRam(TargetRam::ProgramCounterHigh, 0);
    WriteRam(TargetRam::ProgramCounterLow, 0);
    WriteRam(TargetRam::StackPointer, TargetRam::StackBottom);
    if (Reply(1) != TargetRam::StackBottom)
        return false;
    WriteRam(TargetRam::Control, 0);
    ShowPreparedBoard();
    preparedStateShown_ = true;
    return true;
}

// The earlier program's history would show as the new program's: the board has just been
// reset (RAM cleared, pins low) and set to start at address 0. The state goes back to the one
// before any event, as at the first Run: program counter 0, everything else 0 until the board
// dumps its state (the stack pointer too, so the stack shows no marker yet).
void Debugger::ShowPreparedBoard() {
    StatusBytes = {};
    RamImage = {};
    PortLevels = {};
    PortMarks = {};
    for (int row = 0; row < kHistoryRows; ++row)
        PushSnapshot();
    ListingTop = 0;
    Record.Begin(TraceNamesOf(*program_));
}

} // namespace voklink
