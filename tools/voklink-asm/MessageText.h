// MessageText: a message for the terminal that quotes source text safely and briefly.
#pragma once

#include <string>
#include <string_view>

namespace voklink {

// Fields (runs of characters between blanks) longer than this are shortened.
inline constexpr std::size_t kLongestMessageField = 40;

// The UTF-8 message as a terminal may show it: control characters (U+0000..U+001F, U+007F
// and U+0080..U+009F) become \xHH with two uppercase hexadecimal digits and a backslash
// becomes \\, so that source bytes can neither drive the terminal nor break the line; a field
// longer than kLongestMessageField characters keeps its first kLongestMessageField and ends
// in "...", so that a huge number or name is not quoted whole.
std::string MessageText(std::string_view utf8);

} // namespace voklink
