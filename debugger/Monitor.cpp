// Monitor: the timer's poll and the debug events the board sends — dumps into the debugger
// state, output lines into the echo box.
#include "debugger/Debugger.h"

#include "assembler/AssemblyResult.h"
#include "link/HexText.h"
#include "link/Protocol.h"
#include "link/TargetLink.h"

#include <algorithm>

namespace voklink {
namespace {

// The symbol name, or the letter, a blank and the number in decimal.
std::string RegisterName(const std::array<std::string, AssemblyResult::kRegisterSlots>& names,
                         char letter, std::uint8_t number) {
    // Example: letter 'B', number 5, and an empty names[5] give "B 5"; a number at or past the
    // table size also gives the letter form.
    if (number < names.size() && !names[number].empty())
        return names[number];
    return std::string(1, letter) + " " + std::to_string(number);
}

// E2..E8 into target from entry first on.
template <std::size_t N>
void CopyEventData(const std::array<std::uint8_t, 9>& event, std::array<std::uint8_t, N>& target,
                   std::size_t first) {
    // Seven bytes, event[2..8], go to target[first..first+6]; the target must have that much room
    // past first.
    std::copy_n(event.begin() + 2, 7, target.begin() + static_cast<std::ptrdiff_t>(first));
}

} // namespace

void Debugger::MonitorTick() {
    link_.SendCommand(CmdPoll);
    // The device check is read right after the poll command, before PollTarget consumes the
    // replies.
    const bool boardFound = link_.DeviceFound();
    PollTarget();
    BreakpointsAfterPoll();
    StepSeriesAfterPoll(boardFound);
    // A run, a break or a stop that drew nothing still moves the source view.
    ShowSourcePosition();
}

void Debugger::PollTarget() {
    // Handles at most kEventsPerPoll events per tick and stops at the first poll with no reply.
    for (std::size_t handled = 0; handled < kEventsPerPoll; ++handled) {
        if (!HandleDebugEvent())
            return;
    }
}

bool Debugger::HandleDebugEvent() {
    // pollSettled_ is true when this poll found the link with nothing waiting.
    pollSettled_ = !link_.PollReply();
    if (pollSettled_)
        return false;
    std::copy_n(link_.ReplyBuffer().begin() + 1, 8, CurrentEvent.begin() + 1);

    const std::uint8_t code = CurrentEvent[1];
    if (code >= EventRamBase) {
        // 0x85 and 0x86 lie inside the range of RAM event codes: they are decided first.
        if (code == EventStatus) {
            CopyEventData(CurrentEvent, StatusBytes, 0);
        } else if (code == EventPortLevels) {
            CopyEventData(CurrentEvent, PortLevels, 0);
        } else if (code == EventPortMarks) {
            CopyEventData(CurrentEvent, PortMarks, 0);
            // The port-marks event closes a dump. The status, levels and RAM events that came
            // before it are stored, and only here are they snapshotted, recorded and drawn.
            PushSnapshot();
            RecordDump();
            RefreshDebugView();
        } else if (code <= EventRamLast) {
            // The RAM image index is the code's offset from EventRamBase, so each code fills seven
            // cells from there.
            CopyEventData(CurrentEvent, RamImage, code - EventRamBase);
        }
    } else if (code == EventBreak) {
        RecordMarker(RunMarker::Kind::Break);
        link_.SendCommand(CmdStep);
        RefreshDebugView();
    }
    BreakpointsOnEvent(code);

    if (window_ != nullptr) {
        // Events that yield no text are neither echoed nor counted for the pending step.
        if (const std::string line = EventLine(); !line.empty()) {
            window_->AddEchoLine(line);
            if (pendingStep_)
                ++pendingStep_->outputLines;
        }
    }
    if (EventObserver) {
        std::array<std::uint8_t, 8> event{};
        // The observer gets bytes 1..8, so its event[0] is the event code.
        std::copy_n(CurrentEvent.begin() + 1, 8, event.begin());
        EventObserver(event);
    }
    return true;
}

std::string Debugger::EventLine() const {
    const auto& e = CurrentEvent;
    switch (e[1]) {
    case EventBreak:
        return "Break";
    case EventByteOut:
        return RegisterName(program_->ByteSymbols, 'B', e[2]) + ": " + FormatEventByte();
    case EventWordOut:
        return RegisterName(program_->WordSymbols, 'W', e[2]) + ": " + FormatEventWord();
    case EventText: {
        std::string text;
        // Takes up to seven characters and stops at the first zero byte.
        for (std::size_t k = 2; k <= 8 && e[k] != 0; ++k)
            text += static_cast<char>(e[k]);
        return text;
    }
    case EventBadCommand:
        return "unknown command " + Hex2(e[2]) + Hex2(e[3]);
    case EventDivideError:
        return "divide error " + Hex2(e[2]) + Hex2(e[3]);
    case EventUserDefined:
        return "user def:" + Hex2(e[2]) + Hex2(e[3]);
    case EventNet:
        // A NET event whose two address bytes are equal gives no line.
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
    case OutputBase::Decimal:
        return std::to_string(value);
    case OutputBase::Binary:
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
    case OutputBase::Decimal:
        return std::to_string(high * 256 + low);
    case OutputBase::Binary:
        return BitText(high) + " " + BitText(low);
    default:
        return Hex2(high) + Hex2(low);
    }
}

// Most significant bit first, with a blank after the upper four bits: 0xA5 gives "1010 0101".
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
