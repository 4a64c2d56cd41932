// CoreText: the editor's conversions between Qt text and the core's Windows-1252 bytes.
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

} // namespace voklink
