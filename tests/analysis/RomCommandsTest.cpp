// voklink-sim --disassemble and --dump-rom: a source or a raw image downloaded to the simulated
// board, read back by the memory window's own code, page by page; their usage errors.
#include "SimCommand.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "support/PrivateDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace voklink::testing {
namespace {

// Holds one command run: its exit status and everything written to the output and error streams.
struct RomRun {
    int status = -1;
    std::string output;
    std::string errors;
};

RomRun RunRom(const std::vector<std::string>& args) {
    std::ostringstream output;
    std::ostringstream errors;
    RomRun run;
    // The command writes to the two string streams, not to the process's console.
    run.status = RunSimCommand(args, output, errors);
    run.output = output.str();
    run.errors = errors.str();
    return run;
}

// The start or the end of text, as long as the text expected there.
std::string Head(const std::string& text, const std::string& expected) {
    // substr clamps its length, so text shorter than the expected string is returned whole.
    return text.substr(0, expected.size());
}
std::string Tail(const std::string& text, const std::string& expected) {
    // This guards the subtraction: when the text is shorter, size minus expected would wrap
    // around, so the whole text is returned instead.
    return text.size() < expected.size() ? text : text.substr(text.size() - expected.size());
}

void ExpectStart(const std::string& text, const std::string& expected) {
    EXPECT_EQ(Head(text, expected), expected);
}

std::string Example(const std::string& name) {
    return std::string(VOKLINK_EXAMPLES_DIR) + "/" + name;
}

// A file in the temporary directory for one test, removed afterwards.
class TemporaryFile {
  public:
    // directory_ is declared before path_, so it is built first and its Path() is ready when path_
    // is initialised.
    TemporaryFile(const std::string& extension, const std::string& content)
        : path_(directory_.Path() / ("file" + extension)) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before any run reads it.
        std::ofstream(path_, std::ios::binary) << content;
    }
    std::string Path() const { return path_.string(); }

  private:
    PrivateDirectory directory_{"voklink-rom-test"};
    std::filesystem::path path_;
};

TEST(RomCommandsTest, DisassembleReadsTheCounterProgramBackAsInstructions) {
    const RomRun run = RunRom({"--disassemble", Example("counter.vok")});
    ASSERT_EQ(run.status, kSimSuccess) << run.errors;
    // Each line is address, " : ", the instruction bytes padded to a fixed column, the mnemonic
    // padded to ten characters, then the operands.
    EXPECT_EQ(run.output, "0000 : 40 65        clr       b05\n"
                          "0002 : 20 08 00 00  mov       w08,0000\n"
                          "0006 : 40 05        inc       b05\n"
                          "0008 : 50 05        debug     b05\n"
                          "000A : 20 28 00 64  add       w08,0064\n"
                          "000E : 00 65 0A     cmp       B05,0A\n"
                          "0011 : F0 06        jnz       0006\n"
                          "0013 : 70 08        debug     W08\n"
                          "0015 : 38           break     \n"
                          "0016 : B0 00        jmp       0000\n");
    EXPECT_EQ(run.errors, "");
}

TEST(RomCommandsTest, EveryPageAskedForIsPrintedOnce) {
    // With two pages asked for, the output has 20 lines, ten per page.
    const RomRun disassembly = RunRom({"--pages", "2", "--disassemble", Example("counter.vok")});
    ASSERT_EQ(disassembly.status, kSimSuccess) << disassembly.errors;
    EXPECT_EQ(std::count(disassembly.output.begin(), disassembly.output.end(), '\n'), 20);
    // The program ends at 0x0017. The second page reads the zero bytes past it as three-byte "mov
    // B00,00" instructions.
    EXPECT_NE(disassembly.output.find("0016 : B0 00        jmp       0000\n"
                                      "0018 : 00 00 00     mov       B00,00\n"),
              std::string::npos);

    // The dump's text runs on from page to page: printed whole, it is the window's text but
    // for the window's first line, the character column of no row.
    const RomRun dump = RunRom({"--dump-rom", "--pages", "2", Example("counter.vok")});
    ASSERT_EQ(dump.status, kSimSuccess) << dump.errors;
    // Printed output uses "\n" line ends, and the window's first line, a character column with no
    // row, is left out.
    ExpectStart(dump.output,
                "0000:  40 65 20 08 00 00 40 05  50 05 20 28 00 64 00 65   @e ...@.P. (.d.e\n"
                "0010:  0A F0 06 70 08 38 B0 00  00 00 00 00 00 00 00 00   ...p.8..........\n");
    EXPECT_NE(dump.output.find("\n0100:  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   "
                               "................\n0110:  00 "),
              std::string::npos)
        << "the open row goes on where the first page stopped";
    // The output ends with the one byte of row 0x0210 and a newline, just as the window's second
    // page does.
    EXPECT_EQ(Tail(dump.output, "\n0210:  00 \n"), "\n0210:  00 \n");
    // The line count matches the window's 34 CRLFs, 17 per page.
    EXPECT_EQ(std::count(dump.output.begin(), dump.output.end(), '\n'), 34);
}

