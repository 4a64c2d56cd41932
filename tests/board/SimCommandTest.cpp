// voklink-sim: the example programs' output, number bases, limits, faults, a board that fails
// the reset, download or start, and usage errors.
#include "SimCommand.h"

#include "ReportRewriter.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "link/Protocol.h"
#include "support/PrivateDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace voklink::testing {
namespace {

struct SimRun {
    int status = -1;
    std::string output;
    std::string errors;
};

SimRun RunSim(const std::vector<std::string>& args, SimulatedBoard* board = nullptr,
              HidBackend* backend = nullptr) {
    std::ostringstream output;
    std::ostringstream errors;
    SimRun run;
    if (board != nullptr) {
        SimulatedBoardBackend boardBackend(*board);
        run.status = RunSimCommand(args, output, errors, *board,
                                   backend != nullptr ? *backend : boardBackend);
    } else {
        run.status = RunSimCommand(args, output, errors);
    }
    run.output = output.str();
    run.errors = errors.str();
    return run;
}

std::string Example(const std::string& name) {
    return std::string(VOKLINK_EXAMPLES_DIR) + "/" + name;
}

class TemporarySource {
  public:
    // tag tells apart the sources of one test.
    explicit TemporarySource(const std::string& text, const std::string& tag = "source")
        : path_(directory_.Path() / (tag + ".vok")) {
        std::ofstream(path_, std::ios::binary) << text;
    }
    std::string Path() const { return path_.string(); }

