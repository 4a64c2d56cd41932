// LanguageService: completion by the place in the line, and the semantic tokens.
#include "language/InstructionHelp.h"
#include "language/LanguageService.h"
#include "language/SourceWords.h"

#include "assembler/Assembler.h"
#include "assembler/InstructionTable.h"
#include "assembler/OperandTypes.h"
#include "link/HexText.h"

#include <algorithm>

namespace voklink {
namespace {

// Where the operand at the cursor must be a label: a jump's target (decjnz and decjz: the
// second operand), each operand of da, and the second operand of la.
bool WantsLabel(const InstructionEntry& row, int operand) {
    // Any operand after the first counts for a relative jump, not just the second, so a third
    // field typed after the target is also offered labels.
    if (row.type == OperandType::Jump)
        return IsRelativeJump(row) ? operand >= 1 : operand == 0;
    if (row.type == OperandType::DataAddresses)
        return true;
    return row.mnemonic == "la" && operand == 1;
}

// With labels true, only labels are added; with labels false, every other kind is added (constants
// and DEFINE names of registers and pins). Each kind gets its own detail text: a label's Number
// goes through Hex4 and the other kinds show theirs in decimal.
void AddNames(const AssemblyResult& result, bool labels, std::vector<CompletionItem>& items) {
    for (const NamePlaces& name : result.Names) {
        if ((name.Kind == NameKind::Label) != labels)
            continue;
        switch (name.Kind) {
        case NameKind::Label:
            items.push_back({name.Name, CompletionKind::Label, "label at 0x" + Hex4(name.Number)});
            break;
        case NameKind::Constant:
            items.push_back(
                {name.Name, CompletionKind::Constant, "constant " + std::to_string(name.Number)});
            break;
        case NameKind::ByteRegister:
            items.push_back({name.Name, CompletionKind::RegisterName,
                             "byte register B" + std::to_string(name.Number)});
            break;
        case NameKind::WordRegister:
            items.push_back({name.Name, CompletionKind::RegisterName,
                             "word register W" + std::to_string(name.Number)});
            break;
        case NameKind::Pin:
            items.push_back(
                {name.Name, CompletionKind::PinName, "pin " + std::to_string(name.Number)});
            break;
        }
    }
}

// Adds the 64 numbered spellings, B0..B31 and then W0..W31, whether or not DEFINE has named them.
void AddRegisters(std::vector<CompletionItem>& items) {
    for (int n = 0; n < 32; ++n)
        items.push_back({"B" + std::to_string(n), CompletionKind::Register, "byte register"});
    for (int n = 0; n < 32; ++n)
        items.push_back({"W" + std::to_string(n), CompletionKind::Register, "word register"});
}

// Both register kinds collapse to RegisterName. The return after the switch also covers any value
// the switch does not list.
SemanticKind KindOfName(NameKind kind) {
    switch (kind) {
    case NameKind::Label:
        return SemanticKind::Label;
    case NameKind::Constant:
        return SemanticKind::Constant;
    case NameKind::Pin:
        return SemanticKind::PinName;
    case NameKind::ByteRegister:
    case NameKind::WordRegister:
        break;
    }
    return SemanticKind::RegisterName;
}

} // namespace

// Chooses what to offer from where the cursor sits. Inside a comment nothing is offered. At or
// before the mnemonic, every mnemonic and DEFINE is offered. After DEFINE, registers are offered.
// After an instruction, labels or the other names and registers are offered, depending on the
// operand.
std::vector<CompletionItem> LanguageService::Complete(SourcePoint point) const {
    const std::string_view line = Line(point.Line);
    std::vector<CompletionItem> items;
    // A cursor exactly on the ';' still gets completions, because CommentColumn is the column of
    // the ';' itself.
    if (point.Column > CommentColumn(line))
        return items;
    const int operand = OperandIndexAt(line, point.Column);
    if (operand < 0) {
        for (const std::string_view mnemonic : Mnemonics()) {
            // Mnemonics() are stored in lower case and the table is searched in upper case. The
            // slot is used without a check, so each listed mnemonic must be found by
            // FindInstructionSlot.
            const int slot = FindInstructionSlot(Assembler::UpperCase(mnemonic));
            const InstructionEntry& row = InstructionRows()[static_cast<std::size_t>(slot)];
            items.push_back({std::string(mnemonic), CompletionKind::Mnemonic,
                             std::string(DescribeOperandType(row.type).shape)});
        }
        // DEFINE has no row in the instruction table, so it is added here as a keyword.
        items.push_back({"DEFINE", CompletionKind::Keyword, "name value"});
        return items;
    }
    const SourceSpan mnemonic = MnemonicOf(point.Line);
    const std::string upper = Assembler::UpperCase(TextOf(mnemonic));
    if (upper == "DEFINE") {
        // DEFINE name value: the value's place comes after the name and a blank.
        const std::string_view before =
            line.substr(static_cast<std::size_t>(mnemonic.EndColumn - 1),
                        static_cast<std::size_t>(point.Column - mnemonic.EndColumn));
        // Example: for "DEFINE led B3" with the cursor at column 12, before is " led ". The name
        // starts at index 1 and a blank follows it at index 4, so registers are offered. At column
        // 11, before is " led", which has no blank after the name, so nothing is offered.
        const std::size_t name = before.find_first_not_of(" \t");
        if (name != std::string_view::npos &&
            before.find_first_of(" \t", name) != std::string_view::npos)
            AddRegisters(items);
        return items;
    }
    const int slot = FindInstructionSlot(upper);
    // A mnemonic the table does not know gets no operand completions.
    if (slot < 0)
        return items;
    const InstructionEntry& row = InstructionRows()[static_cast<std::size_t>(slot)];
    // A place that wants a label gets labels only. Any other operand gets the non-label names plus
    // the numbered registers.
    if (WantsLabel(row, operand)) {
        AddNames(*result_, true, items);
        return items;
    }
    AddNames(*result_, false, items);
    AddRegisters(items);
    return items;
}

// Collects a mnemonic or keyword token per line, a comment token per line that has one, and a
// token for each definition and use of each name. It then orders all of them by start and drops
// repeated spans.
std::vector<SemanticToken> LanguageService::Tokens() const {
    std::vector<SemanticToken> tokens;
    for (std::size_t index = 0; index < lines_.size(); ++index) {
        const int number = static_cast<int>(index) + 1;
        const SourceSpan mnemonic = MnemonicOf(number);
        // Column 0 means the line has no mnemonic field, for example a line with only a label or a
        // comment.
        if (mnemonic.Column > 0) {
            const std::string upper = Assembler::UpperCase(TextOf(mnemonic));
            // A mnemonic field that is neither DEFINE, END nor a known instruction gets no token.
            if (upper == "DEFINE" || upper == "END")
                tokens.push_back({mnemonic, SemanticKind::Keyword});
            else if (FindInstructionSlot(upper) >= 0)
                tokens.push_back({mnemonic, SemanticKind::Mnemonic});
        }
        const std::string_view line = lines_[index];
        const int comment = CommentColumn(line);
        // CommentColumn is the line's length + 1 when there is no ';', so this holds only when a
        // comment exists. The token runs from the ';' to the end of the line.
        if (comment <= static_cast<int>(line.size()))
            tokens.push_back(
                {{number, comment, static_cast<int>(line.size()) + 1}, SemanticKind::Comment});
    }
    for (const NamePlaces& name : result_->Names) {
        tokens.push_back({name.Definition, KindOfName(name.Kind)});
        for (const SourceSpan& use : name.Uses)
            tokens.push_back({use, KindOfName(name.Kind)});
    }
    // Sorted by start position so that std::unique, which only compares neighbours, sees the
    // repeated spans side by side.
    std::sort(tokens.begin(), tokens.end(), [](const SemanticToken& a, const SemanticToken& b) {
        return a.Span.Line != b.Span.Line ? a.Span.Line < b.Span.Line
                                          : a.Span.Column < b.Span.Column;
    });
    // One token per place: a name that is both a byte and a word register is recorded twice.
    tokens.erase(std::unique(tokens.begin(), tokens.end(),
                             [](const SemanticToken& a, const SemanticToken& b) {
                                 // Both entries of a name recorded as byte and as word register
                                 // map to RegisterName, so it does not matter which of the two is
                                 // kept.
                                 return a.Span == b.Span;
                             }),
                 tokens.end());
    return tokens;
}

} // namespace voklink
