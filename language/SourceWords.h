// SourceWords: the words of one line of a .vok text as the assembler cuts them — comment,
// labels, mnemonic and operands — and the spellings of registers, pins and names.
#pragma once

#include "assembler/AssemblyResult.h"

#include <optional>
#include <string_view>
#include <vector>

namespace voklink {

// The lines of a text with CR LF breaks, without their breaks.
std::vector<std::string_view> SplitLines(std::string_view text);

// The 1-based column of the line's comment (its first ';'); the line's length + 1 for none.
int CommentColumn(std::string_view line);

// The field or operand (without a label's colon) under the 1-based column, or just before
// it; an empty span (EndColumn == Column) when there is none.
SourceSpan WordSpanAt(std::string_view line, int lineNumber, int column);

// The line's mnemonic or keyword: its first field that is no label. Column 0 for none.
SourceSpan MnemonicSpan(std::string_view line, int lineNumber);

// Separators before the column after the mnemonic: 0 for the first operand. -1 while the
// column is still in (or before) the mnemonic.
int OperandIndexAt(std::string_view line, int column);

// A register or pin written by number: B0..B31, W0..W31, PIN0..PIN31 (any case).
struct NumberedOperand {
    NameKind Kind; // ByteRegister, WordRegister or Pin
    int Number;
};
std::optional<NumberedOperand> ParseNumberedOperand(std::string_view word);

// A letter or '_' and then letters, digits and '_', and no word the assembler reads as a
// mnemonic, keyword, register, pin or number.
bool IsNameSpelling(std::string_view name);

} // namespace voklink
