// SourceLineMap: the lines of the text a Run downloaded, followed into the editor's text as
// the user edits it after the Run — as long as the edit keeps the program's lines apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace voklink {

// The lines of a text with CR LF (or LF) breaks, without their breaks.
std::vector<std::string> TextLines(std::string_view text);

class SourceLineMap {
  public:
    // Everything unchanged: each line is where it was.
    SourceLineMap() = default;

    // Lines are numbered from 1. Lines the edit left as they were anchor the map; between
    // two anchors the edit may insert lines, remove lines or change lines in place, one for
    // one. Any other edit (a line split in two, two lines joined) leaves no way to tell
    // which line is which: the map does not follow then.
    static SourceLineMap Between(const std::vector<std::string>& program,
                                 const std::vector<std::string>& current);

    // False: the text changed since the Run so that its lines cannot be followed.
    bool Follows() const { return follows_; }
    // The line of the current text that shows the program's line; 0 when the edit removed
    // it or the map does not follow.
    int ToCurrent(int programLine) const;
    // The program's line the current line shows; 0 for a line the edit inserted, or when the
    // map does not follow.
    int ToProgram(int currentLine) const;

  private:
    bool follows_ = true;
    bool identity_ = true;
    std::vector<int> toCurrent_; // index programLine - 1
    std::vector<int> toProgram_; // index currentLine - 1
};

} // namespace voklink
