// TerminalText: control characters of an output line in a visible escaped form.
#include "TerminalText.h"

#include "platform/Windows1252.h"

namespace voklink {
namespace {

// Counts every byte below 0x20, NUL included, together with DEL and the five code points
// Windows-1252 leaves unassigned.
bool IsControl(unsigned char byte) {
    switch (byte) {
    case 0x7F:
    case 0x81:
    case 0x8D:
    case 0x8F:
    case 0x90:
    case 0x9D:
        return true;
    default:
        return byte < 0x20;
    }
}

} // namespace

std::string TerminalText(std::string_view windows1252Line) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string shown;
    for (std::size_t i = 0; i < windows1252Line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(windows1252Line[i]);
        // Backslashes are doubled, so a text holding the four characters \x1B reads back apart
        // from an escaped ESC byte.
        if (byte == '\\') {
            shown += "\\\\";
        } else if (IsControl(byte)) {
            shown += "\\x";
            // The high and low nibble pick the two digits: 0x1B gives "\x1B" and 0x9D gives
            // "\x9D".
            shown += kDigits[byte >> 4];
            shown += kDigits[byte & 0x0F];
        } else {
            shown += Windows1252ToUtf8(windows1252Line.substr(i, 1));
        }
    }
    return shown;
}

} // namespace voklink
