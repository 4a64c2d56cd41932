// LanguageService: the assembly of the text, the words of its lines, hover, definition,
// references and rename.
#include "language/LanguageService.h"

#include "assembler/Assembler.h"
#include "assembler/SourceFile.h"
#include "language/InstructionHelp.h"
#include "language/SourceWords.h"
#include "link/HexText.h"

#include <algorithm>

namespace voklink {
namespace {

// Spans are half-open. With touching, the column just past the end also counts. Example: a span
// with Column 5 and EndColumn 8 contains point 8 only when touching is true.
bool Contains(const SourceSpan& span, SourcePoint point, bool touching) {
    return span.Line == point.Line && point.Column >= span.Column &&
           (point.Column < span.EndColumn || (touching && point.Column == span.EndColumn));
}

// Markdown for one name. A label shows its address in hex; a constant shows its value in decimal
// and in hex.
std::string NameHelp(const NamePlaces& name) {
    std::string quoted = "`" + name.Name + "`";
    switch (name.Kind) {
    case NameKind::Label:
        return "label " + quoted + ": address 0x" + Hex4(name.Number);
    case NameKind::Constant:
        return "constant " + quoted + " = " + std::to_string(name.Number) + " (0x" +
               Hex4(name.Number) + ")";
    case NameKind::ByteRegister:
        return quoted + ": byte register B" + std::to_string(name.Number);
    case NameKind::WordRegister:
        return quoted + ": word register W" + std::to_string(name.Number);
    case NameKind::Pin:
        return quoted + ": pin " + std::to_string(name.Number);
    }
    return quoted;
}

// The help for a register or pin written by number: its DEFINE name, if it has one.
std::string NumberedHelp(const AssemblyResult& result, std::string_view word) {
    const std::optional<NumberedOperand> operand = ParseNumberedOperand(word);
    // A word that is no numbered register or pin gives "", which Hover turns into no answer.
    if (!operand)
        return {};
    // ParseNumberedOperand keeps Number within 0..31, and it is used directly as the index into
    // the result's per-number name tables.
    const auto slot = static_cast<std::size_t>(operand->Number);
    std::string text;
    std::string name;
    switch (operand->Kind) {
    case NameKind::ByteRegister:
        text = "byte register B" + std::to_string(operand->Number);
        name = result.ByteSymbols[slot];
        break;
    case NameKind::WordRegister:
        // W0..W15 also list their byte pair. Example: W5 gives "(B10 and B11)", from 2*5 and
        // 2*5+1.
        text = "word register W" + std::to_string(operand->Number) + " (B" +
               std::to_string(2 * (operand->Number % 16)) + " and B" +
               std::to_string(2 * (operand->Number % 16) + 1) + ")";
        // W16..W31 replace the text with the plain form, without a byte pair.
        if (operand->Number >= 16)
            text = "word register W" + std::to_string(operand->Number);
        name = result.WordSymbols[slot];
        break;
    // Pin is the only kind ParseNumberedOperand returns besides the two register kinds.
    default:
        text = "pin " + std::to_string(operand->Number);
        name = result.PinNames[slot];
        break;
    }
    // An empty entry means no DEFINE names this number.
    if (!name.empty())
        text += ", named `" + name + "` by DEFINE";
    return text;
}

} // namespace

// Starts with an empty result, so every query before the first Analyse answers from an empty
// assembly.
LanguageService::LanguageService() : result_(std::make_shared<AssemblyResult>()) {}

// Line breaks are made CR LF before assembling, so SplitLines cuts the text as the assembler did.
// lines_ views into result_->SourceText, so it must be rebuilt after each replacement of result_.
void LanguageService::Analyse(std::string_view sourceText) {
    Assembler assembler;
    result_ = assembler.Assemble(WithCrLfLineBreaks(sourceText), AssemblyMode::KeepGoing);
    lines_ = SplitLines(result_->SourceText);
}

std::vector<Diagnostic> LanguageService::Diagnostics() const {
    std::vector<Diagnostic> diagnostics = result_->Diagnostics;
    // At least 1, so an empty text still has a line to place messages on.
    const int lastLine = std::max(1, static_cast<int>(lines_.size()));
    for (Diagnostic& diagnostic : diagnostics) {
        if (diagnostic.Line > lastLine) {
            diagnostic.Line = lastLine;
            diagnostic.Column = 1;
            diagnostic.EndColumn = static_cast<int>(Line(lastLine).size()) + 1;
        }
        diagnostic.Line = std::max(diagnostic.Line, 1);
    }
    return diagnostics;
}

std::string_view LanguageService::Line(int line) const {
    // A line outside the text reads as empty.
    if (line < 1 || line > static_cast<int>(lines_.size()))
        return {};
    return lines_[static_cast<std::size_t>(line - 1)];
}

std::string_view LanguageService::TextOf(const SourceSpan& span) const {
    const std::string_view line = Line(span.Line);
    const auto from = static_cast<std::size_t>(std::max(span.Column - 1, 0));
    // A span starting past the line's end, or with EndColumn not after Column, gives empty. substr
    // also cuts a span that runs past the line's end.
    if (from >= line.size() || span.EndColumn <= span.Column)
        return {};
    return line.substr(from, static_cast<std::size_t>(span.EndColumn - span.Column));
}

SourceSpan LanguageService::WordAt(SourcePoint point) const {
    return WordSpanAt(Line(point.Line), point.Line, point.Column);
}

SourceSpan LanguageService::MnemonicOf(int line) const {
    return MnemonicSpan(Line(line), line);
}

// Looks for a recorded place in two passes. First the point must lie inside a span, then it may
// also sit just past one. This makes a name the cursor is in win over a name the cursor merely
// follows. The first matching name in Names order is taken.
std::vector<const NamePlaces*> LanguageService::NamesAt(SourcePoint point) const {
    std::string_view spelling;
    const NamePlaces* exact = nullptr;
    for (const bool touching : {false, true}) {
        for (const NamePlaces& name : result_->Names) {
            const bool here =
                Contains(name.Definition, point, touching) ||
                std::any_of(name.Uses.begin(), name.Uses.end(),
                            [&](const SourceSpan& use) { return Contains(use, point, touching); });
            if (here) {
                exact = &name;
                break;
            }
        }
        if (exact != nullptr)
            break;
    }
    if (exact != nullptr) {
        spelling = exact->Name;
    } else {
        const SourceSpan word = WordAt(point);
        const SourceSpan mnemonic = MnemonicOf(point.Line);
        // The mnemonic field is never taken as a name, even when a name has the same spelling.
        if (word.EndColumn <= word.Column || word.Column == mnemonic.Column)
            return {};
        spelling = TextOf(word);
    }
    std::vector<const NamePlaces*> names;
    if (exact != nullptr)
        names.push_back(exact);
    // Adds every other name with the same spelling, so a byte and a word register named alike are
    // both returned. The exact match, if any, stays first.
    for (const NamePlaces& name : result_->Names) {
        if (name.Name == spelling && &name != exact)
            names.push_back(&name);
    }
    return names;
}

std::optional<HoverAnswer> LanguageService::Hover(SourcePoint point) const {
    const SourceSpan word = WordAt(point);
    if (word.EndColumn <= word.Column)
        return std::nullopt;
    const std::string_view text = TextOf(word);
    // Only the mnemonic field starts at the mnemonic's column, so this tells the mnemonic apart
    // from the operands.
    if (word.Column == MnemonicOf(point.Line).Column) {
        if (Assembler::UpperCase(text) == "DEFINE")
            return HoverAnswer{"**DEFINE** name value: names a byte register (`B0`..`B31`), a "
                               "word register (`W0`..`W31`), a pin (`PIN0`..`PIN31`) or a "
                               "constant (0..32767)",
                               word};
        std::string help = InstructionHelp(text);
        if (help.empty())
            return std::nullopt;
        return HoverAnswer{std::move(help), word};
    }
    const std::vector<const NamePlaces*> names = NamesAt(point);
    if (!names.empty()) {
        std::string help;
        for (const NamePlaces* name : names)
            help += (help.empty() ? "" : "\n\n") + NameHelp(*name);
        return HoverAnswer{std::move(help), word};
    }
    std::string help = NumberedHelp(*result_, text);
    if (help.empty())
        return std::nullopt;
    return HoverAnswer{std::move(help), word};
}

std::optional<SourceSpan> LanguageService::Definition(SourcePoint point) const {
    const std::vector<const NamePlaces*> names = NamesAt(point);
    if (names.empty())
        return std::nullopt;
    // The first name is the one found by its place when there is one; otherwise it is the first
    // name with that spelling.
    return names.front()->Definition;
}

std::vector<SourceSpan> LanguageService::References(SourcePoint point, bool withDefinition) const {
    std::vector<SourceSpan> places;
    for (const NamePlaces* name : NamesAt(point)) {
        if (withDefinition)
            places.push_back(name->Definition);
        places.insert(places.end(), name->Uses.begin(), name->Uses.end());
    }
    const auto before = [](const SourceSpan& a, const SourceSpan& b) {
        return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
    };
    // Sorted by start so that std::unique can drop places that appear twice, for example when two
    // names sharing a spelling record the same place.
    std::sort(places.begin(), places.end(), before);
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

// Refuses when there is no name at the point, when the new spelling is invalid, or when it is
// already taken. Otherwise it rewrites every place and reassembles, and refuses if the program
// would change. Renaming to the same name returns the places without that check.
RenameAnswer LanguageService::Rename(SourcePoint point, std::string_view newName) const {
    const std::vector<const NamePlaces*> names = NamesAt(point);
    if (names.empty())
        return {{}, "no label, constant or DEFINE name here"};
    if (!IsValidName(newName))
        return {{}, "not a valid name: " + std::string(newName)};
    const std::string& oldName = names.front()->Name;
    // The places include the definition, so the definition is renamed together with the uses.
    RenameAnswer answer{References(point, true), {}};
    if (newName == oldName)
        return answer;
    // Any existing name with that spelling refuses the rename, whatever its kind.
    for (const NamePlaces& name : result_->Names) {
        if (name.Name == newName)
            return {{}, "the name " + std::string(newName) + " is taken"};
    }
    // The renamed text must assemble to the same program: a place the assembly did not record
    // (a line that failed) would otherwise keep the old name.
    std::vector<std::string> renamed(lines_.begin(), lines_.end());
    // From the last place to the first, so that each replacement leaves the columns of the
    // places before it as they are.
    for (std::size_t index = answer.Places.size(); index-- > 0;) {
        // Example: renaming a to abc in "a,a" replaces the place at column 3 first, giving
        // "a,abc", and then column 1, giving "abc,abc".
        const SourceSpan& place = answer.Places[index];
        std::string& line = renamed[static_cast<std::size_t>(place.Line - 1)];
        line.replace(static_cast<std::size_t>(place.Column - 1),
                     static_cast<std::size_t>(place.EndColumn - place.Column), newName);
    }
    // Joining with CR LF and no final break gives back exactly the text SplitLines cut, apart from
    // the replacements.
    std::string text;
    for (const std::string& line : renamed) {
        if (&line != &renamed.front())
            text += "\r\n";
        text += line;
    }
    Assembler assembler;
    const auto check = assembler.Assemble(std::move(text), AssemblyMode::KeepGoing);
    // The program counts as unchanged only if the code image, the number of messages and the
    // number of names all match the current assembly.
    if (check->CodeImage != result_->CodeImage ||
        check->Diagnostics.size() != result_->Diagnostics.size() ||
        check->Names.size() != result_->Names.size())
        return {{},
                "renaming " + oldName + " to " + std::string(newName) +
                    " would change the program"};
    return answer;
}

bool LanguageService::IsValidName(std::string_view name) {
    return IsNameSpelling(name);
}

} // namespace voklink
