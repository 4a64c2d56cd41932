// What docs/board.md promises a program author, checked by running the small programs of
// tests/board/programs through voklink-sim. Each program carries what the tool must print:
// "; out: " before each line of standard output and "; err: " before each line of standard
// error, in order, anywhere on a line; "; args: " the options before the file name and
// "; status: " the exit status (0 when not given). The tool runs in the programs' directory,
// so messages name the file as NAME.vok.
#include "SimCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace voklink::testing {
namespace {

namespace fs = std::filesystem;

struct Expected {
    std::vector<std::string> args;
    int status = 0;
    std::string output;
    std::string errors;
};

// The text after marker on the line, if the line holds it.
bool After(const std::string& line, const std::string& marker, std::string& rest) {
    const auto at = line.find(marker);
    if (at == std::string::npos)
        return false;
    rest = line.substr(at + marker.size());
    return true;
}

Expected ReadExpected(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    Expected expected;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string rest;
        if (After(line, "; out: ", rest)) {
            expected.output += rest + "\n";
        } else if (After(line, "; err: ", rest)) {
            expected.errors += rest + "\n";
        } else if (After(line, "; status: ", rest)) {
            expected.status = std::stoi(rest);
        } else if (After(line, "; args: ", rest)) {
            std::istringstream words(rest);
            for (std::string word; words >> word;)
                expected.args.push_back(word);
        }
    }
    return expected;
}

std::vector<std::string> ProgramNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(VOKLINK_SIM_PROGRAMS_DIR))
        if (entry.path().extension() == ".vok")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs in the given directory for as long as it lives.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const fs::path& directory) : previous_(fs::current_path()) {
        fs::current_path(directory);
    }
    ~WorkingDirectory() { fs::current_path(previous_); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  private:
    fs::path previous_;
};

class SimProgram : public ::testing::TestWithParam<std::string> {};

TEST_P(SimProgram, PrintsWhatItsCommentsSay) {
    const Expected expected = ReadExpected(fs::path(VOKLINK_SIM_PROGRAMS_DIR) / GetParam());
    ASSERT_FALSE(expected.output.empty() && expected.errors.empty()) << "nothing to check";
    std::vector<std::string> args = expected.args;
    args.push_back(GetParam());
    std::ostringstream output;
    std::ostringstream errors;
    int status = -1;
    {
        WorkingDirectory here(VOKLINK_SIM_PROGRAMS_DIR);
        status = RunSimCommand(args, output, errors);
    }
    EXPECT_EQ(output.str(), expected.output);
    EXPECT_EQ(errors.str(), expected.errors);
    EXPECT_EQ(status, expected.status);
}

INSTANTIATE_TEST_SUITE_P(Board, SimProgram, ::testing::ValuesIn(ProgramNames()),
                         [](const auto& info) {
                             std::string name = info.param.substr(0, info.param.size() - 4);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace voklink::testing
