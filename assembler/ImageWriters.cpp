// ImageWriters: the assembled code image as Intel HEX, raw bytes, a hex dump or a listing.
#include "assembler/ImageWriters.h"

#include "assembler/AssemblyResult.h"
#include "link/HexText.h"

#include <algorithm>

namespace voklink {
namespace {

// Intel HEX records and hex dump lines both hold 16 bytes, and the last one takes the rest: a
// 37-byte image gives 16, 16 and 5.
constexpr std::size_t kBytesPerRecord = 16;
// Four bytes a listing row: a line of 6 bytes gets a row of 4 beside its source text and a row of
// 2 below it.
constexpr std::size_t kBytesPerListingRow = 4;

// Text as wide as the column or wider comes back whole, so a long name pushes the rest of its row
// to the right.
std::string PaddedLeft(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string PaddedRight(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Splits at each LF and drops a CR just before it, so LF and CRLF texts give the same lines. A
// text ending in a line break leaves one empty piece after it, which is dropped: "a\r\nb\r\n"
// gives "a" and "b", and an empty text gives no line at all.
std::vector<std::string> SourceLines(const std::string& crLfText) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= crLfText.size()) {
        const auto end = crLfText.find('\n', start);
        std::string line = crLfText.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (!lines.empty() && lines.back().empty())
        lines.pop_back(); // the text's final line break ends the last line
    return lines;
}

// True when the line's first word is a label definition ("NAME:").
bool OpensWithLabel(const std::string& line) {
    // Leading blanks, tabs and commas are skipped, and a line that is empty or starts with a
    // comment has no label. The word runs to the next blank, tab or semicolon, so "LOOP: mov" and
    // "LOOP:;x" both count.
    const auto first = line.find_first_not_of(" \t,");
    if (first == std::string::npos || line[first] == ';')
        return false;
    const auto end = line.find_first_of(" \t;", first);
    const std::string word = line.substr(first, end == std::string::npos ? end : end - first);
    return !word.empty() && word.back() == ':';
}

// Slot kRegisterSlots - 1 is never listed, and all byte registers come before all word registers.
// The constant and label lists stop at the first slot without a name, so a named slot after a gap
// is not listed.
void AppendSymbols(std::string& text, const AssemblyResult& assembler) {
    text += "\nRegisters\n";
    for (int n = 0; n < AssemblyResult::kRegisterSlots - 1; ++n) {
        if (!assembler.ByteSymbols[n].empty())
            text +=
                "  " + PaddedRight("B" + std::to_string(n), 5) + assembler.ByteSymbols[n] + "\n";
    }
    for (int n = 0; n < AssemblyResult::kRegisterSlots - 1; ++n) {
        if (!assembler.WordSymbols[n].empty())
            text +=
                "  " + PaddedRight("W" + std::to_string(n), 5) + assembler.WordSymbols[n] + "\n";
    }
    text += "Pins\n";
    for (int n = 0; n < AssemblyResult::kRegisterSlots - 1; ++n) {
        if (!assembler.PinNames[n].empty())
            text += "  " + PaddedRight(std::to_string(n), 5) + assembler.PinNames[n] + "\n";
    }
    text += "Constants\n";
    for (const auto& constant : assembler.Constants) {
        if (constant.name.empty())
            break;
        text += "  " + PaddedRight(constant.name, 16) + " " + Hex4(constant.value) + "  " +
                std::to_string(constant.value) + "\n";
    }
    text += "Labels\n";
    for (const auto& label : assembler.Labels) {
        if (label.name.empty())
            break;
        text += "  " + PaddedRight(label.name, 16) + " " + Hex4(label.value) + "\n";
    }
}

} // namespace

std::vector<std::uint8_t> AssembledImage(const AssemblyResult& assembler) {
    // A negative LocationCounter gives an empty image; cells past the end of CodeImage stay 0.
    const auto length = static_cast<std::size_t>(std::max(assembler.LocationCounter, 0));
    std::vector<std::uint8_t> image(length, 0);
    std::copy_n(assembler.CodeImage.begin(), std::min(length, assembler.CodeImage.size()),
                image.begin());
    return image;
}

std::string IntelHexText(const std::vector<std::uint8_t>& image) {
    constexpr std::size_t kRecordLength = 1 + 2 + 4 + 2 + 2 * kBytesPerRecord + 2 + 1;
    std::string text;
    text.reserve((image.size() / kBytesPerRecord + 2) * kRecordLength);
    for (std::size_t address = 0; address < image.size(); address += kBytesPerRecord) {
        const std::size_t count = std::min(kBytesPerRecord, image.size() - address);
        // The checksum is the two's complement of the low byte of the sum of count, both address
        // bytes, type (00 adds nothing) and data. One byte 0x01 at address 0: sum 2, checksum
        // 0xFE, record ":0100000001FE".
        unsigned sum = static_cast<unsigned>(count + (address >> 8) + (address & 0xFF));
        text += ':';
        AppendHexText(text, static_cast<unsigned>(count), 2);
        AppendHexText(text, static_cast<unsigned>(address), 4);
        text += "00";
        for (std::size_t i = 0; i < count; ++i) {
            AppendHexText(text, image[address + i], 2);
            sum += image[address + i];
        }
        AppendHexText(text, (0x100 - (sum & 0xFF)) & 0xFF, 2);
        text += '\n';
    }
    // The end record is written even for an empty image, which then gives this line alone.
    text += ":00000001FF\n";
    return text;
}

std::string HexDumpText(const std::vector<std::uint8_t>& image) {
    std::string text;
    text.reserve((image.size() / kBytesPerRecord + 1) * (6 + 3 * kBytesPerRecord));
    for (std::size_t address = 0; address < image.size(); address += kBytesPerRecord) {
        AppendHexText(text, static_cast<unsigned>(address), 4);
        text += ':';
        const std::size_t end = std::min(address + kBytesPerRecord, image.size());
        for (std::size_t i = address; i < end; ++i) {
            text += ' ';
            AppendHexText(text, image[i], 2);
        }
        text += '\n';
    }
    return text;
}

std::string ListingText(const AssemblyResult& assembler) {
    std::string text;
    const auto lines = SourceLines(assembler.SourceText);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        // LineBytes is indexed by the 1-based line number; lines past LineCount or kMaxLines get
        // only their number and text.
        const bool assembled = number <= assembler.LineCount && number <= AssemblyResult::kMaxLines;
        std::string address;
        std::vector<std::string> rows; // the line's bytes, kBytesPerListingRow a row
        if (assembled) {
            const LineCode& code = assembler.LineBytes[number];
            for (std::int32_t k = 0; k < code.count; ++k) {
                const std::int32_t at = code.address + k;
                // Each row starts with the address of its first byte, then a blank and two digits
                // per byte: 6 bytes at 0x0100 give rows starting at 0100 and 0104. Addresses
                // outside the image cells print as 00.
                if (k % kBytesPerListingRow == 0)
                    rows.push_back(Hex4(at) + " ");
                const bool inImage = at >= 0 && at < AssemblyResult::kImageCells;
                rows.back() += ' ';
                AppendHexText(rows.back(), inImage ? assembler.CodeImage[at] : 0, 2);
            }
            // A line with no bytes shows its address only when it opens with a label, so a label
            // on a line of its own shows where it points.
            if (rows.empty() && OpensWithLabel(lines[i]))
                address = Hex4(code.address);
        }
        const std::string first = rows.empty() ? address : rows.front();
        // The number is right-aligned in 4 columns and the first row padded to 18, so the source
        // text lines up whenever the first row fits.
        text +=
            PaddedLeft(std::to_string(number), 4) + "  " + PaddedRight(first, 18) + lines[i] + "\n";
        for (std::size_t row = 1; row < rows.size(); ++row)
            text += "      " + rows[row] + "\n";
    }
    AppendSymbols(text, assembler);
    return text;
}

} // namespace voklink
