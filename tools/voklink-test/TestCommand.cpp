// TestCommand: voklink-test's options, files and verdicts.
#include "TestCommand.h"

#include "SourceAssembly.h"
#include "assembler/AssemblyResult.h"
#include "programtest/Coverage.h"
#include "programtest/Reports.h"
#include "programtest/SuiteRun.h"
#include "programtest/TestFileReader.h"
#include "programtest/TestNames.h"
#include "programtest/TestTarget.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace voklink {
namespace {

constexpr const char* kProgram = "voklink-test";
namespace fs = std::filesystem;

// Filled by ParseArguments, where an empty string means the option was not given; the combinations
// of options are checked there before TestRun sees them.
struct Options {
    bool help = false;
    bool version = false;
    std::string testFile;
    std::string program;  // --program
    bool usb = false;     // --board usb
    std::string junit;    // --junit FILE
    std::string grade;    // --grade DIR
    std::string csv;      // --csv FILE (grading); standard output when empty
    int jobs = 0;         // -j N; 0: one per core
    std::string coverage; // --coverage FILE.info
};

// Allows up to four decimal digits and a value of at least 1, so "0", "-2", "" and "10000" all
// raise a UsageError, and stoi cannot overflow on four digits.
int ParseJobs(const std::string& text) {
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos || std::stoi(text) < 1)
        throw UsageError{"'" + text + "' is not a number of jobs (1 or more)"};
    return std::stoi(text);
}

Options ParseArguments(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the argument after the option by advancing the loop's i, so "--junit out.xml"
        // reads out.xml as the value and not as the test file; an option in last place has no
        // value and raises a UsageError.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw UsageError{"option " + arg + " needs a value"};
            return args[++i];
        };
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            return options;
        }
        if (arg == "--version") {
            options.version = true;
            return options;
        }
        if (arg == "--program") {
            options.program = value();
        } else if (arg == "--board") {
            const std::string& board = value();
            if (board != "sim" && board != "usb")
                throw UsageError{"--board is sim or usb, not '" + board + "'"};
            options.usb = board == "usb";
        } else if (arg == "--junit") {
            options.junit = value();
        } else if (arg == "--grade") {
            options.grade = value();
        } else if (arg == "--coverage") {
            options.coverage = value();
        } else if (arg == "--csv") {
            options.csv = value();
        } else if (arg == "-j" || arg == "--jobs") {
            options.jobs = ParseJobs(value());
        } else if (arg.size() > 2 && arg.rfind("-j", 0) == 0 && arg[2] != '-') {
            options.jobs = ParseJobs(arg.substr(2));
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError{"unknown option '" + arg + "'"};
        } else if (options.testFile.empty()) {
            options.testFile = arg;
        } else {
            throw UsageError{"only one test file, please"};
        }
    }
    // The rules between options are checked once all arguments are read, so their order on the
    // command line does not matter. Grading runs many programs on the simulated board only,
    // coverage needs exactly one program there, and --csv only applies when grading.
    if (options.testFile.empty())
        throw UsageError{"no test file given"};
    if (!options.grade.empty() && !options.program.empty())
        throw UsageError{"--grade and --program exclude each other"};
    if (!options.grade.empty() && options.usb)
        throw UsageError{"--grade runs on the simulated board only"};
    if (!options.coverage.empty() && (options.usb || !options.grade.empty()))
        throw UsageError{"--coverage needs one program on the simulated board"};
    if (!options.csv.empty() && options.grade.empty())
        throw UsageError{"--csv goes with --grade"};
    return options;
}

void PrintFileErrors(const std::string& path, const std::vector<TestFileError>& errors,
                     std::ostream& out) {
    for (const TestFileError& error : errors)
        out << path << ":" << error.Place.Line << ":" << error.Place.Column
            << ": error: " << error.Text << "\n";
}

