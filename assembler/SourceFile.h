// SourceFile: bringing a source text read from disk into the assembler's form.
#pragma once

#include <string>
#include <string_view>

namespace voklink {

// Every line break (LF, CR LF or a lone CR) becomes CR LF; nothing else changes.
std::string WithCrLfLineBreaks(std::string_view text);

// Sources are Windows-1252; a file that starts with EF BB BF was saved as UTF-8 with a
// byte-order mark, which the assembler would read as three letters of an unknown command.
bool StartsWithUtf8Mark(std::string_view text);

// What the tools and the editor say about such a file (UTF-8, as messages are).
inline constexpr const char* kUtf8SourceMessage =
    "the file is UTF-8 (it starts with a byte-order mark); sources are Windows-1252: "
    "save it as Windows-1252 (ANSI) without the mark";

} // namespace voklink
