// DebugView: the listing around the program counter, the stack, the snapshot history and
// the redraw of the debugger window.
#include "debugger/Debugger.h"

#include "assembler/AssemblyResult.h"
#include "link/HexText.h"

#include <algorithm>

namespace voklink {
namespace {

constexpr int kStackEntries = 16;
constexpr int kStackFirstEntry = 64; // RAM 0xE0

} // namespace

void Debugger::RefreshDebugView() {
    const int pc = (StatusBytes[0] * 256 + StatusBytes[1]) & 0x7FFF;
    const int line = LineForAddress(pc);
    if (ListingTop == 0 || line < 4)
        ListingTop = 1;
    else if (line < ListingTop || line - ListingTop > 10)
        ListingTop = line - 3;

    // The source view follows every state, also one the listing skips in a redraw pause.
    ShowSourcePosition();
    if (window_ == nullptr || !window_->DrawsNow())
        return;
    int selectionStart = 0;
    int selectionLength = 0;
    window_->SetListingText(ListingText(line, selectionStart, selectionLength));
    window_->SetListingLines(std::max(ListingTop, 1));
    ShowRegisterView();
    ShowStack();
    window_->ShowWindow();
    window_->SelectListing(selectionStart, selectionLength);
    ShowBreakpointMarks();
}

// The instruction's own line: a comment, a DEFINE or a label alone before it never takes the
// selection, so program counter 0 selects the first instruction, not the comment above it.
int Debugger::LineForAddress(int address) const {
    return CodeLineContaining(*program_, address);
}

// Lines ListingTop.. of the program on the board, cut from its text by their starts. A line
// runs to the next line's start; the last line read (END), whose next start the assembly
// never wrote, runs to its own line end.
std::string Debugger::ListingText(int line, int& selectionStart, int& selectionLength) const {
    const std::string& text = program_->SourceText;
    const auto& lineStart = program_->LineStart;
    const int lastLine = std::min<int>(program_->LineCount, AssemblyResult::kMaxLines);
    std::string listing;
    selectionStart = 0;
    selectionLength = 0;
    for (int i = std::max(ListingTop, 1); i < ListingTop + kListingLines && i <= lastLine; ++i) {
        const std::int64_t start = lineStart[static_cast<std::size_t>(i)];
        std::int64_t length = 0;
        if (i < lastLine) {
            length = lineStart[static_cast<std::size_t>(i) + 1] - start;
        } else if (start >= 1 && static_cast<std::size_t>(start) <= text.size()) {
            const std::size_t lineEnd = text.find('\n', static_cast<std::size_t>(start - 1));
            length = lineEnd == std::string::npos
                         ? static_cast<std::int64_t>(text.size()) - (start - 1)
                         : static_cast<std::int64_t>(lineEnd) - (start - 1) + 1;
        }
        if (length <= 0)
            length = 1;
        std::string part;
        if (start >= 1 && static_cast<std::size_t>(start) <= text.size())
            part =
                text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
        if (i == line) {
            selectionStart = static_cast<int>(listing.size());
            selectionLength = static_cast<int>(part.size());
        }
        listing += part;
    }
    return listing;
}

std::string Debugger::StackText() const {
    std::string text;
    for (int i = kStackFirstEntry + kStackEntries - 1; i >= kStackFirstEntry; --i) {
        text += StatusBytes[2] == 0xA0 + i ? ">" : " ";
        text += HexText(RamImage[static_cast<std::size_t>(i)], 2);
        text += "\r\n";
    }
    return text;
}

void Debugger::ShowStack() {
    if (window_ != nullptr)
        window_->SetStack(StackText());
}

void Debugger::PushSnapshot() {
    StatusHistory.Push(StatusBytes);
    MarkHistory.Push(PortMarks);
    LevelHistory.Push(PortLevels);
    RamHistory.Push(RamImage);
}

} // namespace voklink
