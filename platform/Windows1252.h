// Conversion between the core's Windows-1252 text and UTF-8 (terminals, Qt-free tools).
#pragma once

#include <string>
#include <string_view>

namespace voklink {

std::string Windows1252ToUtf8(std::string_view text);

// Characters that Windows-1252 cannot hold become '?'; malformed UTF-8 bytes as well.
std::string Utf8ToWindows1252(std::string_view text);

} // namespace voklink