// Writes text to path as a whole; false (and said) when it cannot.
bool WriteFile(const std::string& path, const std::string& text, std::ostream& errors) {
    // Any existing file is truncated. The stream is closed before its state is tested, so a
    // failure while writing out the last bytes is reported, and not only a failure to open.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (file)
        return true;
    errors << kProgram << ": cannot write " << path << "\n";
    return false;
}

class TestRun {
  public:
    TestRun(Options options, std::ostream& output, std::ostream& errors, UsbTargetMaker usb)
        : options_(std::move(options)), output_(output), errors_(errors), usb_(std::move(usb)) {}

    // ReadSuite must succeed first, since both TestOne and GradeFolder read suite_; a file that
    // cannot be read or parsed gives status 2 with its errors already printed.
    int Run() {
        if (!ReadSuite())
            return kTestUsageOrFileError;
        return options_.grade.empty() ? TestOne() : GradeFolder();
    }

  private:
    bool ReadSuite() {
        const auto text = ReadSourceFile(kProgram, options_.testFile, errors_);
        if (!text)
            return false;
        std::vector<TestFileError> fileErrors;
        auto suite = ReadTestFile(*text, options_.testFile, fileErrors);
        if (!suite) {
            PrintFileErrors(options_.testFile, fileErrors, errors_);
            return false;
        }
        suite_ = std::move(*suite);
        return true;
    }

    // The program a test file names lies beside the test file.
    std::optional<std::string> ProgramPath() {
        // --program wins over the file's own entry and is used as given, relative to the working
        // folder; a relative name from the test file is joined to the test file's folder, so
        // tests/a.toml naming prog.vok gives tests/prog.vok.
        if (!options_.program.empty())
            return options_.program;
        if (suite_.Program.empty()) {
            errors_ << options_.testFile
                    << ": error: the test file names no program; give one "
                       "with --program FILE\n";
            return std::nullopt;
        }
        const fs::path named(suite_.Program);
        if (named.is_absolute())
            return named.string();
        return (fs::path(options_.testFile).parent_path() / named).string();
    }

    int TestOne() {
        const auto path = ProgramPath();
        if (!path)
            return kTestUsageOrFileError;
        const auto content = ReadSourceFile(kProgram, *path, errors_);
        if (!content)
            return kTestUsageOrFileError;
        SourceAssembly assembly(*path, errors_);
        if (!assembly.Assemble(*content))
            return kTestsFailed;
        // The suite's names are resolved against the assembled program; a name it lacks is an
        // error in the test file, reported at its place there, and gives status 2 rather than a
        // failed test.
        std::vector<TestFileError> nameErrors;
        if (!ResolveNames(suite_, assembly.Result(), nameErrors)) {
            PrintFileErrors(options_.testFile, nameErrors, errors_);
            return kTestUsageOrFileError;
        }
        std::unique_ptr<TestTarget> target;
        // Counted on the heap: the board keeps a pointer to it while the cases run.
        auto counts = std::make_unique<SimulatedBoard::ExecutionCounts>();
        if (options_.usb) {
            // An empty maker, the default argument of RunTestCommand, and a maker that returns
            // null both mean no USB board, and give status 2.
            target = usb_ ? usb_() : nullptr;
            if (target == nullptr) {
                errors_ << kProgram << ": this build cannot reach a USB board\n";
                return kTestUsageOrFileError;
            }
        } else {
            auto simulated = std::make_unique<SimulatedTestTarget>();
            if (!options_.coverage.empty())
                simulated->Board().CountExecutions(counts.get());
            target = std::move(simulated);
        }
        std::vector<CaseResult> results;
        // Cases run in the suite's order on the same target, and each report is written and
        // flushed as soon as its case ends, before the summary line.
        for (const TestCase& testCase : suite_.Cases) {
            results.push_back(RunTestCase(suite_, testCase, assembly.Program(), *target));
            output_ << CaseReport(options_.testFile, results.back()) << std::flush;
        }
        output_ << SummaryLine(results) << "\n";
        if (!options_.coverage.empty()) {
            // Released before the tracefile is built, so the counts read below are final.
            target.reset(); // the board stops counting with it
            std::error_code error;
            const fs::path source = fs::absolute(*path, error);
            if (!WriteFile(options_.coverage,
                           LcovTracefile("voklink_test", source.lexically_normal().string(),
                                         assembly.Result(), *counts),
                           errors_))
                return kTestUsageOrFileError;
        }
        // The JUnit file holds one suite for the single program, with an empty error text.
        if (!options_.junit.empty() &&
            !WriteFile(options_.junit, JUnitXml({{*path, results, ""}}), errors_))
            return kTestUsageOrFileError;
        // A failed case gives status 1 even if every file was written; with no cases at all,
        // all_of holds and the status is 0.
        const bool allPassed =
            std::all_of(results.begin(), results.end(), [](const auto& r) { return r.Passed; });
        return allPassed ? kTestsPassed : kTestsFailed;
    }

