// Line ends of a file kept beside the editor's text: split off on reading, given back on
// writing, and following the edits in between.
#include "editor/LineEnds.h"

#include <gtest/gtest.h>

namespace voklink {
namespace {

using enum LineEnd;

// Each case pairs a file's bytes with the editor text, where every break is \n, and one recorded
// end per break, in order; joining must give the bytes back. In "\r\r\n\n" only the second \r has
// a \n after it, which gives Cr, CrLf, Lf. In "\n\r" the \r comes after the \n, so the ends are Lf
// then Cr, not one CrLf.
TEST(LineEnds, SplitAndJoinGiveTheFileBack) {
    const struct {
        const char* file;
        const char* text;
        std::vector<LineEnd> ends;
    } cases[] = {
        {"", "", {}},
        {"a\r\nb\r\n", "a\nb\n", {CrLf, CrLf}},
        {"a\rb\nc", "a\nb\nc", {Cr, Lf}},
        {"\n\r", "\n\n", {Lf, Cr}},
        {"\r\r\n\n", "\n\n\n", {Cr, CrLf, Lf}},
        {"a\r", "a\n", {Cr}},
    };
    for (const auto& test : cases) {
        const TextWithLineEnds split = SplitLineEnds(test.file);
        EXPECT_EQ(split.text, test.text) << test.file;
        EXPECT_EQ(split.ends, test.ends) << test.file;
        EXPECT_EQ(JoinLineEnds(split.text, split.ends), test.file);
    }
}

// Breaks past the record's end are written as CrLf. Record entries past the text's breaks are
// dropped: "ab" has no break, so {Cr} adds nothing.
TEST(LineEnds, BreaksBeyondTheRecordAreCrLf) {
    EXPECT_EQ(JoinLineEnds("a\nb\nc\n", {Lf}), "a\nb\r\nc\r\n");
    EXPECT_EQ(JoinLineEnds("ab", {Cr}), "ab");
}

TEST(LineEnds, EditsKeepTheEndsAroundThemAndTypedBreaksAreCrLf) {
    const struct {
        const char* name;
        std::u16string before;
        std::u16string after;
        std::size_t start;
        std::vector<LineEnd> ends;
    } cases[] = {
        {"letter typed", u"a\nb\nc", u"a\nbx\nc", 3, {Cr, Lf}},
        {"break typed at a line's end", u"a\nb\nc", u"a\n\nb\nc", 1, {CrLf, Cr, Lf}},
        {"break typed at a line's start", u"a\nb\nc", u"a\n\nb\nc", 2, {Cr, CrLf, Lf}},
        {"first break deleted", u"a\nb\nc", u"ab\nc", 1, {Lf}},
        {"second break deleted", u"a\nb\nc", u"a\nbc", 3, {Cr}},
        {"a line and the break before it deleted", u"a\nb\nc", u"a\nc", 1, {Lf}},
        {"a line and the break after it deleted", u"a\nb\nc", u"a\nc", 2, {Cr}},
        {"stretch replaced", u"a\nb\nc", u"x\ny", 0, {CrLf}},
        {"colouring only", u"a\nb\nc", u"a\nb\nc", 0, {Cr, Lf}},
        {"all emptied", u"a\nb\nc", u"", 0, {}},
    };
    for (const auto& test : cases) {
        // A typed break takes CrLf and lands before or after the old end at start: at 1 it comes
        // before Cr, at 2 it follows it. A deleted break takes its own end with it.
        std::vector<LineEnd> ends{Cr, Lf}; // the ends of before's two breaks
        FollowTextChange(ends, test.before, test.after, test.start);
        EXPECT_EQ(ends, test.ends) << test.name;
    }
}

// The record holds one end for two breaks, so the missing one is filled with CrLf before the edit
// at 5, which adds no break.
TEST(LineEnds, ARecordOutOfStepIsMadeWholeBeforeAnEdit) {
    std::vector<LineEnd> ends{Lf};
    FollowTextChange(ends, u"a\nb\nc", u"a\nb\ncd", 5);
    EXPECT_EQ(ends, (std::vector<LineEnd>{Lf, CrLf}));
}

} // namespace
} // namespace voklink
