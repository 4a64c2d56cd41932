// DialogText: Qt text to and from the UTF-8 texts that cross the Dialogs seam.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace voklink {

inline std::string ToDialogText(const QString& text) {
    return text.toStdString();
}

inline QString FromDialogText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace voklink
