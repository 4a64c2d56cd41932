// LineEnds: the line breaks of a source file as they were read (CR LF, a lone CR, a lone LF),
// kept beside the editor's text, where each is one '\n', so that a write gives them back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace voklink {

enum class LineEnd : std::uint8_t { CrLf, Cr, Lf };

struct TextWithLineEnds {
    std::string text;          // one '\n' for each line break
    std::vector<LineEnd> ends; // the line end of each '\n' of text, in order
};

// Every CR LF, lone CR and lone LF of the file text becomes '\n'.
TextWithLineEnds SplitLineEnds(std::string_view fileText);

// The file text: each '\n' of the editor text gets its recorded line end; breaks beyond the
// record get CR LF, the system's own.
std::string JoinLineEnds(std::string_view editorText, const std::vector<LineEnd>& ends);

// Follows one change of the editor text from `before` to `after` that the text box reports as
// starting at changeStart (UTF-16 positions, as the text box counts). Breaks before and after
// the changed stretch keep their line ends; breaks in it are typed ones and get CR LF.
void FollowTextChange(std::vector<LineEnd>& ends, std::u16string_view before,
                      std::u16string_view after, std::size_t changeStart);

} // namespace voklink
