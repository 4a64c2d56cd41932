// CrLfText: line-break conversion and position mapping between source and editor text.
#include "platform/CrLfText.h"

#include <algorithm>

namespace voklink {

// Every '\n' gets a '\r' put before it and every other character is copied as it is; the reserve
// allows for about one break in each sixteen characters.
std::string EditorTextToSource(std::string_view editorText) {
    std::string source;
    source.reserve(editorText.size() + editorText.size() / 16);
    for (const char character : editorText) {
        if (character == '\n')
            source += '\r';
        source += character;
    }
    return source;
}

std::size_t EditorToSourcePosition(std::string_view editorText, std::size_t editorPosition) {
    // Only the breaks before the clamped position are counted, but they are added to the unclamped
    // position. For example, in "ab\ncd" editor position 4 (the 'd') has one break before it and
    // gives source position 5, the 'd' of "ab\r\ncd".
    const std::size_t end = std::min(editorPosition, editorText.size());
    const auto breaks = std::count(editorText.begin(), editorText.begin() + end, '\n');
    return editorPosition + static_cast<std::size_t>(breaks);
}

std::size_t SourceToEditorPosition(std::string_view sourceText, std::size_t sourcePosition) {
    std::size_t position = std::min(sourcePosition, sourceText.size());
    // A position between CR and LF is moved back onto the CR, so it maps to the same editor
    // position as the start of that break. For example, in "ab\r\ncd" both 2 and 3 give editor
    // position 2.
    if (position > 0 && position < sourceText.size() && sourceText[position - 1] == '\r' &&
        sourceText[position] == '\n')
        --position;
    std::size_t breaks = 0;
    // A CR LF pair is counted once its LF lies before the position; the loop starts at 1 because
    // an LF at index 0 has no CR before it.
    for (std::size_t index = 1; index < position; ++index) {
        if (sourceText[index] == '\n' && sourceText[index - 1] == '\r')
            ++breaks;
    }
    return position - breaks;
}

TextRange EditorToSourceRange(std::string_view editorText, TextRange range) {
    const std::size_t start = EditorToSourcePosition(editorText, range.start);
    // The end is mapped as a position of its own, so a range that holds one break grows by one in
    // the source.
    const std::size_t end = EditorToSourcePosition(editorText, range.start + range.length);
    return {start, end - start};
}

TextRange SourceToEditorRange(std::string_view sourceText, TextRange range) {
    const std::size_t start = SourceToEditorPosition(sourceText, range.start);
    // The end is clamped here, and the start is clamped inside SourceToEditorPosition, so a range
    // past the text's end gives length zero rather than a wrapped size.
    std::size_t endPosition = std::min(range.start + range.length, sourceText.size());
    // An end between CR and LF takes the whole break into the range.
    if (endPosition > 0 && endPosition < sourceText.size() && sourceText[endPosition - 1] == '\r' &&
        sourceText[endPosition] == '\n')
        ++endPosition;
    const std::size_t end = SourceToEditorPosition(sourceText, endPosition);
    return {start, end > start ? end - start : 0};
}

std::optional<TextRange> DeleteRange(std::string_view sourceText, TextRange selection) {
    if (selection.start >= sourceText.size())
        return std::nullopt;
    // A selection is cut off at the end of the text.
    if (selection.length > 0)
        return TextRange{selection.start,
                         std::min(selection.length, sourceText.size() - selection.start)};
    // A caret on the last character, when that character is a lone CR, removes only that one
    // character.
    if (sourceText[selection.start] == '\r')
        return TextRange{selection.start,
                         std::min<std::size_t>(2, sourceText.size() - selection.start)};
    return TextRange{selection.start, 1};
}

} // namespace voklink