    std::vector<Submission> ReadSubmissions(bool& readable) {
        std::vector<std::string> paths;
        std::error_code error;
        // Iteration stops at the first error, and only regular files with the extension ".vok" are
        // kept, so subfolders are skipped.
        for (fs::directory_iterator entry(options_.grade, error), end; !error && entry != end;
             entry.increment(error)) {
            if (entry->path().extension() == ".vok" && entry->is_regular_file())
                paths.push_back(entry->path().string());
        }
        // Any folder error discards the whole list, and GradeFolder then returns status 2 without
        // grading.
        readable = !error;
        if (error) {
            errors_ << kProgram << ": cannot read the folder " << options_.grade << ": "
                    << error.message() << "\n";
            return {};
        }
        // Sorted so the verdicts, the CSV and the JUnit file list the programs in the same order
        // on every run, whatever order the folder yields.
        std::sort(paths.begin(), paths.end());
        std::vector<Submission> submissions;
        for (const std::string& path : paths) {
            // Each submission's messages are captured rather than printed. A program that cannot
            // be read or assembled keeps a null Program and is still graded, as a failure.
            std::ostringstream messages;
            Submission submission{path, nullptr, ""};
            if (const auto content = ReadSourceFile(kProgram, path, messages)) {
                SourceAssembly assembly(path, messages);
                if (assembly.Assemble(*content))
                    submission.Program = assembly.Program();
            }
            if (submission.Program == nullptr) {
                std::string first;
                // std::ws skips leading whitespace and blank lines, so the error is the first line
                // of text written; with no message at all it becomes "does not assemble".
                std::getline(std::istringstream(messages.str()) >> std::ws, first);
                submission.Error = first.empty() ? "does not assemble" : first;
            }
            submissions.push_back(std::move(submission));
        }
        return submissions;
    }

