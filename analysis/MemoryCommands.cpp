// MemoryCommands: the memory window's buttons — RAM read and test pattern, the paged ROM dump,
// the ROM test pattern, reset, fetch and stop — each one fixed sequence over the link.
#include "analysis/MemoryAnalysis.h"

#include "debugger/Debugger.h"
#include "link/HexText.h"
#include "link/TargetLink.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <algorithm>

namespace voklink {
namespace {

constexpr int kFirstRegister = 0xA0; // RAM 0xA0..0xFF: registers and stack
constexpr int kLastRam = 0xFF;
constexpr int kLastPatternRom = 0xFE; // so that address + 1 stays a byte
constexpr int kFetchPauseMs = 100;
constexpr std::size_t kDumpRowBytes = 16;

// Two spaces, then one character a value: itself from 32 to 127, "." otherwise.
std::string CharacterColumn(const std::array<std::uint8_t, kDumpRowBytes>& row) {
    std::string column = "  ";
    for (const std::uint8_t value : row)
        column += value >= 32 && value <= 127 ? static_cast<char>(value) : '.';
    return column;
}

} // namespace

MemoryAnalysis::MemoryAnalysis(TargetLink& link, Assembler& assembler, Debugger& debugger,
                               Dialogs& dialogs, Clock& clock)
    : link_(link), assembler_(assembler), debugger_(debugger), dialogs_(dialogs), clock_(clock) {}

void MemoryAnalysis::AttachWindow(AnalyseWindow* window) {
    std::erase(windows_, window);
    windows_.push_back(window);
    window_ = window;
}

void MemoryAnalysis::DetachWindow(AnalyseWindow* window) {
    std::erase(windows_, window);
    window_ = windows_.empty() ? nullptr : windows_.back();
}

std::uint8_t MemoryAnalysis::Reply(int k) const {
    return link_.ReplyBuffer()[static_cast<std::size_t>(k)];
}

void MemoryAnalysis::SetOutput(const std::string& text) {
    if (window_ != nullptr)
        window_->SetOutputText(text);
}

void MemoryAnalysis::AppendOutput(const std::string& text) {
    if (window_ != nullptr)
        window_->AppendOutput(text);
}

bool MemoryAnalysis::AskToGoOn(const char* question, const char* title) {
    // The board waits with the question: the debugger window says why it is still.
    DebuggerWindow* debugWindow = debugger_.Window();
    if (debugWindow != nullptr)
        debugWindow->SetWaitingFor(std::string(kWaitingForAnswer) + question + "\"");
    const bool goOn =
        dialogs_.ShowMessage(question, title, MessageButtons::YesNo, false) == MessageAnswer::Yes;
    if (debugger_.Window() != nullptr)
        debugger_.Window()->SetWaitingFor("");
    return goOn;
}

// No message box opens between the exchanges of the RAM and ROM patterns, so each text is
// built whole and written once; nothing else can run in between.

void MemoryAnalysis::ReadRamClick() {
    std::string text = "read ram";
    for (int a = kFirstRegister; a <= kLastRam; ++a) {
        const auto address = static_cast<std::uint8_t>(a);
        /* @2 RAM address; @3 0; @4..8 the address again */
        link_.SendCommand(CmdReadRam, address, 0, address, address, address, address, address);
        link_.ReadReply();
        if (a % 16 == 0)
            text += "\r\n";
        text += Hex2(Reply(1)) + " ";
    }
    SetOutput(text);
}

void MemoryAnalysis::WriteRamClick() {
    std::string text;
    for (int a = kFirstRegister; a <= kLastRam; ++a) {
        const auto address = static_cast<std::uint8_t>(a);
        /* @2 RAM address; @3 0; @4 value (the address itself); @5..8 the address again */
        link_.SendCommand(CmdWriteRam, address, 0, address, address, address, address, address);
        link_.ReadReply();
        if (a % 8 == 0)
            text += "\r\n";
        text += Hex2(Reply(1)) + " ";
    }
    SetOutput(text);
}

// With no board at all, the paged commands would ask for every byte in vain; the user hears
// once that no board answers instead. Looking for the board sends nothing to it.
bool MemoryAnalysis::BoardPresent() {
    if (link_.DeviceFound() || link_.FindTarget())
        return true;
    debugger_.ShowNoTarget();
    return false;
}

void MemoryAnalysis::ReadRomClick() {
    if (!BoardPresent())
        return;
    SetOutput({});
    std::int32_t address = 0;
    std::array<std::uint8_t, kDumpRowBytes> row{};
    std::size_t rowIndex = 0;
    do {
        // A row's characters are written when the next row begins, so every page ends after
        // the first byte of its seventeenth row.
        std::string page;
        for (int rowsBegun = 0; rowsBegun < kDumpRowsPerPage;) {
            if (address % 16 == 0) {
                page += CharacterColumn(row) + "\r\n" + Hex4(address) + ": ";
                ++rowsBegun;
                rowIndex = 0;
            }
            if (address % 8 == 0)
                page += " ";
            /* @2 address low; @3 address high */
            link_.SendCommand(CmdReadRom, static_cast<std::uint8_t>(address & 0xFF),
                              static_cast<std::uint8_t>(address >> 8 & 0xFF));
            const bool answered = link_.PollReply();
            if (answered)
                page += Hex2(Reply(1)) + " ";
            row[rowIndex % kDumpRowBytes] = answered ? Reply(1) : 0;
            ++address;
            ++rowIndex;
        }
        AppendOutput(page);
    } while (AskToGoOn("continue?", "Analyse"));
}

void MemoryAnalysis::WriteRomClick() {
    std::string text = "write ROM\r\n";
    for (int a = kFirstRegister; a <= kLastPatternRom; ++a) {
        if (a % 8 == 0)
            text += "\r\n";
        const auto low = static_cast<std::uint8_t>(a);
        /* @2 address low; @3 address high (0); @4 value (address + 1); @5..8 the address low */
        link_.SendCommand(CmdWriteRom, low, 0, static_cast<std::uint8_t>(a + 1), low, low, low,
                          low);
        link_.ReadReply();
        text += Hex2(Reply(1)) + " ";
    }
    SetOutput(text);
}

void MemoryAnalysis::ResetClick() {
    debugger_.ResetTarget(Debugger::ResetProgress::Silent);
}

void MemoryAnalysis::DisassClick() {
    if (BoardPresent())
        Disassemble();
}

void MemoryAnalysis::FetchClick() {
    link_.SendCommand(CmdFetch);
    clock_.Sleep(kFetchPauseMs);
    link_.ReadReply();
    std::string text = "\r\nread 8 bytes\r\n";
    for (int k = 1; k <= 8; ++k)
        text += Hex2(Reply(k)) + " ";
    AppendOutput(text);
}

void MemoryAnalysis::StopClick() {
    link_.SendCommand(CmdStop);
}

} // namespace voklink
