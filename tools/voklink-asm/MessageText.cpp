// MessageText: a message for the terminal that quotes source text safely and briefly.
#include "MessageText.h"

namespace voklink {
namespace {

void AppendEscape(std::string& shown, unsigned code) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    shown += "\\x";
    shown += kDigits[(code >> 4) & 0x0F];
    shown += kDigits[code & 0x0F];
}

// The bytes of the UTF-8 character that starts at text[i] (1 for a stray byte).
std::size_t CharacterLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + length > text.size())
        return 1;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 1;
    return length;
}

} // namespace

std::string MessageText(std::string_view utf8) {
    std::string shown;
    std::size_t fieldLength = 0; // characters of the current field so far
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = CharacterLength(utf8, i);
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const bool blank = byte == ' ';
        fieldLength = blank ? 0 : fieldLength + 1;
        if (fieldLength == kLongestMessageField + 1) {
            shown += "...";
        } else if (fieldLength <= kLongestMessageField) {
            const auto second = length == 2 ? static_cast<unsigned char>(utf8[i + 1]) : 0;
            if (byte < 0x20 || byte == 0x7F)
                AppendEscape(shown, byte);
            else if (byte == 0xC2 && second >= 0x80 && second <= 0x9F)
                AppendEscape(shown, second);
            else if (byte == '\\')
                shown += "\\\\";
            else
                shown.append(utf8.substr(i, length));
        }
        i += length;
    }
    return shown;
}

} // namespace voklink
