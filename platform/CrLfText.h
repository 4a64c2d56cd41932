// CrLfText: the source text with CR LF line ends beside the editor's text with one-character
// breaks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace voklink {

// A stretch of text: start position (0-based) and length.
struct TextRange {
    std::size_t start = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

// The editor's text has a single '\n' for each line break; the source text (the files, the
// assembler, every position the assembler reports) has CR LF. This is the one place where
// positions move between the two.

// Each '\n' of the editor text becomes CR LF.
std::string EditorTextToSource(std::string_view editorText);

// The source position of an editor position: one more for each line break before it.
std::size_t EditorToSourcePosition(std::string_view editorText, std::size_t editorPosition);

// The editor position of a source position: one less for each CR LF before it. A position
// between the CR and the LF of a break counts as the start of that break. Positions past the
// end are clamped to it.
std::size_t SourceToEditorPosition(std::string_view sourceText, std::size_t sourcePosition);

TextRange EditorToSourceRange(std::string_view editorText, TextRange range);
TextRange SourceToEditorRange(std::string_view sourceText, TextRange range);

// What the Delete command removes from the source text for the given selection: the selection
// itself, or with an empty selection the character after the caret, a CR LF break as a whole.
// Nothing when the caret stands at the very end.
std::optional<TextRange> DeleteRange(std::string_view sourceText, TextRange selection);

} // namespace voklink