  private:
    PrivateDirectory directory_{"voklink-sim-test"};
    std::filesystem::path path_;
};

constexpr const char* kCounterOutput = "counter: 01\ncounter: 02\ncounter: 03\ncounter: 04\n"
                                       "counter: 05\ncounter: 06\ncounter: 07\ncounter: 08\n"
                                       "counter: 09\ncounter: 0A\ntotal: 03E8\nBreak\n";
constexpr const char* kCounterSummary = "voklink-sim: halted at 0016 after 54 instructions\n";

TEST(SimCommandTest, TheExamplesPrintTheirOutputAndStopAtTheirBreak) {
    struct Case {
        std::vector<std::string> args;
        const char* output;
        const char* errors;
    };
    const Case cases[] = {
        {{Example("counter.vok")}, kCounterOutput, kCounterSummary},
        {{"--dumps", Example("hello.vok")},
         "Hello\nfrom Vo\nklink\nBreak\ndump PC 0005  SP E0  C 0  Z 0\n",
         "voklink-sim: halted at 0005 after 3 instructions\n"},
        // Each pause 500 ends a slice with a dump; the tenth instruction, a toggle, ends the
        // third slice early, and the stop dumps at the inc after it.
        {{"-n", "10", "--dumps", Example("blink.vok")},
         "dump PC 000A  SP E0  C 0  Z 0\ndump PC 000A  SP E0  C 0  Z 0\n"
         "dump PC 0004  SP E0  C 0  Z 0\n",
         "voklink-sim: halted at 0004 after 10 instructions (instruction limit reached)\n"},
    };
    for (const Case& c : cases) {
        const SimRun run = RunSim(c.args);
        EXPECT_EQ(run.status, kSimSuccess) << c.args.back();
        EXPECT_EQ(run.output, c.output) << c.args.back();
        EXPECT_EQ(run.errors, c.errors) << c.args.back();
    }
}

TEST(SimCommandTest, AnEndlessProgramStopsAtTheDefaultLimitWithTheStopsDumpLast) {
    const SimRun run = RunSim({"--dumps", Example("blink.vok")});
    EXPECT_EQ(run.status, kSimSuccess);
    EXPECT_EQ(
        run.errors,
        "voklink-sim: halted at 000A after 100000 instructions (instruction limit reached)\n");
    const std::string dump = "dump PC 000A  SP E0  C 0  Z 0\n";
    ASSERT_GE(run.output.size(), dump.size());
    EXPECT_EQ(run.output.substr(run.output.size() - dump.size()), dump);
}

TEST(SimCommandTest, NumberBasesAsTheDebuggerWritesThem) {
    const SimRun decimal = RunSim({"--dec", Example("counter.vok")});
    EXPECT_NE(decimal.output.find("counter: 10\ntotal: 1000\n"), std::string::npos);
    const SimRun binary = RunSim({"--bin", Example("counter.vok")});
    EXPECT_NE(binary.output.find("counter: 0000 1010\ntotal: 0000 0011 1110 1000\n"),
              std::string::npos)
        << binary.output;
    const SimRun hex = RunSim({"--dec", "--hex", Example("counter.vok")});
    EXPECT_EQ(hex.output, kCounterOutput) << "the last choice counts";
}

TEST(SimCommandTest, EveryKindOfOutputLineInUtf8) {
    TemporarySource source("DEFINE counter B5\r\nmov counter, 0x2A\r\ndebug counter\r\n"
                           "mov W3, 0x1234\r\ndebug W3\r\nusbsend W3\r\ndiv W3, 0\r\n"
                           "netadr 1\r\nmov W4, 0x0210\r\nmov W5, 0x2030\r\nnetput W4, W5\r\n"
                           "echo text\r\nbreak\r\ntext: string \"\xE4\xFC\xDF\"\r\nEND\r\n");
    const SimRun run = RunSim({"--dec", source.Path()});
    EXPECT_EQ(run.status, kSimSuccess);
    EXPECT_EQ(run.output, "counter: 42\nW 3: 4660\nuser def:1234\ndivide error 000D\n"
                          "NET:01>02 | 10 2030\n\xC3\xA4\xC3\xBC\xC3\x9F\nBreak\n");
}

// Control characters would break the one line an event (a line feed) or drive the terminal
// (an escape): they are printed as \xHH, and a backslash as \\, so that each line reads back
// unambiguously. The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// would reach the terminal as C1 controls and are escaped too; the code page's characters are
// printed in UTF-8.
TEST(SimCommandTest, ControlCharactersInATextArePrintedEscaped) {
    TemporarySource source("echo text\r\nmov W1, 0x0A\r\nserout 1, W1\r\nbreak\r\n"
                           "text: db 11, 0x41, 0x0A, 0x1B, 0x0D, 0x09, 0x7F, 0x5C, 0x81, 0x9D, "
                           "0xE4, 0x80\r\nEND\r\n");
    const SimRun run = RunSim({source.Path()});
    EXPECT_EQ(run.status, kSimSuccess);
    EXPECT_EQ(run.output, "A\\x0A\\x1B\\x0D\\x09\\x7F\\\\\n"
                          "\\x81\\x9D\xC3\xA4\xE2\x82\xAC\n"
                          "\\x0A\n"
                          "Break\n");
}

// A fault that stops the program before the budget does makes exit status 3, with or without
// -n; a budget that stops the program first leaves the fault unreached, to the instruction.
TEST(SimCommandTest, AFaultExitsWithItsOwnStatusWhenItCameBeforeTheLimit) {
    TemporarySource fault("mov B1, 1\r\ndb 0x28, 0x05\r\nEND\r\n", "fault");
    TemporarySource late("loop: inc W2\r\ncmp W2, 2000\r\njnz loop\r\ndb 0x28, 0x05\r\nEND\r\n",
                         "late");
    TemporarySource stack("deeper: call deeper\r\nEND\r\n", "stack");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* output;
        const char* errors;
    };
    const Case cases[] = {
        {{fault.Path()},
         kSimProgramFault,
         "unknown command 2805\n",
         "voklink-sim: halted at 0003 after 2 instructions\n"},
        // The fault is the second instruction: a budget of two reaches it, one does not.
        {{"-n", "2", fault.Path()},
         kSimProgramFault,
         "unknown command 2805\n",
         "voklink-sim: halted at 0003 after 2 instructions\n"},
        {{"-n", "1", fault.Path()},
         kSimSuccess,
         "",
         "voklink-sim: halted at 0003 after 1 instructions (instruction limit reached)\n"},
        // 6000 instructions in the loop, then the fault as the 6001st.
        {{"-n", "6001", late.Path()},
         kSimProgramFault,
         "unknown command 2805\n",
         "voklink-sim: halted at 0008 after 6001 instructions\n"},
        {{"-n", "6000", late.Path()},
         kSimSuccess,
         "",
         "voklink-sim: halted at 0008 after 6000 instructions (instruction limit reached)\n"},
        {{"-n", "5000", late.Path()},
         kSimSuccess,
         "",
         "voklink-sim: halted at 0006 after 5000 instructions (instruction limit reached)\n"},
        {{"--dumps", stack.Path()},
         kSimProgramFault,
         "unknown command C000\ndump PC 0000  SP F0  C 0  Z 0\n",
         "voklink-sim: halted at 0000 after 9 instructions\n"},
    };
    for (const Case& c : cases) {
        const SimRun run = RunSim(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.front();
        EXPECT_EQ(run.output, c.output) << c.args.front();
        EXPECT_EQ(run.errors, c.errors) << c.args.front();
    }
}

TEST(SimCommandTest, ABreakReachedWithinTheLimitIsNoLimitReached) {
    for (const char* limit : {"54", "55", "100000"}) {
        const SimRun run = RunSim({"-n", limit, Example("counter.vok")});
        EXPECT_EQ(run.status, kSimSuccess) << limit;
        EXPECT_EQ(run.output, kCounterOutput) << limit;
        EXPECT_EQ(run.errors, kCounterSummary) << limit;
    }
}

TEST(SimCommandTest, AnAssemblyErrorNamesFileAndLine) {
    TemporarySource source("mov B1, 1\r\nfrobnicate B1\r\nEND\r\n");
    const SimRun run = RunSim({source.Path()});
    EXPECT_EQ(run.status, kSimFailed);
    EXPECT_EQ(run.errors, source.Path() + ":2:1: error: Unknown command -> FROBNICATE\n");
    EXPECT_TRUE(run.output.empty());
}

TEST(SimCommandTest, TheDebuggersDownloadMessagesAreShownAndAFailureEndsTheRun) {
    // A quick block the board does not confirm: the byte-wise download takes over. Image bytes
    // 4..7 are 00 00 40 05 (the end of mov total, 0 and inc counter): check byte 41, inverted.
    SimulatedBoard recovering;
    recovering.CorruptQuickBlock(4);
    const SimRun recovered = RunSim({Example("counter.vok")}, &recovering);
    EXPECT_EQ(recovered.status, kSimSuccess);
    EXPECT_EQ(recovered.output, kCounterOutput);
    EXPECT_EQ(recovered.errors,
              std::string("voklink-sim: quick communikations error 0004:00 <> BE\n") +
                  kCounterSummary);

    // A code byte past the ROM, which the board cannot keep: the assembly warns, the board
    // does not confirm its quick block and the byte-wise read-back fails on it.
    TemporarySource spilled("ret\r\norg 2047\r\ndb 0x11, 0x22\r\nEND\r\n");
    SimulatedBoard failing;
    const SimRun failed = RunSim({spilled.Path()}, &failing);
    EXPECT_EQ(failed.status, kSimFailed);
    EXPECT_EQ(failed.output, "");
    EXPECT_EQ(failed.errors, spilled.Path() +
                                 ":3:1: warning: code at 0800 lies past the ROM's end (07FF): "
                                 "the board cannot store it\n"
                                 "voklink-sim: quick communikations error 0800:22 <> 08\n"
                                 "voklink-sim: ROM write error 0800:22 <> 00\n");
    EXPECT_EQ(failing.InstructionsExecuted(), 0u) << "nothing ran";
}

TEST(SimCommandTest, AFailedResetOrStartEndsTheRunWithStatusOne) {
    SimulatedBoard unplugged;
    unplugged.Unplug();
    const SimRun absent = RunSim({Example("counter.vok")}, &unplugged);
    EXPECT_EQ(absent.status, kSimFailed);
    EXPECT_EQ(absent.errors, "voklink-sim: check target, check connection\n"
                             "voklink-sim: the board did not report ready\n");

    SimulatedBoard noisy;
    noisy.InjectGarbageReports(40);
    const SimRun silent = RunSim({Example("counter.vok")}, &noisy);
    EXPECT_EQ(silent.status, kSimFailed);
    EXPECT_EQ(silent.errors, "voklink-sim: the board did not report ready\n");

    SimulatedBoard board;
    SimulatedBoardBackend boardBackend(board);
    ReportRewriter rewriter(boardBackend);
    rewriter.rewrite = [](const std::array<std::uint8_t, 8>& command,
                          std::span<std::uint8_t> report) {
        if (command[0] == CmdWriteRam && command[1] == 0x42)
            report[1] = 0xDF; // the stack pointer's write not confirmed
        return true;
    };
    const SimRun unstarted = RunSim({Example("counter.vok")}, &board, &rewriter);
    EXPECT_EQ(unstarted.status, kSimFailed);
    EXPECT_EQ(unstarted.output, "");
    EXPECT_EQ(unstarted.errors, "voklink-sim: USB kommunikations error\n");
    EXPECT_EQ(board.InstructionsExecuted(), 0u);
}

// The tool follows the program by what the link brings, not by looking into the board: a
// break event lost on the way leaves the board at its break, which the board says itself.
TEST(SimCommandTest, ABoardThatFallsSilentIsAskedForItsState) {
    SimulatedBoard board;
    SimulatedBoardBackend boardBackend(board);
    ReportRewriter rewriter(boardBackend);
    rewriter.rewrite = [](const std::array<std::uint8_t, 8>& command,
                          std::span<std::uint8_t> report) {
        return !(command[0] == CmdPoll && report[1] == 0x00); // drops the break event
    };
    const SimRun run = RunSim({Example("counter.vok")}, &board, &rewriter);
    EXPECT_EQ(run.status, kSimSuccess);
    EXPECT_EQ(run.output.substr(run.output.size() - 12), "total: 03E8\n");
    EXPECT_EQ(run.errors, "voklink-sim: at a break at 0016 after 54 instructions\n");
}

TEST(SimCommandTest, UsageAndFileErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "voklink-sim: no source file given\n"},
        {{"-n"}, "voklink-sim: option -n needs a value\n"},
        {{"-n", "many", "x.vok"}, "voklink-sim: 'many' is not a number of instructions\n"},
        {{"-n", "0", "x.vok"}, "voklink-sim: option -n needs a count of 1 or more\n"},
        {{"--instructions", "00", "x.vok"},
         "voklink-sim: option --instructions needs a count of 1 or more\n"},
        {{"--fast", "x.vok"}, "voklink-sim: unknown option '--fast'\n"},
        {{"a.vok", "b.vok"}, "voklink-sim: only one source file, please\n"},
    };
    for (const Case& entry : cases) {
        const SimRun run = RunSim(entry.args);
        EXPECT_EQ(run.status, kSimUsageOrFileError) << entry.expected;
        EXPECT_EQ(run.errors, entry.expected + SimUsage()) << entry.expected;
        EXPECT_EQ(run.output, "");
    }
    const SimRun unreadable = RunSim({"/nonexistent/dir/x.vok"});
    EXPECT_EQ(unreadable.status, kSimUsageOrFileError);
    EXPECT_EQ(unreadable.errors,
              "voklink-sim: cannot read /nonexistent/dir/x.vok: No such file or directory\n");
    const SimRun help = RunSim({"--help"});
    EXPECT_EQ(help.status, kSimSuccess);
    EXPECT_EQ(help.output, SimUsage());
}

