// Which parts of a source line the editor colours.
#include "editor/SourceSyntax.h"

#include <gtest/gtest.h>

namespace voklink {
namespace {

using Kind = SyntaxKind;

// Turns each span into its text and kind, then sorts the pairs. Cases can list parts in any order,
// and words given no span simply don't appear.
std::vector<std::pair<std::string, Kind>> Parts(std::string_view line) {
    std::vector<std::pair<std::string, Kind>> parts;
    for (const SyntaxSpan& span : ClassifySourceLine(line, InstructionVocabulary()))
        parts.emplace_back(std::string(line.substr(span.start, span.length)), span.kind);
    std::sort(parts.begin(), parts.end());
    return parts;
}

TEST(SourceSyntax, VocabularyComesFromTheInstructionTable) {
    const SyntaxVocabulary vocabulary = InstructionVocabulary();
    EXPECT_TRUE(vocabulary.mnemonics.contains("MOV"));
    EXPECT_TRUE(vocabulary.mnemonics.contains("DECJNZ"));
    EXPECT_TRUE(vocabulary.directives.contains("DEFINE"));
    EXPECT_TRUE(vocabulary.directives.contains("ORG"));
    EXPECT_TRUE(vocabulary.directives.contains("DW"));
    // ORG is only a directive and is not listed among the mnemonics.
    EXPECT_FALSE(vocabulary.mnemonics.contains("ORG"));
}

TEST(SourceSyntax, ClassifiesTheFieldsOfALine) {
    using Parts_ = std::vector<std::pair<std::string, Kind>>;
    struct Case {
        const char* line;
        Parts_ parts;
    };
    // Words outside the vocabulary, such as led, unknown and B32, get no span, while hFF counts as
    // a number. Several labels may share a line. A semicolon inside quotes still starts a comment,
    // which splits "a;b" into a text part and a comment part.
    const Case cases[] = {
        {"loop: Mov B1, 0x1F ; count",
         {{"0x1F", Kind::Number},
          {"B1", Kind::Register},
          {"Mov", Kind::Mnemonic},
          {"; count", Kind::Comment},
          {"loop:", Kind::Label}}},
        {"DEFINE led PIN3", {{"DEFINE", Kind::Directive}, {"PIN3", Kind::Register}}},
        {"db 12,0b101,hFF,B32",
         {{"0b101", Kind::Number},
          {"12", Kind::Number},
          {"db", Kind::Directive},
          {"hFF", Kind::Number}}},
        {"a: b: END", {{"END", Kind::Directive}, {"a:", Kind::Label}, {"b:", Kind::Label}}},
        {"string \"a;b\"",
         {{"\"a", Kind::Text}, {";b\"", Kind::Comment}, {"string", Kind::Directive}}},
        {"unknown W31", {{"W31", Kind::Register}}},
        {"", {}},
    };
    for (Case test : cases) {
        // test is a copy, so sorting its expected parts leaves the const table untouched.
        std::sort(test.parts.begin(), test.parts.end());
        EXPECT_EQ(Parts(test.line), test.parts) << test.line;
    }
}

} // namespace
} // namespace voklink
