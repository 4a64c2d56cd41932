// TextDocument: client positions and the assembler's text, converted in one place.
#include "language/TextDocument.h"

#include "assembler/SourceFile.h"
#include "platform/Windows1252.h"

#include <algorithm>

namespace voklink {
namespace {

bool IsContinuation(char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// UTF-16 units of the character that starts with lead: two above the Basic Multilingual Plane.
int Utf16Units(char lead) {
    // Only a four-byte lead, 11110xxx, starts a character above the Basic Multilingual Plane.
    return (static_cast<unsigned char>(lead) & 0xF8) == 0xF0 ? 2 : 1;
}

} // namespace

TextDocument::TextDocument(std::string utf8Text) : text_(std::move(utf8Text)) {
    IndexLines();
}

void TextDocument::Replace(std::string utf8Text) {
    text_ = std::move(utf8Text);
    IndexLines();
}

void TextDocument::IndexLines() {
    // CR LF, LF and CR each end one line. A trailing break adds an empty last line, and there is
    // always at least one entry, so LineCount is at least 1. Example: "a\r\nb\nc" gives starts 0,
    // 3 and 5.
    lineStarts_.assign(1, 0);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n')
            ++i;
        if (text_[i] == '\n' || text_[i] == '\r')
            lineStarts_.push_back(i + 1);
    }
}

std::string_view TextDocument::LineText(int line) const {
    // The line is clamped into the text, and its trailing CR and LF are cut off.
    const auto index = static_cast<std::size_t>(std::clamp(line, 0, LineCount() - 1));
    const std::size_t start = lineStarts_[index];
    std::size_t end = index + 1 < lineStarts_.size() ? lineStarts_[index + 1] : text_.size();
    while (end > start && (text_[end - 1] == '\n' || text_[end - 1] == '\r'))
        --end;
    return std::string_view(text_).substr(start, end - start);
}

// A position past the end of its line is the line's end; a line past the text, the text's end.
std::size_t TextDocument::Offset(TextPosition position) const {
    if (position.Line < 0)
        return 0;
    if (position.Line >= LineCount())
        return text_.size();
    const std::string_view line = LineText(position.Line);
    std::size_t at = 0;
    int units = 0;
    // Steps one character at a time, adding its UTF-16 units. A Character past the line's end
    // stops at the line's end. Example: in "a😀b", Character 3 stops after the emoji, at byte 5.
    while (at < line.size() && units < position.Character) {
        units += Utf16Units(line[at]);
        ++at;
        while (at < line.size() && IsContinuation(line[at]))
            ++at;
    }
    return lineStarts_[static_cast<std::size_t>(position.Line)] + at;
}

void TextDocument::Edit(TextPosition start, TextPosition end, std::string_view newText) {
    std::size_t from = Offset(start);
    std::size_t to = Offset(end);
    // A reversed range is turned around before the replacement.
    if (to < from)
        std::swap(from, to);
    text_.replace(from, to - from, newText);
    IndexLines();
}

std::string TextDocument::SourceText() const {
    // The encoding is converted first, then the line breaks are made CR LF.
    return WithCrLfLineBreaks(Utf8ToWindows1252(text_));
}

int TextDocument::SourceColumn(TextPosition position) const {
    if (position.Line < 0 || position.Line >= LineCount())
        return 1;
    const std::string_view line = LineText(position.Line);
    int units = 0;
    int column = 1;
    // Uses the same walk as Offset but counts characters. Example: in "éx", Character 1 passes the
    // two-byte é and gives column 2.
    for (std::size_t at = 0; at < line.size() && units < position.Character; ++column) {
        units += Utf16Units(line[at]);
        ++at;
        while (at < line.size() && IsContinuation(line[at]))
            ++at;
    }
    return column;
}

TextPosition TextDocument::ClientPosition(int sourceLine, int sourceColumn) const {
    const int line = std::clamp(sourceLine - 1, 0, LineCount() - 1);
    const std::string_view text = LineText(line);
    int units = 0;
    std::size_t at = 0;
    // The reverse walk: it passes sourceColumn - 1 characters, summing their UTF-16 units. A
    // column past the line's end ends at the line's last unit.
    for (int column = 1; column < sourceColumn && at < text.size(); ++column) {
        units += Utf16Units(text[at]);
        ++at;
        while (at < text.size() && IsContinuation(text[at]))
            ++at;
    }
    return {line, units};
}

} // namespace voklink
