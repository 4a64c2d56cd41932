// TerminalText: an output line as voklink-sim prints it, in UTF-8 with every control character
// shown, so that one event stays one line and drives nothing in the terminal.
#pragma once

#include <string>
#include <string_view>

namespace voklink {

// The Windows-1252 line in UTF-8. Bytes 0x01..0x1F and 0x7F, and the five bytes the code page
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D: C1 controls in UTF-8), become \xHH with two
// uppercase hexadecimal digits; a backslash becomes \\, so the escapes read back unambiguously.
std::string TerminalText(std::string_view windows1252Line);

} // namespace voklink
