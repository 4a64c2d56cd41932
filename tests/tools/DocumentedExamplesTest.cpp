// The command examples in README.md, every document under docs/ and the manual pages run as
// written and print what the text shows. An example is a line "$ COMMAND" inside a fenced
// block (in a manual page: inside .EX/.EE or .nf/.fi of its EXAMPLES section), followed by
// its output up to the next "$ " line or the end of the block; a line "..." there stands for
// any number of lines. Only the tools' own commands are run, from a copy of the source tree's
// examples/ with build/bin beside it, so that "examples/x.vok" and "build/bin/voklink-sim"
// mean what they mean at the top of the source tree.
#include "support/PrivateDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace voklink {
namespace {

namespace fs = std::filesystem;

struct Example {
    std::string document;
    int line = 0;
    std::string command;
    std::vector<std::string> output;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool IsToolCommand(const std::string& command) {
    for (const char* tool :
         {"voklink-asm ", "voklink-sim ", "voklink-test ", "build/bin/voklink-asm ",
          "build/bin/voklink-sim ", "build/bin/voklink-test "})
        if (command.rfind(tool, 0) == 0)
            return true;
    return false;
}

// A manual page's line as the reader sees it: roff's escapes for a minus sign and a backslash
// read as those characters, and the zero-width mark that keeps a leading "." from being a
// request is left out.
std::string RoffText(const std::string& line) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (line[i] == '\\' && (next == '-' || next == 'e' || next == '&')) {
            if (next != '&')
                text += next == '-' ? '-' : '\\';
            ++i;
        } else {
            text += line[i];
        }
    }
    return text;
}

// The EXAMPLES section of a manual page, its example blocks as fenced blocks; the other lines
// of the page as empty lines, so that line numbers stay those of the page.
std::vector<std::string> ManualPageExampleLines(const fs::path& page) {
    std::vector<std::string> lines;
    bool inExamples = false;
    for (const std::string& line : Lines(ReadFile(page))) {
        if (line.rfind(".SH", 0) == 0)
            inExamples = line == ".SH EXAMPLES";
        if (!inExamples)
            lines.emplace_back();
        else if (line == ".EX" || line == ".EE" || line == ".nf" || line == ".fi")
            lines.emplace_back("```");
        else
            lines.push_back(RoffText(line));
    }
    return lines;
}

std::vector<Example> ExamplesIn(const fs::path& document) {
    std::vector<Example> examples;
    bool inBlock = false;
    bool inExample = false;
    int number = 0;
    const std::vector<std::string> lines =
        document.extension() == ".1" ? ManualPageExampleLines(document) : Lines(ReadFile(document));
    for (const std::string& line : lines) {
        ++number;
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            inExample = false;
        } else if (inBlock && line.rfind("$ ", 0) == 0) {
            std::string command = line.substr(2);
            command = command.substr(0, command.find("  #")); // the comment after the command
            command.erase(command.find_last_not_of(' ') + 1);
            inExample = IsToolCommand(command);
            if (inExample)
                examples.push_back({document.filename().string(), number, command, {}});
        } else if (inExample) {
            examples.back().output.push_back(line);
        }
    }
    return examples;
}

// Does actual, from line a on, read as expected from line e on, "..." matching any lines?
bool Matches(const std::vector<std::string>& expected, std::size_t e,
             const std::vector<std::string>& actual, std::size_t a) {
    if (e == expected.size())
        return a == actual.size();
    if (expected[e] == "...") {
        for (std::size_t skip = a; skip <= actual.size(); ++skip)
            if (Matches(expected, e + 1, actual, skip))
                return true;
        return false;
    }
    return a < actual.size() && actual[a] == expected[e] && Matches(expected, e + 1, actual, a + 1);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(DocumentedExamples, RunAsWrittenAndPrintWhatIsShown) {
    const fs::path source = VOKLINK_SOURCE_TREE;
    std::vector<fs::path> documents = {source / "README.md"};
    for (const auto& entry : fs::recursive_directory_iterator(source / "docs"))
        if (entry.path().extension() == ".md")
            documents.push_back(entry.path());
    for (const auto& entry : fs::directory_iterator(source / "man"))
        if (entry.path().extension() == ".1")
            documents.push_back(entry.path());
    std::vector<Example> examples;
    std::size_t fromManualPages = 0;
    for (const fs::path& document : documents)
        for (Example& example : ExamplesIn(document)) {
            fromManualPages += document.extension() == ".1" ? 1 : 0;
            examples.push_back(example);
        }
    // The documents show more than these; fewer means the examples were not found.
    ASSERT_GE(examples.size(), 8u);
    ASSERT_GE(fromManualPages, 4u);

    testing::PrivateDirectory tree{"voklink-documented-examples"};
    fs::copy(source / "examples", tree.Path() / "examples", fs::copy_options::recursive);
    fs::create_directories(tree.Path() / "build");
    const fs::path programs = fs::path(VOKLINK_ASM_PROGRAM).parent_path();
    fs::create_directory_symlink(programs, tree.Path() / "build" / "bin");

    for (const Example& example : examples) {
        const std::string shell = "cd '" + tree.Path().string() + "' && PATH='" +
                                  programs.string() + "':\"$PATH\" " + example.command +
                                  " >stdout.txt 2>stderr.txt";
        const int status = std::system(shell.c_str());
        ASSERT_NE(status, -1) << shell;
        // What a terminal shows: the debug output, then the closing line or the messages.
        std::vector<std::string> actual = Lines(ReadFile(tree.Path() / "stdout.txt"));
        for (const std::string& line : Lines(ReadFile(tree.Path() / "stderr.txt")))
            actual.push_back(line);
        EXPECT_TRUE(Matches(example.output, 0, actual, 0))
            << example.document << ":" << example.line << ": $ " << example.command << "\nshown:\n"
            << Joined(example.output) << "printed:\n"
            << Joined(actual);
    }
}

} // namespace
} // namespace voklink
