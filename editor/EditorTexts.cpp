// EditorTexts: titles, messages and the text box layout of the editor window.
#include "editor/EditorTexts.h"

#include <algorithm>

namespace voklink {

std::string TitleAfterRead(const std::string& path) {
    return kReadTitlePrefix + path;
}

std::string TitleAfterWrite(const std::string& path) {
    return kWrittenTitlePrefix + path;
}

std::string DocumentNameFromTitle(const std::string& title) {
    return title.size() > kTitlePrefixLength ? title.substr(kTitlePrefixLength) : std::string();
}

bool IsUntitled(const std::string& title) {
    return title == kUntitledTitle;
}

std::string CannotOpenMessage(const std::string& path) {
    return "Datei kann nicht ge\xF6"
           "ffnet werden: " +
           path;
}

std::string ClosingQuestion(const std::string& documentName) {
    return "Content [" + documentName + "] changed.\r\n\xC4nderungen speichern?";
}

EditorGeometry ResizeEditorGeometry(int clientWidth, int clientHeight, bool toolbarVisible,
                                    int toolbarHeight) {
    const int top = toolbarVisible ? toolbarHeight : 0;
    return {0, top, std::max(clientWidth, 0), std::max(clientHeight - top, 0)};
}

} // namespace voklink
