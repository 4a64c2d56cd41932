// SourceLineMap: equal lines at both ends, then the longest run of equal lines in the middle,
// and each stretch between them checked to be an insertion, a removal or a change in place.
#include "editor/SourceLineMap.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace voklink {
namespace {

// Past this many cells the middle of an edit is not searched for equal lines: an edit that
// large after a Run is a new program.
constexpr std::size_t kLargestMiddle = 1'000'000;

} // namespace

std::vector<std::string> TextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

SourceLineMap SourceLineMap::Between(const std::vector<std::string>& program,
                                     const std::vector<std::string>& current) {
    SourceLineMap map;
    if (program == current)
        return map;
    map.identity_ = false;
    const std::size_t n = program.size();
    const std::size_t m = current.size();
    std::size_t prefix = 0;
    while (prefix < n && prefix < m && program[prefix] == current[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix &&
           program[n - 1 - suffix] == current[m - 1 - suffix])
        ++suffix;
    const std::size_t middleProgram = n - prefix - suffix;
    const std::size_t middleCurrent = m - prefix - suffix;

    // Pairs of equal lines (0-based) in order, the ends included.
    std::vector<std::pair<std::size_t, std::size_t>> anchors;
    for (std::size_t k = 0; k < prefix; ++k)
        anchors.emplace_back(k, k);
    if (middleProgram > 0 && middleCurrent > 0 && middleProgram * middleCurrent <= kLargestMiddle) {
        // The longest common run of lines of the two middles, by dynamic programming.
        std::vector<std::vector<std::uint32_t>> longest(
            middleProgram + 1, std::vector<std::uint32_t>(middleCurrent + 1, 0));
        for (std::size_t i = middleProgram; i-- > 0;) {
            for (std::size_t j = middleCurrent; j-- > 0;) {
                longest[i][j] = program[prefix + i] == current[prefix + j]
                                    ? longest[i + 1][j + 1] + 1
                                    : std::max(longest[i + 1][j], longest[i][j + 1]);
            }
        }
        for (std::size_t i = 0, j = 0; i < middleProgram && j < middleCurrent;) {
            if (program[prefix + i] == current[prefix + j]) {
                anchors.emplace_back(prefix + i, prefix + j);
                ++i;
                ++j;
            } else if (longest[i + 1][j] >= longest[i][j + 1]) {
                ++i;
            } else {
                ++j;
            }
        }
    } else if (middleProgram > 0 && middleCurrent > 0) {
        map.follows_ = false;
        return map;
    }
    for (std::size_t k = 0; k < suffix; ++k)
        anchors.emplace_back(n - suffix + k, m - suffix + k);

    map.toCurrent_.assign(n, 0);
    map.toProgram_.assign(m, 0);
    std::size_t nextProgram = 0;
    std::size_t nextCurrent = 0;
    anchors.emplace_back(n, m); // the end closes the last stretch
    for (const auto& [atProgram, atCurrent] : anchors) {
        const std::size_t removed = atProgram - nextProgram;
        const std::size_t added = atCurrent - nextCurrent;
        if (removed != 0 && added != 0 && removed != added) {
            map.follows_ = false;
            return map;
        }
        // A change in place: each changed line stays the line it was.
        if (removed == added) {
            for (std::size_t k = 0; k < removed; ++k) {
                map.toCurrent_[nextProgram + k] = static_cast<int>(nextCurrent + k) + 1;
                map.toProgram_[nextCurrent + k] = static_cast<int>(nextProgram + k) + 1;
            }
        }
        if (atProgram < n) {
            map.toCurrent_[atProgram] = static_cast<int>(atCurrent) + 1;
            map.toProgram_[atCurrent] = static_cast<int>(atProgram) + 1;
        }
        nextProgram = atProgram + 1;
        nextCurrent = atCurrent + 1;
    }
    return map;
}

int SourceLineMap::ToCurrent(int programLine) const {
    if (!follows_ || programLine < 1)
        return 0;
    if (identity_)
        return programLine;
    const auto index = static_cast<std::size_t>(programLine - 1);
    return index < toCurrent_.size() ? toCurrent_[index] : 0;
}

int SourceLineMap::ToProgram(int currentLine) const {
    if (!follows_ || currentLine < 1)
        return 0;
    if (identity_)
        return currentLine;
    const auto index = static_cast<std::size_t>(currentLine - 1);
    return index < toProgram_.size() ? toProgram_[index] : 0;
}

} // namespace voklink
