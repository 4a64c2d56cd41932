// SourceSyntax: picks out the parts of one source line that the editor colours.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace voklink {

enum class SyntaxKind { Mnemonic, Directive, Register, Number, Label, Comment, Text };

struct SyntaxSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    SyntaxKind kind = SyntaxKind::Text;
    bool operator==(const SyntaxSpan&) const = default;
};

// The words the colouring knows, in upper case: instruction mnemonics and directives.
struct SyntaxVocabulary {
    std::set<std::string> mnemonics;
    std::set<std::string> directives;
};

// The instruction table's mnemonics; its directives (org, string, db, da, dw, end) and DEFINE.
SyntaxVocabulary InstructionVocabulary();

// A line is [label: ...] mnemonic [operand, operand ...] [; comment]. Labels are fields ending
// with ":", registers B0..B31, W0..W31 and PIN0..PIN31, numbers 0X.., H.., 0B.. or decimal;
// the text between two quotes is a string. Case does not matter for words and prefixes.
std::vector<SyntaxSpan> ClassifySourceLine(std::string_view line,
                                           const SyntaxVocabulary& vocabulary);

} // namespace voklink
