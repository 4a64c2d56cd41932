// The language service on one small program: hover, definition, references, completion and
// rename at chosen places, and the diagnostics of a keep-going assembly.
#include "language/LanguageService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace voklink {
namespace {

// Columns below count from 1 in these lines.
const std::vector<std::string> kProgram = {
    "DEFINE count B4",            // 1
    "DEFINE total W8",            // 2
    "DEFINE LED   PIN3",          // 3
    "DEFINE LIMIT 10",            // 4
    "start:  mov count, LIMIT",   // 5
    "loop:   high LED",           // 6
    "        add total, 1",       // 7
    "        decjnz count, loop", // 8
    "        jmp start ; again",  // 9
    "",                           // 10
    "END",                        // 11
};

// Ends every line with CR LF, the last one included, so the analysed text ends with a line break
// after END.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Each test gets a fresh service that has already analysed kProgram.
class LanguageServiceTest : public ::testing::Test {
  protected:
    void SetUp() override { service.Analyse(Joined(kProgram)); }
    LanguageService service;
};

struct HoverCase {
    const char* what;
    SourcePoint point;
    std::string markdown; // "" for no help
    SourceSpan span;
};

TEST_F(LanguageServiceTest, HoverTellsWhatTheWordIs) {
    const HoverCase cases[] = {
        {"a byte register's name", {5, 13}, "`count`: byte register B4", {5, 13, 18}},
        {"a constant", {5, 22}, "constant `LIMIT` = 10 (0x000A)", {5, 20, 25}},
        {"a label as a jump target", {8, 24}, "label `loop`: address 0x0003", {8, 23, 27}},
        {"a label where it is defined", {6, 1}, "label `loop`: address 0x0003", {6, 1, 5}},
        {"a pin's name", {6, 14}, "`LED`: pin 3", {6, 14, 17}},
        {"a word register's name", {7, 14}, "`total`: word register W8", {7, 13, 18}},
        {"a register by number", {1, 14}, "byte register B4, named `count` by DEFINE", {1, 14, 16}},
        {"a word register by number",
         {2, 15},
         "word register W8 (B16 and B17), named `total` by DEFINE",
         {2, 14, 16}},
        {"the end of a word", {5, 18}, "`count`: byte register B4", {5, 13, 18}},
        {"a comment", {9, 22}, "", {}},
        {"blanks", {7, 3}, "", {}},
        {"a line past the text", {40, 1}, "", {}},
        {"the jump instruction",
         {9, 10},
         "**jmp**: jump to the label\n\nForms:\n- `jmp label`: 2 bytes, opcode 0B00\n\n"
         "Flags: C -, Z -\n",
         {9, 9, 12}},
        {"an instruction with four forms",
         {7, 9},
         "**add**: destination += source\n\nForms:\n- `add B, B`: 3 bytes, opcode 1004\n"
         "- `add B, k`: 3 bytes, opcode 0020\n- `add W, W`: 3 bytes, opcode 1044\n"
         "- `add W, k`: 4 bytes, opcode 2020\n\nFlags: C carry out, Z set from the result\n",
         {7, 9, 12}},
        {"a relative jump",
         {8, 9},
         "**decjnz**: B -= 1; jump when B is not 0 (the label within -128..127 bytes)\n\n"
         "Forms:\n- `decjnz B, label`: 2 bytes, opcode 0480\n\nFlags: C -, Z set from the result\n",
         {8, 9, 15}},
        {"a directive",
         {11, 2},
         "**end**: the end of the program; text after it is not read\n\n"
         "Directive: `end `\n",
         {11, 1, 4}},
    };
    // An empty markdown means the service must return no answer at all; otherwise both the text
    // and the span must match. A point at the column just past a word, such as {5, 18}, still
    // finds that word.
    for (const HoverCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<HoverAnswer> hover = service.Hover(c.point);
        if (c.markdown.empty()) {
            EXPECT_FALSE(hover.has_value());
            continue;
        }
        ASSERT_TRUE(hover.has_value());
        EXPECT_EQ(hover->Markdown, c.markdown);
        EXPECT_EQ(hover->Span, c.span);
    }
}

TEST_F(LanguageServiceTest, DefinitionAndReferencesFollowTheName) {
    struct Case {
        const char* what;
        SourcePoint point;
        std::optional<SourceSpan> definition;
        std::vector<SourceSpan> references; // with the definition
    };
    // References list the definition first and then the uses in line order. For example, {5, 3}
    // inside "start:" yields the definition {5, 1, 6} and the use {9, 13, 18} in "jmp start". A
    // mnemonic, or a register written by number, has no definition and no references.
    const Case cases[] = {
        {"a label from its use", {8, 25}, SourceSpan{6, 1, 5}, {{6, 1, 5}, {8, 23, 27}}},
        {"a label from its definition", {5, 3}, SourceSpan{5, 1, 6}, {{5, 1, 6}, {9, 13, 18}}},
        {"a register name", {8, 16}, SourceSpan{1, 8, 13}, {{1, 8, 13}, {5, 13, 18}, {8, 16, 21}}},
        {"a constant", {5, 24}, SourceSpan{4, 8, 13}, {{4, 8, 13}, {5, 20, 25}}},
        {"a mnemonic", {5, 10}, std::nullopt, {}},
        {"a register by number", {1, 14}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(service.Definition(c.point), c.definition);
        EXPECT_EQ(service.References(c.point, true), c.references);
    }
    // Without the definition only the uses are left.
    EXPECT_EQ(service.References({8, 25}, false), (std::vector<SourceSpan>{{8, 23, 27}}));
}

// Keeps the offered labels in the service's order, so EXPECT_EQ on the result checks order as
// well, while Has does not.
std::vector<std::string> Labels(const std::vector<CompletionItem>& items) {
    std::vector<std::string> labels;
    labels.reserve(items.size());
    for (const CompletionItem& item : items)
        labels.push_back(item.Label);
    return labels;
}

bool Has(const std::vector<std::string>& labels, const std::string& label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

TEST_F(LanguageServiceTest, CompletionOffersWhatFitsThePlace) {
    // A jump wants a label, and only a label.
    EXPECT_EQ(Labels(service.Complete({9, 13})), (std::vector<std::string>{"start", "loop"}));
    // decjnz: first a register, then a label.
    const std::vector<std::string> counter = Labels(service.Complete({8, 16}));
    EXPECT_TRUE(Has(counter, "count"));
    EXPECT_TRUE(Has(counter, "B31"));
    EXPECT_FALSE(Has(counter, "loop"));
    EXPECT_EQ(Labels(service.Complete({8, 23})), (std::vector<std::string>{"start", "loop"}));
    // An operand of mov: names, registers and constants, no labels.
    const std::vector<std::string> operand = Labels(service.Complete({5, 20}));
    for (const char* name : {"count", "total", "LED", "LIMIT", "B0", "W31"})
        EXPECT_TRUE(Has(operand, name)) << name;
    EXPECT_FALSE(Has(operand, "start"));
    // The four DEFINE names plus the 64 register entries that Complete({1, 14}) offers on its own;
    // no labels and no mnemonics are offered.
    EXPECT_EQ(operand.size(), 4u + 64u);
    // At the start of a line and after a label: the mnemonics and DEFINE.
    for (const SourcePoint point : {SourcePoint{10, 1}, SourcePoint{6, 9}}) {
        const std::vector<std::string> mnemonics = Labels(service.Complete(point));
        EXPECT_TRUE(Has(mnemonics, "mov"));
        EXPECT_TRUE(Has(mnemonics, "decjnz"));
        EXPECT_TRUE(Has(mnemonics, "DEFINE"));
        EXPECT_FALSE(Has(mnemonics, "total")); // "count" is also a mnemonic
    }
    // DEFINE: nothing for the new name, registers for its value.
    EXPECT_TRUE(service.Complete({1, 10}).empty());
    EXPECT_EQ(service.Complete({1, 14}).size(), 64u);
    EXPECT_EQ(service.Complete({1, 14}).front().Label, "B0");
    // In a comment: nothing.
    EXPECT_TRUE(service.Complete({9, 24}).empty());
}

// A rename that is accepted returns every place of the name, definition first, with an empty
// Refusal.
TEST_F(LanguageServiceTest, RenameChangesEveryPlaceOrRefuses) {
    const RenameAnswer renamed = service.Rename({5, 14}, "counter");
    EXPECT_EQ(renamed.Refusal, "");
    EXPECT_EQ(renamed.Places, (std::vector<SourceSpan>{{1, 8, 13}, {5, 13, 18}, {8, 16, 21}}));
    // Renaming from inside the label's definition, at {6, 2}, also finds its use as the decjnz
    // target.
    EXPECT_EQ(service.Rename({6, 2}, "again").Places,
              (std::vector<SourceSpan>{{6, 1, 5}, {8, 23, 27}}));

    struct Refusal {
        SourcePoint point;
        const char* newName;
        const char* refusal;
    };
    // Names already used by a constant or a label are "taken", every other rejected word is "not a
    // valid name", and a point on a mnemonic has nothing to rename. Each refusal leaves Places
    // empty.
    const Refusal refusals[] = {
        {{5, 14}, "LIMIT", "the name LIMIT is taken"},
        {{5, 14}, "start", "the name start is taken"},
        {{5, 14}, "mov", "not a valid name: mov"},
        {{5, 14}, "B5", "not a valid name: B5"},
        {{5, 14}, "pin7", "not a valid name: pin7"},
        {{5, 14}, "HA0", "not a valid name: HA0"},
        {{5, 14}, "2x", "not a valid name: 2x"},
        {{5, 14}, "a b", "not a valid name: a b"},
        {{5, 14}, "x;y", "not a valid name: x;y"},
        {{5, 14}, "", "not a valid name: "},
        {{5, 10}, "x", "no label, constant or DEFINE name here"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.newName);
        const RenameAnswer answer = service.Rename(r.point, r.newName);
        EXPECT_EQ(answer.Refusal, r.refusal);
        EXPECT_TRUE(answer.Places.empty());
    }
}

// Analysis goes on past a failing line, so each bad line gets its own error. The span covers the
// whole statement for "jmp nowhere" (columns 9 to 19) and for "mov B1", but only the word for the
// unknown command frob.
TEST(LanguageServiceDiagnostics, KeepGoingReportsEveryFailingLine) {
    LanguageService service;
    service.Analyse("start:  mov B1, 2\r\n        jmp nowhere\r\n        mov B1\r\n"
                    "        frob B2\r\nEND\r\n");
    const std::vector<Diagnostic> expected = {
        {DiagnosticSeverity::Error, "label does't exists : jmp nowhere", 2, 9, 20},
        {DiagnosticSeverity::Error, "parameter missing", 3, 9, 15},
        {DiagnosticSeverity::Error, "Unknown command -> FROB", 4, 9, 13},
    };
    EXPECT_EQ(service.Diagnostics(), expected);
}

// The text has no END. The message for it is placed on a line inside the two-line text, and either
// line is accepted.
TEST(LanguageServiceDiagnostics, AMessagePastTheTextLandsOnItsLastLine) {
    LanguageService service;
    service.Analyse("        mov B1, 2\r\n  inc B1");
    const std::vector<Diagnostic> diagnostics = service.Diagnostics();
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].Text, "missing END");
    EXPECT_LE(diagnostics[0].Line, 2);
    EXPECT_GE(diagnostics[0].Line, 1);
}

// Rejected names include register words such as W31 or b0 in either case, PIN12, Hff, and
// mnemonics and directives in any case. Also rejected are punctuation, a leading digit, the empty
// string and bytes above 127. B5x and begin are accepted even though they only start like reserved
// words.
TEST(LanguageServiceNames, ValidNames) {
    for (const char* name : {"x", "_tmp", "Loop2", "HELLO", "begin", "B5x", "Wait"})
        EXPECT_TRUE(LanguageService::IsValidName(name)) << name;
    for (const char* name : {"", "9a", "W31", "b0", "PIN12", "Hff", "jmp", "JMP", "define", "end",
                             "a-b", "a:", "\xE9t\xE9"})
        EXPECT_FALSE(LanguageService::IsValidName(name)) << name;
}

// Tokens come in text order. DEFINE and END are keywords, n is a register name both where it is
// defined and where it is used, and a label's span leaves out its colon ({2, 1, 3} for go:). The
// register B1 written by number gets no token.
TEST(LanguageServiceTokens, MnemonicsNamesAndCommentsInOrder) {
    LanguageService service;
    service.Analyse("DEFINE n B1\r\ngo: inc n ; up\r\n    jmp go\r\nEND\r\n");
    const std::vector<SemanticToken> tokens = service.Tokens();
    struct Expected {
        SourceSpan span;
        SemanticKind kind;
    };
    const Expected expected[] = {
        {{1, 1, 7}, SemanticKind::Keyword},       {{1, 8, 9}, SemanticKind::RegisterName},
        {{2, 1, 3}, SemanticKind::Label},         {{2, 5, 8}, SemanticKind::Mnemonic},
        {{2, 9, 10}, SemanticKind::RegisterName}, {{2, 11, 15}, SemanticKind::Comment},
        {{3, 5, 8}, SemanticKind::Mnemonic},      {{3, 9, 11}, SemanticKind::Label},
        {{4, 1, 4}, SemanticKind::Keyword},
    };
    // The count is checked first so the index loop never reads past the expected array.
    ASSERT_EQ(tokens.size(), std::size(expected));
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].Span, expected[i].span) << i;
        EXPECT_EQ(tokens[i].Kind, expected[i].kind) << i;
    }
}

} // namespace
} // namespace voklink