TEST(SimCommandTest, OutputThatCannotBeWrittenFailsWithStatusTwo) {
    const std::vector<std::vector<std::string>> runs = {
        {Example("counter.vok")}, {"--help"}, {"--disassemble", Example("counter.vok")}};
    for (const auto& args : runs) {
        std::ostream broken(nullptr); // every write fails, as on /dev/full or a closed pipe
        std::ostringstream errors;
        EXPECT_EQ(RunSimCommand(args, broken, errors), kSimUsageOrFileError) << args[0];
        EXPECT_NE(errors.str().find("voklink-sim: cannot write standard output\n"),
                  std::string::npos)
            << errors.str();
    }
}

TEST(SimCommandTest, ASourceThatIsNoRegularFileOrCarriesAUtf8MarkIsRefused) {
    const SimRun zero = RunSim({"/dev/zero"});
    EXPECT_EQ(zero.status, kSimUsageOrFileError);
    EXPECT_EQ(zero.errors, "voklink-sim: cannot read /dev/zero: not a regular file\n");
    const TemporarySource marked("\xEF\xBB\xBFret\r\nEND\r\n");
    const SimRun bom = RunSim({marked.Path()});
    EXPECT_EQ(bom.status, kSimFailed);
    EXPECT_EQ(bom.errors, marked.Path() + ": error: the file is UTF-8 (it starts with a byte-order "
                                          "mark); sources are Windows-1252: save it as "
                                          "Windows-1252 (ANSI) without the mark\n");
}

} // namespace
} // namespace voklink::testing
