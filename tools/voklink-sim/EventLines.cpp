// EventLines: register output, texts, errors and net messages as lines of text.
#include "EventLines.h"

#include "link/HexText.h"

namespace voklink {
namespace {

std::string Hex2(std::uint8_t value) {
    return HexText(value, 2);
}

// The stored name is used only when a table is given, the number is below its 33 entries and the
// entry is not empty; otherwise the prefix and the number, so byte register 5 without a name reads
// "B 5".
std::string RegisterName(const std::array<std::string, 33>* names, char prefix,
                         std::uint8_t number) {
    if (names != nullptr && number < names->size() && !(*names)[number].empty())
        return (*names)[number];
    return std::string(1, prefix) + " " + std::to_string(number);
}

std::string ByteText(std::uint8_t value, OutputBase base) {
    switch (base) {
    case OutputBase::Decimal:
        return std::to_string(value);
    case OutputBase::Binary:
        return BitText(value);
    default:
        return Hex2(value);
    }
}

// The high byte comes first in every base: high 0x01 and low 0x02 give "0102", or 258 in decimal.
std::string WordText(std::uint8_t low, std::uint8_t high, OutputBase base) {
    switch (base) {
    case OutputBase::Decimal:
        return std::to_string(high * 256 + low);
    case OutputBase::Binary:
        return BitText(high) + " " + BitText(low);
    default:
        return Hex2(high) + Hex2(low);
    }
}

} // namespace

// Bits go from the highest down, with a blank once bit 4 is written, so 0xA5 gives "1010 0101".
std::string BitText(std::uint8_t value) {
    std::string text;
    for (int bit = 7; bit >= 0; --bit) {
        text += (value >> bit & 1) ? '1' : '0';
        if (bit == 4)
            text += ' ';
    }
    return text;
}

std::string EventLine(const BoardReport& event, const RegisterNames& names, OutputBase base) {
    switch (event[0]) {
    case EventBreak:
        return "Break";
    case EventByteOut:
        return RegisterName(names.byteNames, 'B', event[1]) + ": " + ByteText(event[2], base);
    case EventWordOut:
        return RegisterName(names.wordNames, 'W', event[1]) + ": " +
               WordText(event[2], event[3], base);
    // The text runs from event[1] to the first zero byte or the report's end, each byte kept as it
    // is, with no conversion.
    case EventText: {
        std::string text;
        for (std::size_t i = 1; i < event.size() && event[i] != 0; ++i)
            text += static_cast<char>(event[i]);
        return text;
    }
    case EventBadCommand:
        return "unknown command " + Hex2(event[1]) + Hex2(event[2]);
    case EventDivideError:
        return "divide error " + Hex2(event[1]) + Hex2(event[2]);
    case EventUserDefined:
        return "user def:" + Hex2(event[1]) + Hex2(event[2]);
    case EventNet:
        // Equal bytes 1 and 2 mean a net event to itself, which makes no line.
        if (event[1] == event[2])
            return "";
        return "NET:" + Hex2(event[1]) + ">" + Hex2(event[2]) + " | " + Hex2(event[3]) + " " +
               Hex2(event[4]) + Hex2(event[5]) + (event[6] != 0 ? " OK" : "");
    // Dumps and any code not listed here make no line.
    default:
        return "";
    }
}

} // namespace voklink
