// TextDocument: an editor's text as a language client holds it (UTF-8, any line breaks,
// positions in UTF-16 code units) and the one conversion to the assembler's text
// (Windows-1252, CR LF, columns in characters).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace voklink {

// A client's position: 0-based line, 0-based column in UTF-16 code units.
struct TextPosition {
    int Line = 0;
    int Character = 0;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// Every character of the text is one character of the assembler's text (one Windows-1252 was
// not able to hold becomes '?'), so the two count the same lines and characters; only a
// character outside the Basic Multilingual Plane takes two UTF-16 units.
class TextDocument {
  public:
    explicit TextDocument(std::string utf8Text = {});

    const std::string& Text() const { return text_; }
    void Replace(std::string utf8Text);
    // Replaces the range start..end (clamped to the text) with newText.
    void Edit(TextPosition start, TextPosition end, std::string_view newText);

    // The assembler's text: Windows-1252 with CR LF line breaks.
    std::string SourceText() const;

    int LineCount() const { return static_cast<int>(lineStarts_.size()); }
    // The assembler's 1-based column of a client position (clamped to the line).
    int SourceColumn(TextPosition position) const;
    // The client's position of an assembler line (1-based) and column (1-based), clamped.
    TextPosition ClientPosition(int sourceLine, int sourceColumn) const;

  private:
    void IndexLines();
    std::string_view LineText(int line) const; // without its line break
    std::size_t Offset(TextPosition position) const;

    std::string text_;
    std::vector<std::size_t> lineStarts_;
};

} // namespace voklink
