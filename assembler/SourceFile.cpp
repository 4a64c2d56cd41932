// SourceFile: bringing a source text read from disk into the assembler's form.
#include "assembler/SourceFile.h"

namespace voklink {

std::string WithCrLfLineBreaks(std::string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            result += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            result += "\r\n";
        } else {
            result += c;
        }
    }
    return result;
}

bool StartsWithUtf8Mark(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF";
}

} // namespace voklink
