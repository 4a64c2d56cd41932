// SourceFile: bringing a source text read from disk into the assembler's form.
#include "assembler/SourceFile.h"

namespace voklink {

std::string WithCrLfLineBreaks(std::string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    const char* const end = text.data() + text.size();
    const char* run = text.data(); // start of the characters not yet copied
    for (const char* at = run; at != end; ++at) {
        if (*at != '\r' && *at != '\n')
            continue;
        result.append(run, at).append("\r\n");
        if (*at == '\r' && at + 1 != end && at[1] == '\n')
            ++at;
        run = at + 1;
    }
    result.append(run, end);
    return result;
}

bool StartsWithUtf8Mark(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF";
}

} // namespace voklink
