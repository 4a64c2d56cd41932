// LineEnds: splitting a file's line breaks off its text, joining them back, and following the
// edits of the text between the two.
#include "editor/LineEnds.h"

#include <algorithm>

namespace voklink {
namespace {

std::size_t Breaks(std::u16string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n'));
}

} // namespace

TextWithLineEnds SplitLineEnds(std::string_view fileText) {
    TextWithLineEnds split;
    split.text.reserve(fileText.size());
    for (std::size_t index = 0; index < fileText.size(); ++index) {
        const char character = fileText[index];
        if (character == '\r' && index + 1 < fileText.size() && fileText[index + 1] == '\n') {
            split.ends.push_back(LineEnd::CrLf);
            ++index;
        } else if (character == '\r') {
            split.ends.push_back(LineEnd::Cr);
        } else if (character == '\n') {
            split.ends.push_back(LineEnd::Lf);
        } else {
            split.text += character;
            continue;
        }
        split.text += '\n';
    }
    return split;
}

std::string JoinLineEnds(std::string_view editorText, const std::vector<LineEnd>& ends) {
    std::string file;
    file.reserve(editorText.size() + editorText.size() / 16);
    std::size_t breakIndex = 0;
    for (const char character : editorText) {
        if (character != '\n') {
            file += character;
            continue;
        }
        const LineEnd end = breakIndex < ends.size() ? ends[breakIndex] : LineEnd::CrLf;
        ++breakIndex;
        if (end != LineEnd::Lf)
            file += '\r';
        if (end != LineEnd::Cr)
            file += '\n';
    }
    return file;
}

void FollowTextChange(std::vector<LineEnd>& ends, std::u16string_view before,
                      std::u16string_view after, std::size_t changeStart) {
    // The unchanged head ends where the change starts at the latest, the unchanged tail
    // reaches back no further than the head.
    const std::size_t headLimit = std::min({changeStart, before.size(), after.size()});
    std::size_t head = 0;
    while (head < headLimit && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const std::size_t first = Breaks(before.substr(0, head));
    const std::size_t removed = Breaks(before.substr(head, before.size() - head - tail));
    const std::size_t added = Breaks(after.substr(head, after.size() - head - tail));
    // A record out of step with the text (it should never be) is made whole first.
    ends.resize(Breaks(before), LineEnd::CrLf);
    const auto at = ends.begin() + static_cast<std::ptrdiff_t>(first);
    ends.insert(ends.erase(at, at + static_cast<std::ptrdiff_t>(removed)), added, LineEnd::CrLf);
}

} // namespace voklink
