// LanguageService: what an editor asks about a .vok text — its errors, the help for the word
// under the mouse, completions, a name's definition and uses, renames and the outline — all
// answered from one keep-going assembly of the text.
#pragma once

#include "assembler/AssemblyResult.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voklink {

// A place in the assembler's text: 1-based line, 1-based column in characters.
struct SourcePoint {
    int Line = 1;
    int Column = 1;
};

// Texts below are Windows-1252, as the assembler's are.
struct HoverAnswer {
    std::string Markdown;
    SourceSpan Span; // the word the help is about
};

enum class CompletionKind { Mnemonic, Keyword, Register, RegisterName, PinName, Constant, Label };

struct CompletionItem {
    std::string Label;
    CompletionKind Kind = CompletionKind::Mnemonic;
    std::string Detail;
};

// A rename: every place of the name, to be replaced with the new name; or why it was refused.
struct RenameAnswer {
    std::vector<SourceSpan> Places;
    std::string Refusal; // "" when the rename may go ahead
};

enum class SemanticKind { Mnemonic, Keyword, Label, Constant, RegisterName, PinName, Comment };

struct SemanticToken {
    SourceSpan Span;
    SemanticKind Kind = SemanticKind::Mnemonic;
};

class LanguageService {
  public:
    LanguageService();

    // Assembles the text (Windows-1252, CR LF) going on after each failing line.
    void Analyse(std::string_view sourceText);

    const AssemblyResult& Result() const { return *result_; }
    // Every message of the assembly; a line past the text's last is moved onto it.
    std::vector<Diagnostic> Diagnostics() const;

    std::optional<HoverAnswer> Hover(SourcePoint point) const;
    std::vector<CompletionItem> Complete(SourcePoint point) const;
    std::optional<SourceSpan> Definition(SourcePoint point) const;
    std::vector<SourceSpan> References(SourcePoint point, bool withDefinition) const;
    RenameAnswer Rename(SourcePoint point, std::string_view newName) const;
    // Labels, constants and the DEFINE names of registers and pins, in the order defined.
    const std::vector<NamePlaces>& Symbols() const { return result_->Names; }
    // Mnemonics, keywords, names and comments, in the order of the text.
    std::vector<SemanticToken> Tokens() const;

    // True for a name the assembler takes as a label, constant or DEFINE name.
    static bool IsValidName(std::string_view name);

  private:
    std::string_view Line(int line) const; // 1-based, without its line break
    // The word (field or operand) at the point, as a span of its line; empty for none.
    SourceSpan WordAt(SourcePoint point) const;
    std::string_view TextOf(const SourceSpan& span) const;
    // The span of the line's mnemonic (the first field that is no label); Column 0 for none.
    SourceSpan MnemonicOf(int line) const;
    // The names with the spelling of the name at the point (a byte and a word register may
    // share one), found by its recorded places or else by the word's spelling.
    std::vector<const NamePlaces*> NamesAt(SourcePoint point) const;

    std::shared_ptr<const AssemblyResult> result_;
    std::vector<std::string_view> lines_; // into result_->SourceText
};

} // namespace voklink
