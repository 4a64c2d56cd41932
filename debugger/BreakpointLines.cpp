// BreakpointLines: the program's lines with code, and the breakpoints that follow them.
#include "debugger/BreakpointLines.h"

#include "assembler/AssemblyResult.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace voklink {
namespace {

// The line's first word after a label, lower case: "db" for "table: db 1, 2 ; data".
std::string FirstWord(const std::string& line) {
    std::string text = line.substr(0, line.find(';'));
    if (const std::size_t colon = text.find(':'); colon != std::string::npos)
        text = text.substr(colon + 1);
    std::size_t begin = 0;
    while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin])) != 0)
        ++begin;
    std::size_t end = begin;
    while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end])) == 0)
        ++end;
    std::string word = text.substr(begin, end - begin);
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

bool IsDataDirective(const std::string& line) {
    const std::string word = FirstWord(line);
    return word == "string" || word == "db" || word == "da" || word == "dw";
}

// Line `line` of the program's text, without its line break.
std::string TextOfLine(const AssemblyResult& program, int line) {
    // LineStart holds a 1-based offset into SourceText, so a start below 1 or past the end gives
    // an empty line, and a start of 1 reads from offset 0.
    const std::string& text = program.SourceText;
    const std::int64_t start = program.LineStart[static_cast<std::size_t>(line)];
    if (start < 1 || static_cast<std::size_t>(start) > text.size())
        return {};
    const auto first = static_cast<std::size_t>(start - 1);
    // The line stops at the first CR or LF, so a CRLF ending drops both; a last line without a
    // break runs to the end of the text.
    const std::size_t end = text.find_first_of("\r\n", first);
    return text.substr(first, end == std::string::npos ? end : end - first);
}

// The clamp keeps every line loop within LineBytes and LineStart; a negative LineCount gives 0, so
// no line is visited.
int LastLine(const AssemblyResult& program) {
    return std::clamp<int>(program.LineCount, 0, AssemblyResult::kMaxLines);
}

} // namespace

int CodeLineContaining(const AssemblyResult& program, std::int32_t address) {
    for (int line = 1; line <= LastLine(program); ++line) {
        const LineCode& code = program.LineBytes[static_cast<std::size_t>(line)];
        if (code.count > 0 && address >= code.address && address < code.address + code.count &&
            !IsDataDirective(TextOfLine(program, line)))
            return line;
    }
    return 0;
}

ProgramLines ProgramLines::FromResult(const AssemblyResult& program) {
    ProgramLines lines;
    for (int i = 1; i <= LastLine(program); ++i) {
        Line line;
        line.text = TextOfLine(program, i);
        const LineCode& code = program.LineBytes[static_cast<std::size_t>(i)];
        if (code.count > 0 && !IsDataDirective(line.text))
            line.address = code.address;
        lines.lines_.push_back(std::move(line));
    }
    // The image takes cells 0 through LocationCounter, capped at the last cell: a LocationCounter
    // of 5 copies 6 bytes, and a negative one copies none.
    const std::int32_t last = std::min(program.LocationCounter, AssemblyResult::kImageCells - 1);
    lines.image_.assign(program.CodeImage.begin(),
                        program.CodeImage.begin() + std::max(last + 1, 0));
    return lines;
}

bool ProgramLines::HoldsCode(int line) const {
    return CodeAddress(line) >= 0;
}

std::int32_t ProgramLines::CodeAddress(int line) const {
    if (line < 1 || line > LineCount())
        return -1;
    return lines_[static_cast<std::size_t>(line - 1)].address;
}

// Only an exact start matches, so an address inside a multi-byte instruction gives 0.
int ProgramLines::LineAt(std::int32_t address) const {
    for (int line = 1; line <= LineCount(); ++line) {
        if (CodeAddress(line) == address)
            return line;
    }
    return 0;
}

std::string ProgramLines::LineText(int line) const {
    if (line < 1 || line > LineCount())
        return {};
    return lines_[static_cast<std::size_t>(line - 1)].text;
}

std::uint8_t ProgramLines::ImageByte(std::int32_t address) const {
    if (address < 0 || static_cast<std::size_t>(address) >= image_.size())
        return 0;
    return image_[static_cast<std::size_t>(address)];
}

int ProgramLines::NextLineWithCode(int line) const {
    for (int next = std::max(line, 1); next <= LineCount(); ++next) {
        if (HoldsCode(next))
            return next;
    }
    return 0;
}

bool BreakpointLines::Has(int line) const {
    return std::binary_search(lines_.begin(), lines_.end(), line);
}

// Clicking a line without code snaps to the next code line, and if that line already carries a
// breakpoint it is cleared, not set again.
std::optional<int> BreakpointLines::Toggle(const ProgramLines& program, int line) {
    if (Has(line)) {
        Remove(line);
        return line;
    }
    const int target = program.NextLineWithCode(line);
    if (target == 0)
        return std::nullopt;
    if (Has(target)) {
        Remove(target);
        return target;
    }
    const auto at = std::lower_bound(lines_.begin(), lines_.end(), target);
    // The index into texts_ is taken from `at` before lines_.insert, which invalidates `at`; this
    // keeps the two vectors parallel.
    texts_.insert(texts_.begin() + (at - lines_.begin()), program.LineText(target));
    lines_.insert(at, target);
    return target;
}

void BreakpointLines::Remove(int line) {
    const auto at = std::lower_bound(lines_.begin(), lines_.end(), line);
    // A line without a breakpoint leaves both vectors untouched.
    if (at == lines_.end() || *at != line)
        return;
    texts_.erase(texts_.begin() + (at - lines_.begin()));
    lines_.erase(at);
}

void BreakpointLines::Follow(const ProgramLines& program) {
    const auto sameLine = [&](int line, const std::string& text) {
        return program.HoldsCode(line) && program.LineText(line) == text;
    };
    std::vector<std::pair<int, std::string>> followed;
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        const int line = lines_[k];
        const std::string& text = texts_[k];
        int found = sameLine(line, text) ? line : 0;
        for (int distance = 1; found == 0 && distance <= program.LineCount(); ++distance) {
            if (sameLine(line - distance, text))
                found = line - distance;
            else if (sameLine(line + distance, text))
                found = line + distance;
        }
        // When the text appears nowhere, the breakpoint stays on its old number only if that line
        // still holds code.
        if (found == 0 && program.HoldsCode(line))
            found = line;
        if (found != 0)
            followed.emplace_back(found, program.LineText(found));
    }
    // Sorting restores the ascending order Has relies on, and it puts two breakpoints that landed
    // on the same line next to each other, where the loop below keeps one.
    std::sort(followed.begin(), followed.end());
    lines_.clear();
    texts_.clear();
    for (const auto& [line, text] : followed) {
        if (!lines_.empty() && lines_.back() == line)
            continue;
        lines_.push_back(line);
        texts_.push_back(text);
    }
}

} // namespace voklink
