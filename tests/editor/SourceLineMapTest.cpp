// How the lines of the text a Run downloaded are followed into the editor's text after edits,
// and which edits leave them no longer followable.
#include "editor/SourceLineMap.h"

#include <gtest/gtest.h>

namespace voklink::testing {
namespace {

using Lines = std::vector<std::string>;

// Each case maps the five program lines to their lines in the edited text, with 0 where a line was
// removed. When follows is false, every line maps to 0.
TEST(SourceLineMap, FollowsInsertionsRemovalsAndChangesInPlace) {
    const Lines program = {"; top", "start: clr B1", "inc B1", "jmp start", "END"};
    struct Case {
        const char* what;
        Lines current;
        bool follows;
        std::vector<int> toCurrent; // for program lines 1..5
    };
    // A line changed in place keeps its position, and lines added at the end move nothing. A
    // split, a join or an unrelated text makes Follows false.
    const Case cases[] = {
        {"unchanged", program, true, {1, 2, 3, 4, 5}},
        {"a line inserted on top",
         {"", "; top", "start: clr B1", "inc B1", "jmp start", "END"},
         true,
         {2, 3, 4, 5, 6}},
        {"a line removed", {"; top", "start: clr B1", "jmp start", "END"}, true, {1, 2, 0, 3, 4}},
        {"a line changed in place",
         {"; top", "start: clr B1", "inc B2", "jmp start", "END"},
         true,
         {1, 2, 3, 4, 5}},
        {"an insertion and a removal apart",
         {"; new", "; top", "start: clr B1", "inc B1", "END"},
         true,
         {2, 3, 4, 0, 5}},
        {"lines added at the end",
         {"; top", "start: clr B1", "inc B1", "jmp start", "END", "", ""},
         true,
         {1, 2, 3, 4, 5}},
        {"a line split in two",
         {"; top", "start:", " clr B1", "inc B1", "jmp start", "END"},
         false,
         {0, 0, 0, 0, 0}},
        {"two lines joined",
         {"; top", "start: clr B1inc B1", "jmp start", "END"},
         false,
         {0, 0, 0, 0, 0}},
        {"another text", {"ret", "END"}, false, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const SourceLineMap map = SourceLineMap::Between(program, c.current);
        EXPECT_EQ(map.Follows(), c.follows) << c.what;
        for (int line = 1; line <= 5; ++line) {
            const int current = map.ToCurrent(line);
            EXPECT_EQ(current, c.toCurrent[static_cast<std::size_t>(line - 1)])
                << c.what << ", line " << line;
            // Every line that survives must map back, so ToProgram inverts ToCurrent for it.
            if (current > 0) {
                EXPECT_EQ(map.ToProgram(current), line) << c.what << ", line " << line;
            }
        }
    }
}

TEST(SourceLineMap, AnInsertedLineShowsNoProgramLine) {
    const SourceLineMap map = SourceLineMap::Between({"a", "b"}, Lines{"a", "typed", "b"});
    EXPECT_EQ(map.ToProgram(1), 1);
    EXPECT_EQ(map.ToProgram(2), 0);
    EXPECT_EQ(map.ToProgram(3), 2);
    EXPECT_EQ(map.ToProgram(4), 0);
}

TEST(SourceLineMap, TextLinesSplitAtEachBreak) {
    // A trailing CR LF yields an empty last line, and an empty text yields one empty line. The
    // count is therefore one more than the number of breaks.
    EXPECT_EQ(TextLines("a\r\nb\r\n"), (Lines{"a", "b", ""}));
    EXPECT_EQ(TextLines("a\nb"), (Lines{"a", "b"}));
    EXPECT_EQ(TextLines(""), (Lines{""}));
}

} // namespace
} // namespace voklink::testing
