// The finder's file names in save mode and its size limit.
#include "editor/FinderRules.h"

#include <gtest/gtest.h>

namespace voklink {
namespace {

TEST(FinderRules, SaveModeNamesGetTheSourceExtension) {
    struct Case {
        const char* typed;
        const char* selected;
        std::optional<std::string> file;
    };
    const Case cases[] = {
        {"prog", "", "/work/prog.VOK"},
        {"prog.vok", "", "/work/prog.vok"},
        {"prog.VOK", "", "/work/prog.VOK"},
        {"prog.Vok", "", "/work/prog.Vok.VOK"},
        {"", "old.vok", "/work/old.vok"},
        {"typed", "old.vok", "/work/typed.VOK"},
        {"", "", std::nullopt},
        // A pattern is no file name, even with a file highlighted.
        {"*.vok", "old.vok", std::nullopt},
        {"prog?", "", std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(SaveModeFile("/work", test.typed, test.selected), test.file) << test.typed;
}

TEST(FinderRules, RootDirectoryKeepsItsOwnSeparator) {
    EXPECT_EQ(FinderPath("/", "a.vok"), "//a.vok");
    EXPECT_EQ(FinderPath("/home", "a.vok"), "/home/a.vok");
}

TEST(FinderRules, FilesUpTo65000BytesFitTheEditor) {
    EXPECT_TRUE(FitsEditor(0));
    EXPECT_TRUE(FitsEditor(65000));
    EXPECT_FALSE(FitsEditor(65001));
}

} // namespace
} // namespace voklink