    int GradeFolder() {
        bool readable = false;
        const std::vector<Submission> submissions = ReadSubmissions(readable);
        if (!readable)
            return kTestUsageOrFileError;
        // -j wins; otherwise one job per core as std::thread::hardware_concurrency reports it,
        // which can be 0 when the count is unknown, hence the floor of 1.
        const int jobs = options_.jobs > 0
                             ? options_.jobs
                             : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        const std::vector<SubmissionVerdict> verdicts = GradeSubmissions(suite_, submissions, jobs);

        // The CSV goes to standard output unless a file is named; the verdicts then go aside.
        std::ostream& lines = options_.csv.empty() ? errors_ : output_;
        std::string csv = "file,case,passed,instructions,first failure\n";
        std::vector<JUnitSuite> junit;
        int programsPassed = 0;
        for (const SubmissionVerdict& verdict : verdicts) {
            const std::string file = CsvField(fs::path(verdict.Path).filename().string());
            // A program that did not assemble fails as a whole and gets one "no" row per suite
            // case, with an empty instruction column and its error as the first failure, as in
            // "prog.vok,add,no,,<first message>".
            bool all = verdict.Error.empty();
            if (!verdict.Error.empty()) {
                for (const TestCase& testCase : suite_.Cases)
                    csv += file + "," + CsvField(testCase.Name) + ",no,," +
                           CsvField(verdict.Error) + "\n";
            }
            // Each result adds a row: the instruction count stays empty where the target counted
            // none, and only the first of a case's failures is kept.
            for (const CaseResult& result : verdict.Results) {
                all = all && result.Passed;
                csv += file + "," + CsvField(result.Name) + "," + (result.Passed ? "yes" : "no") +
                       "," + (result.Instructions ? std::to_string(*result.Instructions) : "") +
                       "," + CsvField(result.Failures.empty() ? "" : result.Failures.front()) +
                       "\n";
            }
            // A program passes only with no error and every case passed, so with an empty suite
            // and no error it still passes.
            programsPassed += all ? 1 : 0;
            lines << (all ? "PASS " : "FAIL ") << verdict.Path << ": "
                  << (verdict.Error.empty() ? SummaryLine(verdict.Results) : verdict.Error) << "\n";
            junit.push_back({verdict.Path, verdict.Results, verdict.Error});
        }
        // The count line goes to the same stream as the PASS and FAIL lines, after all of them.
        lines << programsPassed << " of " << verdicts.size() << " programs passed every case\n";
        if (options_.csv.empty())
            output_ << csv;
        else if (!WriteFile(options_.csv, csv, errors_))
            return kTestUsageOrFileError;
        if (!options_.junit.empty() && !WriteFile(options_.junit, JUnitXml(junit), errors_))
            return kTestUsageOrFileError;
        // An empty folder gives "0 of 0" and status 0, and any failing program gives 1.
        return programsPassed == static_cast<int>(verdicts.size()) ? kTestsPassed : kTestsFailed;
    }

    Options options_;
    std::ostream& output_;
    std::ostream& errors_;
    UsbTargetMaker usb_;
    // Empty until ReadSuite moves the parsed suite in.
    TestSuite suite_;
};

} // namespace

std::string TestUsage() {
    return "usage: voklink-test [options] TESTS.toml\n"
           "  runs the cases of TESTS.toml against the program it names, on the simulated\n"
           "  board, and prints one line a case and a closing 'N passed, N failed'\n"
           "options:\n"
           "  --program FILE.vok  test this program instead of the one the file names\n"
           "  --board sim|usb     the simulated board (the default) or a board on USB\n"
           "  --junit FILE        also write the verdicts as JUnit XML\n"
           "  --coverage FILE     write the source lines run, and how often, as an lcov\n"
           "                      tracefile (the simulated board only)\n"
           "  --grade DIR         test every .vok program in DIR; a CSV of every case\n"
           "  --csv FILE          with --grade: the CSV into FILE (else on standard output,\n"
           "                      and the verdicts on standard error)\n"
           "  -j, --jobs N        with --grade: N programs at a time (default: one a core)\n"
           "  -h, --help          this text\n"
           "  --version           the program's name and version\n"
           "exit status: 0 every case passed, 1 a case failed, 2 usage or file error\n";
}

int RunTestCommand(const std::vector<std::string>& args, std::ostream& output, std::ostream& errors,
                   const UsbTargetMaker& usbTarget) {
    // Parsing stops at -h or --version, so these are answered even when bad arguments follow them,
    // though not after an earlier usage error; both return 0 without touching any file.
    Options options;
    try {
        options = ParseArguments(args);
    } catch (const UsageError& usage) {
        errors << kProgram << ": " << usage.text << "\n" << TestUsage();
        return kTestUsageOrFileError;
    }
    if (options.help) {
        output << TestUsage();
        return kTestsPassed;
    }
    if (options.version) {
        output << kProgram << " " << VOKLINK_VERSION << "\n";
        return kTestsPassed;
    }
    return TestRun(std::move(options), output, errors, usbTarget).Run();
}

} // namespace voklink
