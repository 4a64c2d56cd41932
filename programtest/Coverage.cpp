// Coverage: the executions the simulated board counted, by source line.
#include "programtest/Coverage.h"

#include "assembler/AssemblyResult.h"

#include <cctype>
#include <string_view>

namespace voklink {
namespace {

// The line's text in the program's CR LF text.
std::string_view LineText(const AssemblyResult& program, int line) {
    // LineStart holds 1-based offsets into SourceText, so a line that begins at the first
    // character has 1 and is read from index 0; 0 or an offset past the end gives an empty text.
    const std::string_view text = program.SourceText;
    const auto start = static_cast<std::size_t>(program.LineStart[static_cast<std::size_t>(line)]);
    if (start < 1 || start > text.size())
        return {};
    // The text stops before the CR; the last line may have none, and then npos makes substr take
    // the rest of the text.
    const auto end = text.find('\r', start - 1);
    return text.substr(start - 1, end == std::string_view::npos ? end : end - (start - 1));
}

std::string Lower(std::string_view word) {
    std::string lower;
    for (const char c : word)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The first word after a label: a directive that puts data, not an instruction.
bool HoldsData(std::string_view text) {
    // The first word ends at a blank or at ';', so "db;" is still read as "db".
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string_view::npos)
        return false;
    std::size_t end = text.find_first_of(" \t;", at);
    std::string_view word = text.substr(at, end == std::string_view::npos ? end : end - at);
    // For "loop: db 1,2" the first word is "loop:", so the word after it, "db", decides, and the
    // line counts as data.
    if (!word.empty() && word.back() == ':') { // a label first
        // A line holding only a label has no second word and counts as code, not data.
        at = text.find_first_not_of(" \t", end == std::string_view::npos ? text.size() : end);
        if (at == std::string_view::npos)
            return false;
        end = text.find_first_of(" \t;", at);
        word = text.substr(at, end == std::string_view::npos ? end : end - at);
    }
    // The comparison ignores case, so "DB" and "String" match too.
    const std::string lower = Lower(word);
    return lower == "string" || lower == "db" || lower == "dw" || lower == "da";
}

} // namespace

std::string LcovTracefile(const std::string& testName, const std::string& sourcePath,
                          const AssemblyResult& program,
                          const SimulatedBoard::ExecutionCounts& counts) {
    // Gives one lcov record with the test name and the source file, followed by one DA line per
    // counted line in source order.
    std::string trace = "TN:" + testName + "\nSF:" + sourcePath + "\n";
    int found = 0;
    int hit = 0;
    for (int line = 1; line <= program.LineCount && line <= AssemblyResult::kMaxLines; ++line) {
        const LineCode& code = program.LineBytes[static_cast<std::size_t>(line)];
        // Lines are skipped when they assembled to no bytes, sit outside addresses 0 to 2047 that
        // the counts are indexed by, or put data.
        if (code.count <= 0 || code.address < 0 || code.address >= 2048 ||
            HoldsData(LineText(program, line)))
            continue;
        const std::uint64_t executed = counts[static_cast<std::size_t>(code.address)];
        trace += "DA:" + std::to_string(line) + "," + std::to_string(executed) + "\n";
        ++found;
        // LF counts the DA lines and LH those run at least once; counts 5, 0 and 2 give LF:3 and
        // LH:2.
        hit += executed > 0 ? 1 : 0;
    }
    return trace + "LF:" + std::to_string(found) + "\nLH:" + std::to_string(hit) +
           "\nend_of_record\n";
}

} // namespace voklink
