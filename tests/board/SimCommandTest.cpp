// voklink-sim: the example programs' output, number bases, limits and errors.
#include "SimCommand.h"

#include "BoardHarness.h"

#include <filesystem>

namespace voklink::testing {
namespace {

struct SimRun {
    int status = -1;
    std::string output;
    std::string errors;
};

SimRun RunSim(const std::vector<std::string>& args) {
    std::ostringstream output;
    std::ostringstream errors;
    SimRun run;
    run.status = RunSimCommand(args, output, errors);
    run.output = output.str();
    run.errors = errors.str();
    return run;
}

std::string Example(const std::string& name) {
    return std::string(VOKLINK_EXAMPLES_DIR) + "/" + name;
}

class TemporarySource {
  public:
    explicit TemporarySource(const std::string& text)
        : path_(std::filesystem::temp_directory_path() /
                ("voklink-sim-test-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".vok")) {
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~TemporarySource() { std::filesystem::remove(path_); }
    std::string Path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

TEST(SimCommandTest, CounterPrintsItsCountsTotalAndBreak) {
    const SimRun run = RunSim({Example("counter.vok")});
    EXPECT_EQ(run.status, kSimSuccess);
    EXPECT_EQ(run.output, "counter: 01\ncounter: 02\ncounter: 03\ncounter: 04\ncounter: 05\n"
                          "counter: 06\ncounter: 07\ncounter: 08\ncounter: 09\ncounter: 0A\n"
                          "total: 03E8\nBreak\n");
    EXPECT_NE(run.errors.find("halted at 0016"), std::string::npos) << run.errors;
}

TEST(SimCommandTest, NumberBasesAsTheDebuggerWritesThem) {
    const SimRun decimal = RunSim({"--dec", Example("counter.vok")});
    EXPECT_NE(decimal.output.find("counter: 10\ntotal: 1000\n"), std::string::npos);
    const SimRun binary = RunSim({"--bin", Example("counter.vok")});
    EXPECT_NE(binary.output.find("counter: 0000 1010\ntotal: 0000 0011 1110 1000\n"),
              std::string::npos)
        << binary.output;
}

TEST(SimCommandTest, HelloPrintsItsTextEvents) {
    const SimRun run = RunSim({Example("hello.vok")});
    EXPECT_EQ(run.status, kSimSuccess);
    EXPECT_EQ(run.output, "Hello\nfrom Vo\nklink\nBreak\n");
}

TEST(SimCommandTest, AnEndlessProgramStopsAtTheInstructionLimit) {
    const SimRun run = RunSim({"-n", "1000", "--dumps", Example("blink.vok")});
    EXPECT_EQ(run.status, kSimSuccess);
    EXPECT_NE(run.errors.find("instruction limit reached"), std::string::npos) << run.errors;
    EXPECT_EQ(run.output.rfind("dump PC ", 0), 0u) << "the stop's dump: " << run.output;
}

TEST(SimCommandTest, ABadInstructionIsReportedWithItsOwnStatus) {
    TemporarySource source("mov B1, 1\r\ndb 0x28, 0x05\r\nEND\r\n");
    const SimRun run = RunSim({source.Path()});
    EXPECT_EQ(run.status, kSimProgramFault);
    EXPECT_EQ(run.output, "unknown command 2805\n");
}

TEST(SimCommandTest, AnAssemblyErrorNamesFileAndLine) {
    TemporarySource source("mov B1, 1\r\nfrobnicate B1\r\nEND\r\n");
    const SimRun run = RunSim({source.Path()});
    EXPECT_EQ(run.status, kSimFailed);
    EXPECT_NE(run.errors.find(source.Path() + ":2: Unknown command -> FROBNICATE"),
              std::string::npos)
        << run.errors;
    EXPECT_TRUE(run.output.empty());
}

TEST(SimCommandTest, UsageAndFileErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "no source file given"},
        {{"-n"}, "option -n needs a value"},
        {{"-n", "many", "x.vok"}, "is not a number"},
        {{"--fast", "x.vok"}, "unknown option '--fast'"},
        {{"a.vok", "b.vok"}, "only one source file"},
        {{"/nonexistent/dir/x.vok"}, "cannot read /nonexistent/dir/x.vok"},
    };
    for (const Case& entry : cases) {
        const SimRun run = RunSim(entry.args);
        EXPECT_EQ(run.status, kSimUsageOrFileError);
        EXPECT_NE(run.errors.find(entry.expected), std::string::npos) << run.errors;
    }
    EXPECT_EQ(RunSim({"--help"}).status, kSimSuccess);
}

} // namespace
} // namespace voklink::testing
