// Source scanner: cuts the text into lines, fields and operands. Positions are 1-based.
// The passes work on views into the assembler's text.
#include "assembler/Assembler.h"

#include <algorithm>

namespace voklink {
namespace {

std::string_view TrimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',';
}

// The next field (ended by a space or tab) or operand (ended by a comma or tab).
std::string_view NextPiece(std::string_view line, std::int32_t& fieldPos, char endA, char endB) {
    const auto length = static_cast<std::int32_t>(line.size());
    std::int32_t start = std::max(fieldPos, 0) + 1;
    while (start <= length && IsSeparator(line[start - 1]))
        ++start;
    if (start > length) {
        fieldPos = length + 1;
        return {};
    }
    std::int32_t end = start;
    while (end <= length && line[end - 1] != endA && line[end - 1] != endB)
        ++end;
    fieldPos = end;
    return TrimSpaces(line.substr(start - 1, end - start));
}

} // namespace

std::string_view Assembler::ScanLine(std::string_view text) {
    const auto length = static_cast<std::int32_t>(text.size());
    ++LineNo;
    const std::int32_t start = std::max(SourcePos, 0) + 1;
    currentLineStart_ = start;
    if (LineNo >= 1 && LineNo <= kMaxLines)
        LineStart[LineNo] = start;

    std::string_view line;
    if (start > length) {
        SourcePos = start;
    } else {
        const auto lineFeed = text.find('\n', static_cast<std::size_t>(start - 1));
        if (lineFeed != std::string_view::npos) {
            const auto p = static_cast<std::int32_t>(lineFeed) + 1;
            // The character before the line feed is the carriage return and is dropped.
            const std::int32_t count = p - 1 - start;
            if (count > 0)
                line = text.substr(start - 1, count);
            SourcePos = p;
        } else {
            line = text.substr(start - 1);
            SourcePos = length + 1;
        }
    }
    rawLine_ = line;
    // Past the end of the text there is no line, only the end that the pass reports.
    if (LineNo > kMaxLines && start <= length) {
        currentLine_ = TrimSpaces(line); // what the message is about
        AbandonAssembly("too many lines: line " + std::to_string(LineNo) +
                        " is past the limit of " + std::to_string(kMaxLines) + " lines");
    }
    return TrimSpaces(line);
}

// Beside the scanner, so that the passes' line step stays one call.
std::string_view Assembler::ReadLine(const std::string& text) {
    lineDiagnostics_ = diagnostics_.size();
    currentLine_ = CommentStripped(ScanLine(text));
    return currentLine_;
}

std::string_view Assembler::CommentStripped(std::string_view line) {
    const auto semicolon = line.find(';');
    return TrimSpaces(semicolon == std::string_view::npos ? line : line.substr(0, semicolon));
}

std::string_view Assembler::ScanField(std::string_view line) {
    return NextPiece(line, FieldPos, ' ', '\t');
}

std::string_view Assembler::ScanOperand(std::string_view line) {
    return NextPiece(line, FieldPos, ',', '\t');
}

std::string_view Assembler::ScanQuoted(std::string_view line) const {
    const auto length = static_cast<std::int32_t>(line.size());
    std::int32_t first = std::max(FieldPos, 0) + 1;
    while (first <= length && IsSeparator(line[first - 1]))
        ++first;
    std::int32_t last = length;
    while (last >= first && IsSeparator(line[last - 1]))
        --last;
    // The first and the last character are the delimiters, whatever they are.
    if (first < last - 1)
        return line.substr(first, last - 1 - first);
    return {};
}

} // namespace voklink
