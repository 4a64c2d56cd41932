// SourceSyntax: a light scan of one line for colouring; it never judges whether the line is valid.
#include "editor/SourceSyntax.h"

#include "assembler/InstructionTable.h"

#include <cctype>

namespace voklink {
namespace {

// A comma counts as a separator, so "B1,B2" splits into two words, and a blank or tab between
// words is skipped in the same way.
bool IsSeparator(char character) {
    return character == ' ' || character == '\t' || character == ',';
}

// The cast to unsigned char keeps std::toupper defined for bytes above 127.
std::string Upper(std::string_view word) {
    std::string upper(word);
    for (char& character : upper)
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    return upper;
}

// Empty input gives false, so a bare prefix such as "0X", "0B" or "H" is never a number.
bool AllOf(std::string_view digits, int (*test)(int)) {
    if (digits.empty())
        return false;
    for (const char character : digits) {
        if (!test(static_cast<unsigned char>(character)))
            return false;
    }
    return true;
}

int IsBinaryDigit(int character) {
    return character == '0' || character == '1';
}

// The word arrives upper-cased, so "0x1f" is checked as "0X1F". Each prefix returns at once:
// "0B12" fails the binary test and is not retried as decimal. A word such as "HELLO" fails on 'L'
// and is no number.
bool IsNumber(const std::string& upper) {
    if (upper.starts_with("0X"))
        return AllOf(std::string_view(upper).substr(2), &isxdigit);
    if (upper.starts_with("0B") && upper.size() > 2)
        return AllOf(std::string_view(upper).substr(2), &IsBinaryDigit);
    if (upper.starts_with("H"))
        return AllOf(std::string_view(upper).substr(1), &isxdigit);
    return AllOf(upper, &isdigit);
}

// With no known prefix the number stays empty and AllOf rejects it. The two-digit limit is checked
// before std::stoi, so "B031" is refused without converting, "B07" gives 7 and is a register, and
// "W32" is refused.
bool IsRegister(const std::string& upper) {
    std::string_view number;
    if (upper.starts_with("PIN"))
        number = std::string_view(upper).substr(3);
    else if (upper.starts_with("B") || upper.starts_with("W"))
        number = std::string_view(upper).substr(1);
    if (!AllOf(number, &isdigit) || number.size() > 2)
        return false;
    return std::stoi(std::string(number)) <= 31;
}

} // namespace

// DEFINE is added by hand. Rows whose type lies from Org to End by enum order become directives,
// and every other named row becomes a mnemonic.
SyntaxVocabulary InstructionVocabulary() {
    SyntaxVocabulary vocabulary;
    vocabulary.directives.insert("DEFINE");
    for (const InstructionEntry& entry : InstructionRows()) {
        if (entry.mnemonic.empty())
            continue;
        if (entry.type >= OperandType::Org && entry.type <= OperandType::End)
            vocabulary.directives.insert(Upper(entry.mnemonic));
        else
            vocabulary.mnemonics.insert(Upper(entry.mnemonic));
    }
    return vocabulary;
}

// Spans come out in scan order, except that the comment span, when there is one, is pushed first.
// The first ';' anywhere ends the code, even inside quotes. Example "loop: MOV B3, 0x1F ; x":
// Comment {19,3}, Label {0,5}, Mnemonic {6,3} if MOV is in the vocabulary, Register {10,2}, Number
// {14,4}.
std::vector<SyntaxSpan> ClassifySourceLine(std::string_view line,
                                           const SyntaxVocabulary& vocabulary) {
    std::vector<SyntaxSpan> spans;
    std::size_t codeEnd = line.find(';');
    if (codeEnd == std::string_view::npos)
        codeEnd = line.size();
    else
        spans.push_back({codeEnd, line.size() - codeEnd, SyntaxKind::Comment});

    bool seenInstruction = false;
    std::size_t position = 0;
    while (position < codeEnd) {
        if (IsSeparator(line[position])) {
            ++position;
            continue;
        }
        // A string runs to the next quote of the same kind. When that quote is missing or lies in
        // the comment, the span stops at codeEnd. Strings do not count as the instruction word.
        if (line[position] == '"' || line[position] == '\'') {
            const std::size_t close = line.find(line[position], position + 1);
            const std::size_t end =
                close == std::string_view::npos || close > codeEnd ? codeEnd : close + 1;
            spans.push_back({position, end - position, SyntaxKind::Text});
            position = end;
            continue;
        }
        std::size_t end = position;
        while (end < codeEnd && !IsSeparator(line[end]))
            ++end;
        const std::string_view word = line.substr(position, end - position);
        const std::string upper = Upper(word);
        // Labels are only taken before the first other word. That word becomes the instruction
        // even when it is unknown and gets no span, so later words are tested only as operands.
        if (!seenInstruction && word.ends_with(':')) {
            spans.push_back({position, word.size(), SyntaxKind::Label});
        } else if (!seenInstruction) {
            seenInstruction = true;
            if (vocabulary.directives.contains(upper))
                spans.push_back({position, word.size(), SyntaxKind::Directive});
            else if (vocabulary.mnemonics.contains(upper))
                spans.push_back({position, word.size(), SyntaxKind::Mnemonic});
        } else if (IsRegister(upper)) {
            spans.push_back({position, word.size(), SyntaxKind::Register});
        } else if (IsNumber(upper)) {
            spans.push_back({position, word.size(), SyntaxKind::Number});
        }
        position = end;
    }
    return spans;
}

} // namespace voklink
