// The links of README.md and of every document under docs/ lead somewhere: each relative link
// names a file of the source tree, and a link to a heading (file.md#anchor, or #anchor alone)
// names a heading that the document has, spelled as the anchors of a Markdown page are.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace voklink {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The document's lines outside fenced blocks, where a "](" is no link.
std::vector<std::string> ProseLines(const fs::path& document) {
    std::vector<std::string> lines;
    std::istringstream stream(ReadFile(document));
    bool inBlock = false;
    for (std::string line; std::getline(stream, line);) {
        if (line.rfind("```", 0) == 0)
            inBlock = !inBlock;
        else if (!inBlock)
            lines.push_back(line);
    }
    return lines;
}

// A heading's anchor: lower case, a space a hyphen, other ASCII punctuation (the backticks of
// code among it) left out; letters beyond ASCII stay.
std::string Anchor(const std::string& heading) {
    std::string anchor;
    for (const char c : heading) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ')
            anchor += '-';
        else if (byte >= 0x80 || std::isalnum(byte) != 0 || c == '-' || c == '_')
            anchor += static_cast<char>(std::tolower(byte));
    }
    return anchor;
}

std::set<std::string> Anchors(const fs::path& document) {
    std::set<std::string> anchors;
    for (const std::string& line : ProseLines(document)) {
        if (line.empty() || line[0] != '#')
            continue;
        const std::size_t text = line.find_first_not_of("# ");
        if (text != std::string::npos)
            anchors.insert(Anchor(line.substr(text)));
    }
    return anchors;
}

TEST(DocumentLinks, AnchorsAreSpelledAsOnAMarkdownPage) {
    const struct {
        const char* heading;
        const char* anchor;
    } cases[] = {
        {"Connecting the board (Linux)", "connecting-the-board-linux"},
        {"What `./run.sh` and `./test.sh` install", "what-runsh-and-testsh-install"},
        {"\"check target, check connection\"", "check-target-check-connection"},
        {"The editor's Debug menu and gutter", "the-editors-debug-menu-and-gutter"},
        {"Two commands (fresh Debian 12)", "two-commands-fresh-debian-12"},
        {"voklink-sim", "voklink-sim"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Anchor(c.heading), c.anchor) << c.heading;
}

TEST(DocumentLinks, LeadToFilesAndHeadingsThatExist) {
    const fs::path source = VOKLINK_SOURCE_TREE;
    std::vector<fs::path> documents = {source / "README.md"};
    for (const auto& entry : fs::recursive_directory_iterator(source / "docs"))
        if (entry.path().extension() == ".md")
            documents.push_back(entry.path());

    const std::regex link(R"(\]\(([^)\s]+)\))");
    int links = 0;
    for (const fs::path& document : documents) {
        for (const std::string& line : ProseLines(document)) {
            for (std::sregex_iterator found(line.begin(), line.end(), link), end; found != end;
                 ++found) {
                const std::string target = (*found)[1];
                if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0)
                    continue;
                ++links;
                const std::size_t hash = target.find('#');
                const std::string file = target.substr(0, hash);
                const fs::path linked =
                    file.empty() ? document : (document.parent_path() / file).lexically_normal();
                const std::string where = document.filename().string() + ": " + target;
                if (!fs::exists(linked)) {
                    ADD_FAILURE() << where << " names no file";
                    continue;
                }
                if (hash != std::string::npos && linked.extension() == ".md") {
                    EXPECT_EQ(Anchors(linked).count(target.substr(hash + 1)), 1u)
                        << where << " names no heading of " << linked.filename().string();
                }
            }
        }
    }
    // The README alone links every document; fewer means the links were not found.
    EXPECT_GE(links, 20);
}

} // namespace
} // namespace voklink
