// SourceFile: bringing a source text read from disk into the assembler's form.
#pragma once

#include <string>
#include <string_view>

namespace voklink {

// Every line break (LF, CR LF or a lone CR) becomes CR LF; nothing else changes.
std::string WithCrLfLineBreaks(std::string_view text);

} // namespace voklink