TEST(RomCommandsTest, ARawImageIsDownloadedAsItIs) {
    // The literal is split after \x12 so that "ABC" is not read as more hex digits of that escape.
    // The explicit length 9 keeps the leading NUL byte.
    const TemporaryFile image(".bin", std::string("\x00\x05\x12"
                                                  "ABC\x7F\x1F\x80",
                                                  9));
    const RomRun dump = RunRom({"--dump-rom", image.Path()});
    ASSERT_EQ(dump.status, kSimSuccess) << dump.errors;
    ExpectStart(dump.output,
                "0000:  00 05 12 41 42 43 7F 1F  80 00 00 00 00 00 00 00   ...ABC\x7F.........\n");

    const RomRun disassembly = RunRom({"--disassemble", image.Path()});
    // 0x41 starts no instruction, so its line ends in "not interpretable" right after the byte.
    ExpectStart(disassembly.output, "0000 : 00 05 12     mov       B05,12\n"
                                    "0003 : 41not interpretable\n");

    // Exactly 2048 bytes are accepted, and the upper-case .BIN extension is also taken as a raw
    // image.
    const TemporaryFile full(".BIN", std::string(2048, '\x38'));
    const RomRun whole = RunRom({"--disassemble", full.Path()});
    ASSERT_EQ(whole.status, kSimSuccess) << whole.errors;
    ExpectStart(whole.output, "0000 : 38           break     \n");
}

TEST(RomCommandsTest, FilesAndArgumentsThatCannotBeUsed) {
    // 2049 bytes is one more than the image the previous test accepted.
    const TemporaryFile tooLong(".bin", std::string(2049, '\x38'));
    const TemporaryFile broken(".vok", "        bogus B1\r\nEND\r\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* errorStart;
    };
    // Each case gives the arguments, the expected status and the start of the error text. An empty
    // start matches any text.
    const Case cases[] = {
        {{"--disassemble", tooLong.Path()}, kSimUsageOrFileError, "voklink-sim: "},
        {{"--disassemble", "/nonexistent/x.vok"},
         kSimUsageOrFileError,
         "voklink-sim: cannot read /nonexistent/x.vok"},
        {{"--disassemble", broken.Path()}, kSimFailed, ""},
        {{"--disassemble"}, kSimUsageOrFileError, "voklink-sim: no file given\n"},
        {{"--dump-rom", "--disassemble", "a.vok"},
         kSimUsageOrFileError,
         "voklink-sim: --disassemble or --dump-rom, not both\n"},
        {{"--dump-rom", "--pages", "0", "a.vok"},
         kSimUsageOrFileError,
         "voklink-sim: '0' is not a number of pages (1 to 100000)\n"},
        {{"--dump-rom", "a.vok", "--pages"},
         kSimUsageOrFileError,
         "voklink-sim: option --pages needs a value\n"},
        {{"--dump-rom", "-n", "5", "a.vok"},
         kSimUsageOrFileError,
         "voklink-sim: unknown option '-n' with --dump-rom\n"},
        {{"--dump-rom", "a.vok", "b.vok"},
         kSimUsageOrFileError,
         "voklink-sim: only one file, please\n"},
    };
    for (const Case& c : cases) {
        const RomRun run = RunRom(c.args);
        // The last argument labels the failing case.
        EXPECT_EQ(run.status, c.status) << c.args.back();
        EXPECT_EQ(run.errors.substr(0, std::string(c.errorStart).size()), c.errorStart)
            << run.errors;
        // No failing case writes anything to the output stream.
        EXPECT_EQ(run.output, "") << c.args.back();
    }
    EXPECT_NE(RunRom({"--disassemble", tooLong.Path()}).errors.find("holds 2049 bytes"),
              std::string::npos);
    EXPECT_NE(RunRom({"--disassemble", broken.Path()}).errors.find(":1:9: error: "),
              std::string::npos)
        << "the assembler's message names the line";
}

TEST(RomCommandsTest, WithoutTheBoardNothingIsReadBack) {
    SimulatedBoard board;
    SimulatedBoardBackend backend(board);
    board.Unplug();
    std::ostringstream output;
    std::ostringstream errors;
    EXPECT_EQ(
        RunSimCommand({"--disassemble", Example("counter.vok")}, output, errors, board, backend),
        kSimFailed);
    EXPECT_EQ(output.str(), "");
    // The first line reports the missing board, and the second says it never reported ready.
    EXPECT_EQ(errors.str(), "voklink-sim: check target, check connection\n"
                            "voklink-sim: the board did not report ready\n");
}

TEST(RomCommandsTest, OtherArgumentsAreLeftToTheRunCommand) {
    // Neither --disassemble nor --dump-rom is given, so the arguments go to the run command, which
    // prints the program's counter output.
    const RomRun run = RunRom({"-n", "1000", Example("counter.vok")});
    EXPECT_EQ(run.status, kSimSuccess);
    EXPECT_EQ(Head(run.output, "counter: 01\n"), "counter: 01\n");

    // --help together with --disassemble prints the usage and still succeeds.
    const RomRun help = RunRom({"--disassemble", "--help"});
    EXPECT_EQ(help.status, kSimSuccess);
    EXPECT_NE(help.output.find("voklink-sim --disassemble|--dump-rom [--pages N] FILE\n"),
              std::string::npos)
        << help.output;
}

} // namespace
} // namespace voklink::testing
