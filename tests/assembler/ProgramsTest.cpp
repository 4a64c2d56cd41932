// Whole programs from tests/assembler/programs: each line that emits code carries its bytes
// after "; =", each expected message stands after "; error:" on the line to be selected.
#include "AssemblerHarness.h"
#include "assembler/SourceFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace voklink::testing {
namespace {

// The expected results of one program: bytes per 1-based line, messages in file order, and the
// last line that carries an error marker, or 0 when no line does.
struct Expectations {
    std::map<int, std::vector<int>> bytesByLine;
    std::vector<std::string> messages;
    int failingLine = 0;
};

// Splits on CR LF only. The text after the last break always makes one more entry, so "a\r\nb"
// gives a and b, and "a\r\n" gives a and an empty line.
std::vector<std::string> SplitLines(const std::string& crLfText) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const auto end = crLfText.find("\r\n", start);
        // When no break is left, end is npos and substr takes the rest of the text.
        lines.push_back(crLfText.substr(start, end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

// Trims spaces only; a line of nothing but spaces gives an empty string.
std::string TrimmedSpaces(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

Expectations ReadExpectations(const std::string& text) {
    Expectations expected;
    const auto lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        // "; = " is four characters, so the bytes start right after it; one line may carry both
        // markers.
        if (const auto at = lines[i].find("; = "); at != std::string::npos)
            expected.bytesByLine[number] = HexBytes(TrimmedSpaces(lines[i].substr(at + 4)));
        if (const auto at = lines[i].find("; error: "); at != std::string::npos) {
            expected.messages.push_back(lines[i].substr(at + 9));
            // A later error line overwrites this, so the last one is the line expected to be
            // selected.
            expected.failingLine = number;
        }
    }
    return expected;
}

std::string ReadWhole(const std::filesystem::path& path) {
    // Binary mode keeps the line breaks as stored, so WithCrLfLineBreaks sees them unchanged.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::vector<std::string> ProgramNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ASSEMBLER_PROGRAMS_DIR)) {
        if (entry.path().extension() == ".vok")
            names.push_back(entry.path().filename().string());
    }
    // Directory order is not fixed, so sorting makes the list of tests the same on each run.
    std::sort(names.begin(), names.end());
    return names;
}

class Program : public ::testing::TestWithParam<std::string> {};

TEST_P(Program, AssemblesAsAnnotated) {
    // Converting first means the expectations and the assembler count the same lines.
    const std::string text =
        WithCrLfLineBreaks(ReadWhole(std::filesystem::path(ASSEMBLER_PROGRAMS_DIR) / GetParam()));
    const Expectations expected = ReadExpectations(text);
    AssemblerHarness harness;
    const auto outcome = harness.Assemble(text);

    EXPECT_EQ(outcome.messages, expected.messages);
    // When an error is expected, only the messages and the failing line are compared.
    if (expected.failingLine != 0) {
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(harness.result->FailingLine, expected.failingLine);
        return;
    }
    ASSERT_TRUE(outcome.ok);
    // Every line up to the line count is compared; a line without "; =" must emit no bytes.
    for (int line = 1; line <= harness.result->LineCount; ++line) {
        const auto found = expected.bytesByLine.find(line);
        const std::vector<int> want =
            found == expected.bytesByLine.end() ? std::vector<int>{} : found->second;
        EXPECT_EQ(harness.LineBytes(line), want) << GetParam() << " line " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, Program, ::testing::ValuesIn(ProgramNames()),
                         [](const auto& info) {
                             // The instance name is the file name up to its first dot, with '-'
                             // turned into '_', since gtest test names take only letters, digits
                             // and underscores.
                             std::string name = info.param.substr(0, info.param.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(SourceFile, EveryLineBreakBecomesCrLf) {
    // A lone LF, a lone CR and CR LF each become CR LF, so "\r\r\n" makes two breaks; other bytes,
    // such as a tab and 0xE4, pass unchanged.
    EXPECT_EQ(WithCrLfLineBreaks("a\nb\r\nc\rd\n\ne\r\r\n"), "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n\r\n");
    EXPECT_EQ(WithCrLfLineBreaks("\xE4\tx"), "\xE4\tx");
    EXPECT_EQ(WithCrLfLineBreaks(""), "");
}

} // namespace
} // namespace voklink::testing
