// Windows-1252 <-> UTF-8: 0x00..0x7F and 0xA0..0xFF map straight to U+0000..U+00FF; 0x80..0x9F
// follow the code page's table (five of those cells are unassigned and stay as U+0080.. controls).
#include "platform/Windows1252.h"

#include <array>
#include <cstdint>

namespace voklink {
namespace {

// Indexed by byte minus 0x80; ByteFor searches the same table the other way.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePointOf(unsigned char byte) {
    // Every value returned is below 0x10000, so AppendUtf8 never needs more than three bytes.
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char ByteFor(char32_t cp) {
    // A code point that is neither below 0x80, nor in 0xA0..0xFF, nor in the table becomes '?', as
    // do all code points above 0xFFFF.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    // One byte per character is only a lower bound, since each byte from 0x80 up becomes two or
    // three UTF-8 bytes; 0xE9, for example, becomes C3 A9.
    out.reserve(text.size());
    for (char c : text)
        AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // A lead byte of no known form gives 4, which ends up as '?' because valid then starts
        // false.
        const std::size_t extra = lead < 0x80           ? 0
                                  : (lead >> 5) == 0x6  ? 1
                                  : (lead >> 4) == 0xE  ? 2
                                  : (lead >> 3) == 0x1E ? 3
                                                        : 4;
        // The mask keeps the lead's payload bits. For example, C3 A9 has extra 1 and mask 0x1F, so
        // cp is 0x03, and after the continuation byte it is 0x03 << 6 | 0x29 = 0xE9, which ByteFor
        // writes as the single byte 0xE9.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        // A sequence cut off by the end of the text is invalid.
        bool valid = extra < 4 && i + extra < text.size();
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Only the bad lead byte is skipped and replaced; the bytes after it are read again as new
        // leads, each of which may become a '?' of its own.
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        out += ByteFor(cp);
        i += extra + 1;
    }
    return out;
}

} // namespace voklink
