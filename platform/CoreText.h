// CoreText: the windows' conversions between Qt text and the core's Windows-1252 bytes.
#pragma once

#include "platform/Windows1252.h"

#include <QString>

#include <string>
#include <string_view>

namespace voklink {

inline std::string ToCore(const QString& text) {
    return Utf8ToWindows1252(text.toStdString());
}

inline QString FromCore(std::string_view text) {
    return QString::fromStdString(Windows1252ToUtf8(text));
}

// For a text box: Qt's boxes break lines at a single '\n', the core writes whole CR LF pairs.
inline QString DisplayText(std::string_view coreText) {
    return FromCore(coreText).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace voklink
