// SourceWords: cutting a line into the assembler's fields and operands.
#include "language/SourceWords.h"

#include "assembler/Assembler.h"
#include "assembler/InstructionTable.h"

#include <cctype>

namespace voklink {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsWordChar(char c) {
    // ':' counts as a word character, so a label with its colon is one word until WordSpanAt trims
    // it.
    return !IsBlank(c) && c != ',' && c != ';';
}
bool IsAsciiLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Empty text is not all digits, so "B" or "PIN" on its own is no numbered operand.
bool AllDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (const char c : text) {
        if (!IsDigit(c))
            return false;
    }
    return true;
}

} // namespace

// Only CR LF breaks a line; a lone LF stays inside its line. A trailing CR LF yields a final empty
// line, and empty text yields one empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos) {
            lines.push_back(text);
            return lines;
        }
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 2);
    }
}

// Example: "add B1,2 ; x" has its ';' at index 9, so the comment column is 10.
int CommentColumn(std::string_view line) {
    const std::size_t at = line.find(';');
    return static_cast<int>(at == std::string_view::npos ? line.size() : at) + 1;
}

// Example: "loop: jmp loop" at column 3 spreads from index 0 to index 5, then drops the colon,
// giving columns 1..5, the word "loop". A column on a separator or at the code's end uses the word
// just before it, if any.
SourceSpan WordSpanAt(std::string_view line, int lineNumber, int column) {
    const auto code = static_cast<std::size_t>(CommentColumn(line) - 1);
    auto at = static_cast<std::size_t>(column < 1 ? 0 : column - 1);
    // Past the comment's start there is no word.
    if (at > code)
        return {lineNumber, column, column};
    if (at >= code || !IsWordChar(line[at])) {
        if (at == 0 || !IsWordChar(line[at - 1]))
            return {lineNumber, column, column};
        --at;
    }
    std::size_t from = at;
    while (from > 0 && IsWordChar(line[from - 1]))
        --from;
    std::size_t to = at;
    while (to < code && IsWordChar(line[to]))
        ++to;
    // A lone ":" is kept, because only a word longer than one character loses its colon.
    if (to > from + 1 && line[to - 1] == ':')
        --to;
    return {lineNumber, static_cast<int>(from) + 1, static_cast<int>(to) + 1};
}

// Fields are split on blanks only, and each field ending in ':' is skipped as a label. Example:
// "a: b: mov B1,2" gives "mov".
SourceSpan MnemonicSpan(std::string_view line, int lineNumber) {
    const auto code = static_cast<std::size_t>(CommentColumn(line) - 1);
    std::size_t at = 0;
    while (at < code) {
        while (at < code && IsBlank(line[at]))
            ++at;
        const std::size_t from = at;
        while (at < code && !IsBlank(line[at]))
            ++at;
        if (at == from)
            break;
        if (line[at - 1] != ':')
            return {lineNumber, static_cast<int>(from) + 1, static_cast<int>(at) + 1};
    }
    return {lineNumber, 0, 0};
}

int OperandIndexAt(std::string_view line, int column) {
    // Line number 0 is passed because only the columns are used here.
    const SourceSpan mnemonic = MnemonicSpan(line, 0);
    // A column up to the mnemonic's end, including just after its last character, still counts as
    // the mnemonic.
    if (mnemonic.Column == 0 || column <= mnemonic.EndColumn)
        return -1;
    int index = 0;
    bool inOperand = false;
    const auto end = std::min(static_cast<std::size_t>(column - 1), line.size());
    for (auto at = static_cast<std::size_t>(mnemonic.EndColumn - 1); at < end; ++at) {
        // A comma always starts the next operand. A tab does so only after operand text, and a
        // space never does. Example: in "  add B1,B2" at column 12, one comma is passed, so the
        // index is 1.
        if (line[at] == ',' || (line[at] == '\t' && inOperand)) {
            ++index;
            inOperand = false;
        } else if (!IsBlank(line[at])) {
            inOperand = true;
        }
    }
    return index;
}

std::optional<NumberedOperand> ParseNumberedOperand(std::string_view word) {
    const std::string upper = Assembler::UpperCase(word);
    NameKind kind = NameKind::Pin;
    std::string_view digits;
    // PIN is tested before the single letters, so "PIN3" is not read by its first letter. Any
    // other first letter leaves digits empty and fails below.
    if (upper.starts_with("PIN")) {
        digits = std::string_view(upper).substr(3);
    } else if (!upper.empty() && (upper[0] == 'B' || upper[0] == 'W')) {
        kind = upper[0] == 'B' ? NameKind::ByteRegister : NameKind::WordRegister;
        digits = std::string_view(upper).substr(1);
    }
    // At most two digits are accepted, which keeps stoi in range. "B07" reads as 7.
    if (!AllDigits(digits) || digits.size() > 2)
        return std::nullopt;
    const int number = std::stoi(std::string(digits));
    if (number > 31)
        return std::nullopt;
    return NumberedOperand{kind, number};
}

// A name is at most 64 characters long. After the character check, the upper-cased spelling is
// compared with what the assembler reads otherwise. Example: "B" alone and "BEEF" are allowed, but
// "B12" and "HACE" are refused.
bool IsNameSpelling(std::string_view name) {
    if (name.empty() || name.size() > 64 || (!IsAsciiLetter(name[0]) && name[0] != '_'))
        return false;
    for (const char c : name) {
        if (!IsAsciiLetter(c) && !IsDigit(c) && c != '_')
            return false;
    }
    const std::string upper = Assembler::UpperCase(name);
    if (upper == "DEFINE" || FindInstructionSlot(upper) >= 0)
        return false;
    // B7, W12, PIN3 and any register-like spelling the assembler reads as a register prefix
    if ((upper[0] == 'B' || upper[0] == 'W') && AllDigits(upper.substr(1)))
        return false;
    if (upper.starts_with("PIN") && AllDigits(upper.substr(3)))
        return false;
    // H1F is a hexadecimal number
    if (upper[0] == 'H' && upper.size() > 1 &&
        upper.find_first_not_of("0123456789ABCDEF", 1) == std::string::npos)
        return false;
    return true;
}

} // namespace voklink
