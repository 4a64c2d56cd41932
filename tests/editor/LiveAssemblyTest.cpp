// The side assembly behind the editor's status line and address column: what it tells after a
// success, a failure and an abandoned assembly, and that one instance serves many texts.
#include "editor/LiveAssembly.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace voklink::testing {
namespace {

// Reading in binary leaves the example's line ends as they are in the file. A missing file gives
// an empty string, which the caller's ASSERT_FALSE catches.
std::string Example(const char* name) {
    std::ifstream file(std::string(VOKLINK_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(LiveAssemblyTest, TheExamplesTellTheRomTheyFill) {
    struct Case {
        const char* file;
        const char* status;
    };
    const Case cases[] = {
        {"counter.vok", "24 of 2048 bytes"},
        {"blink.vok", "12 of 2048 bytes"},
        {"hello.vok", "26 of 2048 bytes"},
    };
    // One instance serves every example, so nothing from one file may carry into the next count.
    LiveAssembly assembly;
    for (const Case& c : cases) {
        const std::string text = Example(c.file);
        ASSERT_FALSE(text.empty()) << c.file;
        EXPECT_EQ(LiveStatusText(assembly.Assemble(text)), c.status) << c.file;
    }
}

// An ORG leaves a gap that the download writes all the same: it counts.
TEST(LiveAssemblyTest, TheCountRunsToTheEndOfTheCodeNotTheSumOfItsBytes) {
    LiveAssembly assembly;
    // The first ret sits at 0 and ORG 0x100 puts the second at 0x100. The count therefore runs to
    // 0x101, which is 257, although only two bytes are code.
    const LiveOutcome outcome = assembly.Assemble("ret\r\nORG 0x100\r\nret\r\nEND\r\n");
    ASSERT_EQ(outcome.kind, LiveOutcome::Kind::Assembled);
    EXPECT_EQ(LiveStatusText(outcome), "257 of 2048 bytes");
}

TEST(LiveAssemblyTest, EachLineWithCodeGetsItsAddressAndBytes) {
    LiveAssembly assembly;
    const LiveOutcome outcome = assembly.Assemble("; two counters\r\n"
                                                  "DEFINE count B5\r\n"
                                                  "\r\n"
                                                  "start:  clr count\r\n"
                                                  "        inc count\r\n"
                                                  "        mov W8, 0\r\n"
                                                  "text:   string \"Hello\"\r\n"
                                                  "        jmp start\r\n"
                                                  "END\r\n");
    ASSERT_EQ(outcome.kind, LiveOutcome::Kind::Assembled);
    // There is one entry per source line, nine here, and it is empty where a line makes no code.
    // Each address is the previous one plus that line's bytes: 0, 2, 4, then 8 after four bytes,
    // then 0xE. The string line thus fills six bytes while only four are shown before the
    // ellipsis.
    EXPECT_EQ(outcome.lineCode, (std::vector<std::string>{
                                    "",
                                    "",
                                    "",
                                    "0000  40 65",
                                    "0002  40 05",
                                    "0004  20 08 00 00",
                                    "0008  05 48 65 6C \u2026",
                                    "000E  B0 00",
                                    "",
                                }));
}

TEST(LiveAssemblyTest, AFailureTellsItsLineAndTheAssemblersMessage) {
    struct Case {
        const char* what;
        const char* text;
        LiveOutcome::Kind kind;
        int line;
        const char* status;
    };
    const Case cases[] = {
        {"an unknown mnemonic", "ret\r\nstart:  jump start\r\nEND\r\n", LiveOutcome::Kind::Failed,
         2, "line 2: Unknown command -> JUMP"},
        {"a wrong register kind in the code pass", "DEFINE ptr W1\r\nreadram B1, ptr\r\nEND\r\n",
         LiveOutcome::Kind::Failed, 2, "line 2: 2. parameter error : readram B1, ptr"},
        {"no END, the last line without a line break", "ret\r\nret", LiveOutcome::Kind::Failed, 2,
         "line 2: missing END"},
        {"a missing END after a final line break", "ret\r\nret\r\n", LiveOutcome::Kind::Failed, 3,
         "line 3: missing END"},
        {"a byte above 255", "ret\r\nret\r\ndb 1, 300\r\nEND\r\n", LiveOutcome::Kind::Abandoned, 3,
         "line 3: db value above 255 not allowed :300"},
    };
    LiveAssembly assembly;
    for (const Case& c : cases) {
        const LiveOutcome outcome = assembly.Assemble(c.text);
        EXPECT_EQ(outcome.kind, c.kind) << c.what;
        EXPECT_EQ(outcome.failingLine, c.line) << c.what;
        EXPECT_EQ(LiveStatusText(outcome), c.status) << c.what;
        // Neither a failure nor an abandoned assembly leaves per-line code behind.
        EXPECT_TRUE(outcome.lineCode.empty()) << c.what;
    }
}

// Each assembly starts afresh: the message of an earlier failure does not stand in for a later
// one, and a success after a failure has neither line nor message.
TEST(LiveAssemblyTest, OneInstanceTellsEachTextOnItsOwn) {
    LiveAssembly assembly;
    EXPECT_EQ(LiveStatusText(assembly.Assemble("foo\r\nEND\r\n")),
              "line 1: Unknown command -> FOO");
    EXPECT_EQ(LiveStatusText(assembly.Assemble("ret\r\nbar\r\nEND\r\n")),
              "line 2: Unknown command -> BAR");
    const LiveOutcome fixed = assembly.Assemble("ret\r\nEND\r\n");
    EXPECT_EQ(fixed.kind, LiveOutcome::Kind::Assembled);
    EXPECT_EQ(fixed.failingLine, 0);
    EXPECT_EQ(LiveStatusText(fixed), "1 of 2048 bytes");
}

TEST(LiveAssemblyTest, AnEmptyTextTellsNothing) {
    LiveAssembly assembly;
    const LiveOutcome outcome = assembly.Assemble("");
    // An empty text is its own kind, not a failure for a missing END, and it gives an empty
    // status.
    EXPECT_EQ(outcome.kind, LiveOutcome::Kind::Empty);
    EXPECT_EQ(LiveStatusText(outcome), "");
}

// Messages that quote the source come out in UTF-8, as the status line shows them.
TEST(LiveAssemblyTest, AQuotedLetterOfTheSourceReachesTheMessageIntact) {
    LiveAssembly assembly;
    // The single non-ASCII source byte comes back as a two-byte UTF-8 sequence, so the quote is
    // recoded and upper-cased like FOO, not copied byte for byte.
    EXPECT_EQ(LiveStatusText(assembly.Assemble("\xE4nd\r\nEND\r\n")),
              "line 1: Unknown command -> \xC3\x84ND");
}

} // namespace
} // namespace voklink::testing
