// The recent-file list's rules over a store that remembers the order keys were first written.
#include "editor/RecentFileList.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace voklink {
namespace {

// Keeps values in a map and returns an empty string for a key that was never written. It also
// records each key in firstWritten on its first write only, so a test can see which keys were ever
// created and in what order.
class MemoryStore final : public RecentFileStore {
  public:
    std::map<std::string, std::string> values;
    std::vector<std::string> firstWritten;

    std::string Read(const std::string& key) const override {
        const auto value = values.find(key);
        return value == values.end() ? std::string() : value->second;
    }
    void Write(const std::string& key, const std::string& value) override {
        // This check must run before the assignment below. After the assignment the key is always
        // present, so nothing would be recorded.
        if (!values.contains(key))
            firstWritten.push_back(key);
        values[key] = value;
    }
};

TEST(RecentFileList, EmptyStoreListsNothing) {
    MemoryStore store;
    EXPECT_TRUE(StoredRecentFiles(store).empty());
}

TEST(RecentFileList, KeepsTheLastFourNewestFirst) {
    MemoryStore store;
    for (const char* path : {"/a.vok", "/b.vok", "/c.vok", "/d.vok", "/e.vok"})
        AddRecentFile(store, path);
    EXPECT_EQ(StoredRecentFiles(store),
              (std::vector<std::string>{"/e.vok", "/d.vok", "/c.vok", "/b.vok"}));
    // Five adds create only four keys, first written in the order 1 to 4. The fifth path pushes
    // out the oldest one rather than writing a fifth key, as the next check confirms.
    EXPECT_EQ(store.firstWritten, (std::vector<std::string>{"RecentFile1", "RecentFile2",
                                                            "RecentFile3", "RecentFile4"}));
    EXPECT_FALSE(store.values.contains("RecentFile5"));
}

TEST(RecentFileList, ListedFilesCompareExactlyAgainstTheFirstFourCaptions) {
    // Only the first two captions can match a path. The third and fourth hold key names rather
    // than paths, and the fifth lies past the first four.
    const std::vector<std::string> captions{"/p/A.vok", "/p/b.vok", "RecentFile3", "RecentFile4",
                                            "/p/fifth.vok"};
    EXPECT_TRUE(IsListedRecentFile(captions, "/p/A.vok"));
    // "/p/a.vok" differs from the listed "/p/A.vok" only in case, so the comparison is
    // case-sensitive.
    EXPECT_FALSE(IsListedRecentFile(captions, "/p/a.vok"));
    EXPECT_FALSE(IsListedRecentFile(captions, "/p/fifth.vok"));
    EXPECT_FALSE(IsListedRecentFile({}, "/p/A.vok"));
}

} // namespace
} // namespace voklink
