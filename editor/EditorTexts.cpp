// EditorTexts: titles, messages and the text box layout of the editor window.
#include "editor/EditorTexts.h"

#include "platform/Windows1252.h"

#include <algorithm>

namespace voklink {

std::string TitleAfterRead(const std::string& path) {
    return kReadTitlePrefix + path;
}

std::string TitleAfterWrite(const std::string& path) {
    return kWrittenTitlePrefix + path;
}

std::string DocumentNameFromTitle(const std::string& title) {
    // Example: "vok-Editor - a.vok" gives "a.vok", and a title of 13 characters or fewer gives "".
    return title.size() > kTitlePrefixLength ? title.substr(kTitlePrefixLength) : std::string();
}

bool IsUntitled(const std::string& title) {
    return title == kUntitledTitle;
}

std::string CannotOpenMessage(const std::string& path) {
    return "Datei kann nicht geöffnet werden: " + path;
}

std::string ClosingQuestion(const std::string& documentName) {
    return "Content [" + documentName + "] changed.\r\nÄnderungen speichern?";
}

std::optional<UnstorableCharacter> FirstUnstorableCharacter(std::string_view utf8Text) {
    // Shortcut: if the whole text comes back unchanged from Windows-1252, every character fits.
    if (Windows1252ToUtf8(Utf8ToWindows1252(utf8Text)) == utf8Text)
        return std::nullopt;
    UnstorableCharacter place{0, 0, 1, 1};
    std::size_t index = 0;
    while (index < utf8Text.size()) {
        const auto lead = static_cast<unsigned char>(utf8Text[index]);
        // The UTF-8 lead byte gives the character's length. For example, 0xC3 (as in "é") is below
        // 0xE0, so the character is 2 bytes.
        const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string_view character = utf8Text.substr(index, bytes);
        place.length = bytes == 4 ? 2 : 1; // outside the BMP: two UTF-16 units
        if (Windows1252ToUtf8(Utf8ToWindows1252(character)) != character)
            return place;
        // A '\n' starts the next line at column 1. Columns count characters, so a 4-byte character
        // is still one column.
        if (character == "\n") {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
        // The offset grows by UTF-16 units, so a 4-byte character adds 2.
        place.offset += place.length;
        index += bytes;
    }
    // This is reached when every character fits on its own even though the whole text did not.
    return std::nullopt;
}

std::string UnstorableCharacterMessage(const UnstorableCharacter& character) {
    return "Line " + std::to_string(character.line) + ", column " +
           std::to_string(character.column) +
           " holds a character that a source file (Windows-1252) cannot store; nothing was "
           "written.";
}

EditorGeometry ResizeEditorGeometry(int clientWidth, int clientHeight, bool toolbarVisible,
                                    int toolbarHeight) {
    const int top = toolbarVisible ? toolbarHeight : 0;
    // Example: an 800×600 client area with a 30-pixel toolbar showing gives {0, 30, 800, 570}. A
    // client area shorter than the toolbar gives a height of 0, not a negative one.
    return {0, top, std::max(clientWidth, 0), std::max(clientHeight - top, 0)};
}

} // namespace voklink
