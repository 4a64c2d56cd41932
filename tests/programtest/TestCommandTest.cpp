// voklink-test as a user and CI meet it: verdicts of small programs against test files, the
// exit statuses, the JUnit XML, and the grading of a folder with broken, endless and flooding
// submissions.
#include "TestCommand.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "platform/Clock.h"
#include "programtest/TestTarget.h"
#include "support/PrivateDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace voklink {
namespace {

using testing::PrivateDirectory;

constexpr const char* kCounter = R"(; counts to ten, shows each count and the total
DEFINE counter B5
DEFINE total   W8
DEFINE LIMIT   10

start:  clr counter
        mov total, 0
next:   inc counter
        debug counter
        add total, 100
        cmp counter, LIMIT
        jnz next
        debug total
done:   break
        jmp start
END
)";

// status stays -1 unless RunTestCommand sets it.
struct CommandRun {
    int status = -1;
    std::string output;
    std::string errors;
};

class VoklinkTest : public ::testing::Test {
  protected:
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_.Path() / name, std::ios::binary) << text;
    }
    std::string PathOf(const std::string& name) const { return (dir_.Path() / name).string(); }
    std::string Read(const std::string& name) const {
        std::ifstream file(dir_.Path() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    // Runs the command in-process with string streams, so output, errors and status are checked
    // without a subprocess.
    CommandRun Test(const std::vector<std::string>& args) {
        std::ostringstream output;
        std::ostringstream errors;
        CommandRun run;
        run.status = RunTestCommand(args, output, errors);
        run.output = output.str();
        run.errors = errors.str();
        return run;
    }
    // The test file with the counter beside it.
    CommandRun Cases(const std::string& cases) {
        Write("counter.vok", kCounter);
        Write("t.toml", "program = \"counter.vok\"\nbudget = 5000\n" + cases);
        return Test({PathOf("t.toml")});
    }

    // Every file a test writes lives in this private directory, and the expected texts build their
    // paths from it.
    PrivateDirectory dir_{"voklink-test"};
};

TEST_F(VoklinkTest, VerdictsOfTheCasesOfOneProgram) {
    const struct {
        const char* cases;
        int status;
        std::string firstLines; // the verdict's beginning; the place of a failure is cut off
    } table[] = {
        {"[[case]]\nname = \"ten\"\n[[case.step]]\nrun = \"break\"\n[[case.step]]\n"
         "expect = { output_contains = \"total: 03E8\", state = \"at a break\", counter = 10, "
         "total = 1000, instructions_at_most = 54 }\n",
         0, "PASS ten (54 instructions)\n1 passed, 0 failed\n"},
        {"[[case]]\nname = \"exact output\"\n[[case.step]]\nrun = { output = \"counter: 03\" }\n"
         "[[case.step]]\nexpect = { output = [\"counter: 01\", \"counter: 02\", \"counter: 03\"], "
         "state = \"halted\" }\n",
         0, "PASS exact output"},
        {"[[case]]\nname = \"by expression\"\n[[case.step]]\n"
         "run = { output_matches = \"total: [0-9A-F]{4}\" }\n[[case.step]]\n"
         "expect = { output_matches = [\"counter: 0[1-9]\", \"counter: .*\", \"c.*\", \"c.*\", "
         "\"c.*\", \"c.*\", \"c.*\", \"c.*\", \"c.*\", \"counter: 0A\", \"total: 03E8\"] }\n",
         0, "PASS by expression"},
        {"[[case]]\nname = \"to a line, then steps\"\n[[case.step]]\nrun = { line = 8 }\n"
         "[[case.step]]\nexpect = { line = 8, counter = 0 }\n[[case.step]]\nstep = 2\n"
         "[[case.step]]\nexpect = { line = 10, counter = 1, output = [\"counter: 01\"] }\n",
         0, "PASS to a line, then steps"},
        {"[[case]]\nname = \"set first\"\n[[case.step]]\nrun = { label = \"next\" }\n"
         "[[case.step]]\nset = { counter = 8 }\n[[case.step]]\nrun = \"break\"\n[[case.step]]\n"
         "expect = { output = [\"counter: 09\", \"counter: 0A\", \"total: 00C8\"] }\n",
         0, "PASS set first"},
        {"[[case]]\nname = \"instructions\"\n[[case.step]]\nrun = { instructions = 5 }\n"
         "[[case.step]]\nexpect = { line = 11, instructions_at_most = 5, state = \"halted\" }\n",
         0, "PASS instructions (5 instructions)"},
        {"[[case]]\nname = \"wrong value\"\n[[case.step]]\nrun = \"break\"\n[[case.step]]\n"
         "expect = { counter = 9, total = 999 }\n",
         1,
         "FAIL wrong value (54 instructions)\n  PLACE counter: expected 9 (09), got 10 (0A)\n"
         "  total: expected 999 (03E7), got 1000 (03E8)\n  output so far:\n"},
        {"[[case]]\nname = \"too few\"\n[[case.step]]\nrun = \"break\"\n[[case.step]]\n"
         "expect = { instructions_at_most = 53 }\n",
         1, "FAIL too few (54 instructions)\n  PLACE instructions: expected at most 53, used 54\n"},
        {"[[case]]\nname = \"budget\"\nbudget = 20\n[[case.step]]\nrun = \"break\"\n", 1,
         "FAIL budget (20 instructions)\n  PLACE the budget of 20 instructions ran out at line "},
        {"[[case]]\nname = \"never said\"\n[[case.step]]\nrun = { output = \"counter: 0B\" }\n", 1,
         "FAIL never said (54 instructions)\n  PLACE the program stopped at a break at line 15 "
         "(0016) before the output line \"counter: 0B\" came\n"},
    };
    for (const auto& row : table) {
        const CommandRun run = Cases(row.cases);
        EXPECT_EQ(run.status, row.status) << row.cases << run.output << run.errors;
        // The place of a failure names the test file in the temporary directory.
        std::string output = run.output;
        // Cuts the failure's place down to "PLACE ". The search for ": " starts past "path:", so "
        // /dir/t.toml:8:1: counter…" becomes "  PLACE counter…", whatever the temporary path and
        // the line and column.
        if (const auto at = output.find("  " + PathOf("t.toml") + ":"); at != std::string::npos) {
            const auto colon = output.find(": ", at + 2 + PathOf("t.toml").size() + 1);
            output.replace(at + 2, colon + 2 - at - 2, "PLACE ");
        }
        // Only the beginning is compared, so text after firstLines, such as the output so far, is
        // not pinned.
        EXPECT_EQ(output.substr(0, row.firstLines.size()), row.firstLines) << run.output;
    }
}

TEST_F(VoklinkTest, AFailureNamesItsStepTheOutputAndWhereTheProgramStood) {
    const CommandRun run = Cases("[[case]]\nname = \"x\"\n[[case.step]]\nrun = { line = 9 }\n"
                                 "[[case.step]]\nexpect = { output = [\"counter: 02\"] }\n");
    EXPECT_EQ(run.status, 1);
    // Four instructions: the three before line 9, and the break the run to the line put there.
    EXPECT_EQ(run.output, "FAIL x (4 instructions)\n  " + PathOf("t.toml") +
                              ":8:1: output: expected [\"counter: 02\"], came []\n"
                              "  output so far: none\n  the program stood at line 9 (0008)\n"
                              "0 passed, 1 failed\n");
}

// Each file mistake ends with status 2 and no verdict output. An expected text starting with "T"
// gets the test file's path, and "DIR" gets the temporary directory. The missing-program row is
// only a prefix, because the reason after it comes from the system.
TEST_F(VoklinkTest, MistakesOfTheFileAreToldBeforeAnythingRuns) {
    const struct {
        std::string toml;
        std::string errors;
    } table[] = {
        {"program = \"counter.vok\"\n[[case]]\n[[case.step]]\nexpect = { countr = 1 }\n",
         "T:4:12: error: 'countr' is no register (B0..B31, W0..W31) and no register name the "
         "program defines\n"},
        {"program = \"counter.vok\"\n[[case]]\nbudgit = 1\n", "T:3:1: error: unknown key 'budgit' "
                                                              "in a case\n"},
        {"[[case]]\n", "T: error: the test file names no program; give one with --program FILE\n"},
        {"program = \"missing.vok\"\n", "voklink-test: cannot read DIR/missing.vok: "},
    };
    Write("counter.vok", kCounter);
    for (const auto& row : table) {
        Write("t.toml", row.toml);
        const CommandRun run = Test({PathOf("t.toml")});
        EXPECT_EQ(run.status, 2) << row.toml;
        EXPECT_EQ(run.output, "");
        std::string expected = row.errors;
        // rfind from position 0 tests only whether the text starts with "T:".
        if (expected.rfind("T:", 0) == 0) // the test file's path
            expected.replace(0, 1, PathOf("t.toml"));
        if (const auto at = expected.find("DIR"); at != std::string::npos)
            expected.replace(at, 3, dir_.Path().string());
        EXPECT_EQ(run.errors.substr(0, expected.size()), expected) << row.toml;
    }
}

// Each usage error gives status 2 and an error text that starts with the command's name and
// includes the usage line, while --help gives 0.
TEST_F(VoklinkTest, UsageErrorsEndWithStatusTwo) {
    const std::vector<std::vector<std::string>> table = {
        {},
        {"--bogus", "t.toml"},
        {"a.toml", "b.toml"},
        {"--board", "serial", "t.toml"},
        {"-j", "0", "--grade", "d", "t.toml"},
        {"--csv", "x.csv", "t.toml"},
        {"--grade", "d", "--program", "a.vok", "t.toml"},
        {"--coverage", "c.info", "--board", "usb", "t.toml"},
    };
    for (const auto& args : table) {
        const CommandRun run = Test(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errors.rfind("voklink-test: ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find("usage: voklink-test"), std::string::npos);
    }
    EXPECT_EQ(Test({"--help"}).status, 0);
}

TEST_F(VoklinkTest, AProgramThatDoesNotAssembleFailsWithItsMessage) {
    Write("counter.vok", "start: jmp nowhere\nEND\n");
    Write("t.toml", "program = \"counter.vok\"\n[[case]]\n[[case.step]]\nrun = \"break\"\n");
    const CommandRun run = Test({PathOf("t.toml")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(PathOf("counter.vok") + ":1:"), std::string::npos) << run.errors;
}

// The JUnit XML against a schema of the format's elements and attributes as CI services read
// them, with xmllint.
TEST_F(VoklinkTest, JUnitXmlIsValidAndCarriesTheVerdicts) {
    Write("counter.vok", kCounter);
    // The first case's name holds each character XML must escape, and the second case fails,
    // giving one failure among two tests.
    Write("t.toml", "program = \"counter.vok\"\n[[case]]\nname = \"a <b> & 'c'\"\n"
                    "[[case.step]]\nrun = \"break\"\n[[case]]\nname = \"fails\"\n[[case.step]]\n"
                    "run = \"break\"\n[[case.step]]\nexpect = { counter = 3 }\n");
    const CommandRun run = Test({"--junit", PathOf("r.xml"), PathOf("t.toml")});
    EXPECT_EQ(run.status, 1);
    const std::string xml = Read("r.xml");
    EXPECT_NE(xml.find("<testsuite name=\"" + PathOf("counter.vok") +
                       "\" tests=\"2\" failures=\"1\" errors=\"0\" skipped=\"0\">"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<testcase name=\"a &lt;b&gt; &amp; &apos;c&apos;\""), std::string::npos);
    EXPECT_NE(xml.find("<failure message=\"counter: expected 3 (03), got 10 (0A)\">"),
              std::string::npos);
    // std::system returns non-zero if xmllint reports the file invalid or cannot be run, and
    // either fails the check.
    const std::string schema = std::string(VOKLINK_SOURCE_TREE) + "/tests/programtest/junit.xsd";
    const std::string command =
        "xmllint --noout --schema '" + schema + "' '" + PathOf("r.xml") + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << xml;
}

// The test file names no program; --grade gives each .vok in the folder in turn, two at a time
// with -j 2. Output is in file-name order. cleo runs until the 100000 budget is spent, dora prints
// until the output limit stops it, and emil assembles but defines no counter.
TEST_F(VoklinkTest, GradesAFolderWhereSomeProgramsAreBrokenEndlessOrFlooding) {
    std::filesystem::create_directory(dir_.Path() / "class");
    Write("class/anna.vok", kCounter);
    Write("class/bert.vok", "start: mov B5, 1\n  jmp nowhere\nEND\n"); // does not assemble
    Write("class/cleo.vok", "DEFINE counter B5\nstart: inc counter\n  jmp start\nEND\n"); // endless
    Write("class/dora.vok",
          "DEFINE counter B5\nstart: debug counter\n  jmp start\nEND\n"); // floods
    Write("class/emil.vok", "start: break\nEND\n");                       // names no counter
    Write("t.toml", "budget = 100000\n[[case]]\nname = \"ten\"\n[[case.step]]\nrun = \"break\"\n"
                    "[[case.step]]\nexpect = { counter = 10 }\n");
    const CommandRun run = Test(
        {"--grade", PathOf("class"), "-j", "2", "--csv", PathOf("grades.csv"), PathOf("t.toml")});
    EXPECT_EQ(run.status, 1);
    const std::string folder = PathOf("class");
    EXPECT_EQ(run.output,
              "PASS " + folder +
                  "/anna.vok: 1 passed, 0 failed\n"
                  "FAIL " +
                  folder + "/bert.vok: " + folder +
                  "/bert.vok:2:3: error: label does't exists : jmp nowhere\n"
                  "FAIL " +
                  folder +
                  "/cleo.vok: 0 passed, 1 failed\n"
                  "FAIL " +
                  folder +
                  "/dora.vok: 0 passed, 1 failed\n"
                  "FAIL " +
                  folder + "/emil.vok: " + PathOf("t.toml") +
                  ":7:12: 'counter' is no register (B0..B31, W0..W31) and no register name the "
                  "program defines\n"
                  "1 of 5 programs passed every case\n");
    const std::string csv = Read("grades.csv");
    // The header and anna's row are compared exactly; the other rows only by the parts that
    // identify them.
    EXPECT_EQ(csv.substr(0, csv.find('\n', csv.find("anna")) + 1),
              "file,case,passed,instructions,first failure\nanna.vok,ten,yes,54,\n");
    EXPECT_NE(csv.find("cleo.vok,ten,no,100000,the budget of 100000 instructions ran out at line "),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("dora.vok,ten,no,"), std::string::npos);
    EXPECT_NE(csv.find("the program's output ran past 10000 lines"), std::string::npos) << csv;
}

// The lines that ran, counted, in a tracefile genhtml reads.
TEST_F(VoklinkTest, CoverageCountsTheLinesThatRanForGenhtml) {
    Write("counter.vok", kCounter);
    Write("t.toml", "program = \"counter.vok\"\n[[case]]\n[[case.step]]\nrun = \"break\"\n");
    const CommandRun run = Test({"--coverage", PathOf("c.info"), PathOf("t.toml")});
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_EQ(Read("c.info"), "TN:voklink_test\nSF:" + PathOf("counter.vok") +
                                  "\nDA:6,1\nDA:7,1\nDA:8,10\nDA:9,10\nDA:10,10\nDA:11,10\n"
                                  "DA:12,10\nDA:13,1\nDA:14,1\nDA:15,0\nLF:10\nLH:9\n"
                                  "end_of_record\n");
    const std::string command = "genhtml --quiet --output-directory '" + PathOf("html") + "' '" +
                                PathOf("c.info") + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_.Path() / "html" / "index.html"));
    // Strings and other data are never executed: not lines to cover.
    Write("hello.vok", "  echo text\ndone: break\ntext: string \"Hi\"\nEND\n");
    Write("h.toml", "program = \"hello.vok\"\n[[case]]\n[[case.step]]\nrun = \"break\"\n");
    ASSERT_EQ(Test({"--coverage", PathOf("h.info"), PathOf("h.toml")}).status, 0);
    EXPECT_EQ(Read("h.info"), "TN:voklink_test\nSF:" + PathOf("hello.vok") +
                                  "\nDA:1,1\nDA:2,1\nLF:2\nLH:2\nend_of_record\n");
}

// The program jumps into the data bytes and faults there. The case expects exactly that, so it
// passes with status 0 after two instructions.
TEST_F(VoklinkTest, AProgramThatRunsIntoDataEndsFaulted) {
    Write("bad.vok", "start: jmp data\ndata: db 0x28, 0x05\nEND\n"); // 28 05: no instruction
    Write("t.toml",
          "program = \"bad.vok\"\n[[case]]\nname = \"f\"\n[[case.step]]\nrun = \"break\"\n"
          "[[case.step]]\nexpect = { state = \"faulted\", line = 2, "
          "output = [\"unknown command 2805\"] }\n");
    const CommandRun run = Test({PathOf("t.toml")});
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_EQ(run.output, "PASS f (2 instructions)\n1 passed, 0 failed\n");
}

// A board as a USB board is to the host: it counts no instructions, and its time passes while
// the host works (a millisecond a look at the clock).
class TickingClock final : public Clock {
  public:
    void Sleep(int milliseconds) override { now_ += milliseconds; }
    std::int64_t NowMilliseconds() override { return ++now_; }

  private:
    std::int64_t now_ = 0;
};

// Drives the simulated board through its HID backend but reports no instruction count and ignores
// instruction limits, so the command must fall back on seconds for budgets and on single steps for
// runs of instructions.
class CountlessTarget final : public TestTarget {
  public:
    HidBackend& Backend() override { return backend_; }
    Clock& TargetClock() override { return clock_; }
    std::optional<std::uint64_t> InstructionsExecuted() const override { return std::nullopt; }
    void LimitInstructions(std::uint64_t) override {}

  private:
    SimulatedBoard board_;
    SimulatedBoardBackend backend_{board_};
    TickingClock clock_;
};

TEST_F(VoklinkTest, OnABoardThatCountsNothingBudgetsAreSecondsAndRunsOfInstructionsAreSteps) {
    Write("counter.vok", kCounter);
    Write("t.toml", "program = \"counter.vok\"\nseconds = 0.5\n"
                    "[[case]]\nname = \"steps\"\n[[case.step]]\nrun = { instructions = 5 }\n"
                    "[[case.step]]\nexpect = { line = 11, counter = 1 }\n"
                    "[[case]]\nname = \"count\"\n[[case.step]]\nrun = \"break\"\n"
                    "[[case.step]]\nexpect = { instructions_at_most = 100 }\n");
    Write("endless.vok", "start: jmp start\nEND\n");
    Write("e.toml", "program = \"endless.vok\"\nseconds = 0.5\n[[case]]\nname = \"e\"\n"
                    "[[case.step]]\nrun = \"break\"\n");
    std::ostringstream output;
    std::ostringstream errors;
    // Passed as the fourth argument, this factory gives RunTestCommand targets of this kind in
    // place of its own.
    const auto countless = [] { return std::make_unique<CountlessTarget>(); };
    EXPECT_EQ(RunTestCommand({"--board", "usb", PathOf("t.toml")}, output, errors, countless), 1);
    EXPECT_EQ(output.str().substr(0, output.str().find("  output so far")),
              "PASS steps\nFAIL count\n  " + PathOf("t.toml") +
                  ":14:1: instructions_at_most: this board counts no instructions\n");
    output.str("");
    // The endless loop ends on the seconds budget. output was cleared so only this run's verdict
    // is compared, up to " at line".
    EXPECT_EQ(RunTestCommand({"--board", "usb", PathOf("e.toml")}, output, errors, countless), 1);
    EXPECT_EQ(output.str().substr(0, output.str().find(" at line")),
              "FAIL e\n  " + PathOf("e.toml") + ":6:1: the budget of 0.5 seconds ran out");
}

// The example test files pass, run as docs/command-line-tools.md shows them.
TEST_F(VoklinkTest, TheExampleTestFilesPass) {
    // The example files are read from the source tree and must pass with no error output at all.
    for (const char* name : {"counter-tests.toml", "hello-tests.toml"}) {
        const CommandRun run = Test({std::string(VOKLINK_SOURCE_TREE) + "/examples/" + name});
        EXPECT_EQ(run.status, 0) << name << run.output << run.errors;
        EXPECT_EQ(run.errors, "");
    }
}

} // namespace
} // namespace voklink
