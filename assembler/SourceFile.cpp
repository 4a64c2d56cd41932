// SourceFile: bringing a source text read from disk into the assembler's form.
#include "assembler/SourceFile.h"

#include <algorithm>

namespace voklink {

std::string WithCrLfLineBreaks(std::string_view text) {
    constexpr auto npos = std::string_view::npos;
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    // The next CR and the next LF at or after `run`, each looked for again once passed.
    std::size_t nextCr = text.find('\r');
    std::size_t nextLf = text.find('\n');
    std::size_t run = 0; // start of the characters not yet copied
    for (std::size_t at = std::min(nextCr, nextLf); at != npos; at = std::min(nextCr, nextLf)) {
        result.append(text.substr(run, at - run)).append("\r\n");
        run = at + 1;
        if (at == nextCr && run < text.size() && text[run] == '\n')
            ++run;
        if (nextCr != npos && nextCr < run)
            nextCr = text.find('\r', run);
        if (nextLf != npos && nextLf < run)
            nextLf = text.find('\n', run);
    }
    result.append(text.substr(run));
    return result;
}

bool StartsWithUtf8Mark(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF";
}

} // namespace voklink
