// EditorTexts: the editor window's titles and messages, and the layout of its text box.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace voklink {

// Titles. Both prefixes are 13 characters long; what follows them is the document name.
inline constexpr const char* kUntitledTitle = "vok-Editor - Unbenannt";
inline constexpr const char* kWrittenTitlePrefix = "vok-Editor - ";
inline constexpr const char* kReadTitlePrefix = "vok-EDITOR - ";
inline constexpr std::size_t kTitlePrefixLength = 13;
// The name under which the closing question saves an untitled document.
inline constexpr const char* kUntitledFileName = "noname.vok";

// Titles and paths are UTF-8, as the system names files. The path is kept exactly as given:
// on this system names differ by case.
std::string TitleAfterRead(const std::string& path);
std::string TitleAfterWrite(const std::string& path);
// Everything after the first 13 characters.
std::string DocumentNameFromTitle(const std::string& title);
bool IsUntitled(const std::string& title);

// Messages, in UTF-8 like every text the dialogs show; name and path in UTF-8.
std::string CannotOpenMessage(const std::string& path);
std::string ClosingQuestion(const std::string& documentName);
inline constexpr const char* kFileTooLargeMessage = "Die Datei ist zu groß für den Editor.";
inline constexpr const char* kChooseFileMessage = "please select a filename and path";

// A character of the editor text that a Windows-1252 file cannot hold: its place in the
// editor text (UTF-16 units, as the text box counts) and its line and column, from 1.
struct UnstorableCharacter {
    std::size_t offset = 0;
    std::size_t length = 0;
    int line = 0;
    int column = 0;
    bool operator==(const UnstorableCharacter&) const = default;
};
// The first such character of a UTF-8 text with '\n' line breaks; nothing when all fit.
std::optional<UnstorableCharacter> FirstUnstorableCharacter(std::string_view utf8Text);
std::string UnstorableCharacterMessage(const UnstorableCharacter& character);

// Where the text box goes in the window's client area: below the toolbar while it shows.
struct EditorGeometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const EditorGeometry&) const = default;
};
EditorGeometry ResizeEditorGeometry(int clientWidth, int clientHeight, bool toolbarVisible,
                                    int toolbarHeight);

} // namespace voklink
