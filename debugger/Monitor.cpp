// Monitor: the timer's poll and the debug events the board sends — dumps into the debugger
// state, output lines into the echo box.
#include "debugger/Debugger.h"

#include "assembler/Assembler.h"
#include "link/HexText.h"
#include "link/TargetLink.h"

namespace voklink {
namespace {

/* Debug event: @1 event code; @2..8 data */
constexpr std::uint8_t kEventBreak = 0x00;
constexpr std::uint8_t kEventByteOut = 0x01;     // @2 register, @3 value
constexpr std::uint8_t kEventWordOut = 0x02;     // @2 register, @3 low byte, @4 high byte
constexpr std::uint8_t kEventText = 0x03;        // @2..8 characters up to the first 0
constexpr std::uint8_t kEventBadCommand = 0x04;  // @2, @3
constexpr std::uint8_t kEventDivideError = 0x05; // @2, @3
constexpr std::uint8_t kEventUserDefined = 0x06; // @2, @3
constexpr std::uint8_t kEventNet = 0x07;         // @2 from, @3 to, @4..6 data, @7 acknowledged
constexpr std::uint8_t kEventRamBase = 0x80;     // + k: RamImage[k..k+6] = @2..8
constexpr std::uint8_t kEventRamLast = 0xCD;
constexpr std::uint8_t kEventPortLevels = 0x85;
constexpr std::uint8_t kEventPortMarks = 0x86; // closes a dump
constexpr std::uint8_t kEventStatus = 0xC0;

std::string Hex2(int value) {
    return HexText(static_cast<std::int16_t>(value), 2);
}

// The symbol name, or the letter, a blank and the number in decimal.
std::string RegisterName(const std::array<std::string, Assembler::kRegisterSlots>& names,
                         char letter, std::uint8_t number) {
    if (number < names.size() && !names[number].empty())
        return names[number];
    return std::string(1, letter) + " " + std::to_string(number);
}

template <std::size_t N>
void CopyEventData(const std::array<std::uint8_t, 9>& event, std::array<std::uint8_t, N>& target,
                   std::size_t first) {
    for (std::size_t k = 2; k <= 8; ++k)
        target[first + k - 2] = event[k];
}

} // namespace

void Debugger::MonitorTick() {
    link_.SendCommand(CmdPoll);
    PollTarget();
    BreakpointsAfterPoll();
}

void Debugger::PollTarget() {
    for (int handled = 0; handled < kEventsPerTick; ++handled) {
        if (!HandleDebugEvent())
            return;
    }
}

bool Debugger::HandleDebugEvent() {
    pollSettled_ = !link_.PollReply();
    if (pollSettled_)
        return false;
    for (std::size_t k = 1; k <= 8; ++k)
        CurrentEvent[k] = link_.ReplyBuffer()[k];

    const std::uint8_t code = CurrentEvent[1];
    if ((code & 0x80) != 0) {
        // 0x85 and 0x86 lie inside the range of RAM event codes: they are decided first.
        if (code == kEventStatus) {
            CopyEventData(CurrentEvent, StatusBytes, 0);
        } else if (code == kEventPortLevels) {
            CopyEventData(CurrentEvent, PortLevels, 0);
        } else if (code == kEventPortMarks) {
            CopyEventData(CurrentEvent, PortMarks, 0);
            PushSnapshot();
            RefreshDebugView();
        } else if (code <= kEventRamLast) {
            CopyEventData(CurrentEvent, RamImage, code - kEventRamBase);
        }
    } else if (code == kEventBreak) {
        link_.SendCommand(CmdStep);
        RefreshDebugView();
    }
    BreakpointsOnEvent(code);

    const std::string line = EventLine();
    if (!line.empty() && window_ != nullptr)
        window_->AddEchoLine(line);
    if (EventObserver) {
        std::array<std::uint8_t, 8> event{};
        for (std::size_t k = 1; k <= 8; ++k)
            event[k - 1] = CurrentEvent[k];
        EventObserver(event);
    }
    return true;
}

std::string Debugger::EventLine() const {
    const auto& e = CurrentEvent;
    switch (e[1]) {
    case kEventBreak:
        return "Break";
    case kEventByteOut:
        return RegisterName(assembler_.ByteSymbols, 'B', e[2]) + ": " + FormatEventByte();
    case kEventWordOut:
        return RegisterName(assembler_.WordSymbols, 'W', e[2]) + ": " + FormatEventWord();
    case kEventText: {
        std::string text;
        for (std::size_t k = 2; k <= 8 && e[k] != 0; ++k)
            text += static_cast<char>(e[k]);
        return text;
    }
    case kEventBadCommand:
        return "unknown command " + Hex2(e[2]) + Hex2(e[3]);
    case kEventDivideError:
        return "divide error " + Hex2(e[2]) + Hex2(e[3]);
    case kEventUserDefined:
        return "user def:" + Hex2(e[2]) + Hex2(e[3]);
    case kEventNet:
        if (e[2] == e[3])
            return {};
        return "NET:" + Hex2(e[2]) + ">" + Hex2(e[3]) + " | " + Hex2(e[4]) + " " + Hex2(e[5]) +
               Hex2(e[6]) + (e[7] != 0 ? " OK" : "");
    default:
        return {};
    }
}

std::string Debugger::FormatEventByte() const {
    const std::uint8_t value = CurrentEvent[3];
    switch (NumberBase) {
    case 2:
        return std::to_string(value);
    case 3:
        return BitText(value);
    default:
        return Hex2(value);
    }
}

// Words from 0x8000 on are shown unsigned in decimal, 32768..65535.
std::string Debugger::FormatEventWord() const {
    const std::uint8_t low = CurrentEvent[3];
    const std::uint8_t high = CurrentEvent[4];
    switch (NumberBase) {
    case 2:
        return std::to_string(high * 256 + low);
    case 3:
        return BitText(high) + " " + BitText(low);
    default:
        return Hex2(high) + Hex2(low);
    }
}

std::string Debugger::BitText(std::uint8_t value) {
    std::string text;
    for (int bit = 7; bit >= 0; --bit) {
        text += (value >> bit & 1) != 0 ? '1' : '0';
        if (bit == 4)
            text += ' ';
    }
    return text;
}

} // namespace voklink
