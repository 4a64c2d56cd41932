// The command-line tools given hostile input: a closed pipe, the longest file names, an output
// nobody may write, and source bytes that a terminal would obey.
#include "AsmCommand.h"
#include "MessageText.h"

#include "support/PrivateDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace voklink {
namespace {

namespace fs = std::filesystem;

// Reads until read returns 0, which happens only once every write end of the pipe is closed, or
// until read fails; what was read so far is returned either way.
std::string ReadAll(int descriptor) {
    std::string text;
    char buffer[4096];
    for (ssize_t count; (count = ::read(descriptor, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(count));
    return text;
}

// The outcome of one spawned run. status stays -1 when the program could not be started, so a
// failed spawn never equals an expected exit status.
struct Finished {
    int status = -1; // exit status, or 128 + signal as a shell reports it
    std::string errors;
};

// Runs the program with standard output on a pipe whose reading end is closed before the
// program starts, so that its first write meets a closed pipe, as `| head -1` does once head
// has gone.
Finished RunIntoClosedPipe(const std::vector<std::string>& command) {
    int output[2];
    int errors[2];
    EXPECT_EQ(::pipe(output), 0);
    EXPECT_EQ(::pipe(errors), 0);
    ::close(output[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, errors[0]);
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn does not search PATH, so command[0] must be a path to the program. The child
    // inherits this process's environment through environ.
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    ::close(errors[1]);
    // finished keeps status -1 and empty errors on a failed spawn.
    Finished finished;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << command[0];
        ::close(errors[0]);
        return finished;
    }
    // Standard error is drained before waitpid, so a child that writes more than the pipe holds
    // cannot block forever. This read only reaches end of file because the parent's copy of
    // errors[1] was closed above.
    finished.errors = ReadAll(errors[0]);
    ::close(errors[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A tool killed by the signal for a closed pipe reports 128 plus that signal's number (141 on
    // Linux), not 2. That is how the test tells a reported write error from a death by signal.
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return finished;
}

// Each test works in its own private directory. Run calls RunAsmCommand in-process and empties
// both streams first, so after each Run they hold only that call's output.
class HostileInput : public ::testing::Test {
  protected:
    testing::PrivateDirectory privateDirectory{"voklink-hostile-test"};
    // This is initialised from privateDirectory, so it must stay declared after it; members are
    // built in declaration order.
    fs::path directory = privateDirectory.Path();
    std::ostringstream output;
    std::ostringstream errors;

    std::string Write(const std::string& name, const std::string& content) {
        const fs::path path = directory / name;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete when Write returns.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    static std::string Read(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    int Run(const std::vector<std::string>& args) {
        output.str({});
        errors.str({});
        return RunAsmCommand(args, output, errors);
    }
};

TEST_F(HostileInput, AClosedPipeIsReportedWithStatus2) {
    const std::string counter = std::string(VOKLINK_EXAMPLES_DIR) + "/counter.vok";
    const std::vector<std::vector<std::string>> commands = {
        {VOKLINK_SIM_PROGRAM, counter},
        {VOKLINK_SIM_PROGRAM, "--disassemble", counter},
        {VOKLINK_ASM_PROGRAM, "-f", "hex", counter},
        {VOKLINK_ASM_PROGRAM, "-f", "list", "-o", "-", counter},
    };
    for (const auto& command : commands) {
        const Finished finished = RunIntoClosedPipe(command);
        // command[1] tells the four runs apart in a failure message.
        EXPECT_EQ(finished.status, 2) << command[1];
        const std::string program = fs::path(command[0]).filename().string();
        EXPECT_NE(finished.errors.find(program + ": cannot write standard output\n"),
                  std::string::npos)
            << finished.errors;
    }
}

// A name of up to 255 bytes is a valid name, however long the temporary's would be.
TEST_F(HostileInput, OutputNamesUpToTheLongestValidNameAreWritten) {
    // The source uses CRLF line ends; in "bin" format it assembles to the single byte checked
    // below.
    const auto source = Write("p.vok", "ret\r\nEND\r\n");
    for (const std::size_t length : {248u, 250u, 255u}) {
        const fs::path target = directory / std::string(length, 'o');
        EXPECT_EQ(Run({"-f", "bin", "-o", target.string(), source}), kAsmSuccess) << errors.str();
        EXPECT_EQ(Read(target), "\x39") << length;
        fs::remove(target);
    }
    // One byte beyond the 255 that a name may have, and without -f, so the default format is used.
    EXPECT_EQ(Run({"-o", (directory / std::string(256, 'o')).string(), source}),
              kAsmUsageOrFileError);
    EXPECT_NE(errors.str().find(": File name too long\n"), std::string::npos) << errors.str();
    // The one entry left is p.vok: the failed run leaves no temporary or partial output behind,
    // and the loop removed every target it wrote.
    EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1);
}

TEST_F(HostileInput, AReadOnlyOutputIsRefusedAndKept) {
    const auto source = Write("p.vok", "ret\r\nEND\r\n");
    const auto target = Write("p.hex", "old\n");
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Run({"-o", target, source}), kAsmUsageOrFileError);
    EXPECT_EQ(errors.str(), "voklink-asm: cannot write " + target + ": Permission denied\n");
    EXPECT_EQ(Read(target), "old\n");
    EXPECT_EQ(Run({source}), kAsmUsageOrFileError); // the default output is asked alike
    EXPECT_EQ(Read(target), "old\n");

    // With owner write permission added back, the same command now succeeds.
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(Run({"-o", target, source}), kAsmSuccess) << errors.str();
    // Intel HEX output: a data record of one byte 39 at address 0. Its checksum C6 is 0x100 minus
    // (01+00+00+00+39 = 0x3A). The end-of-file record follows it.
    EXPECT_EQ(Read(target), ":0100000039C6\n:00000001FF\n");
}

// Fields are cut by characters, not bytes, and never inside a UTF-8 sequence. ":" plus forty 7s is
// 41 characters, so its first 40 are kept before "...". Forty 7s alone fit and stay whole. 39 "a"
// plus "ää" is 41 characters, so one "ä" is kept.
TEST(MessageText, ControlsAreEscapedAndLongFieldsShortened) {
    const std::string forty(40, '7');
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain text: B1, B2", "plain text: B1, B2"},
        {std::string("nul \0 and escape \x1B[2J", 21), "nul \\x00 and escape \\x1B[2J"},
        {"tab\tbell\a del\x7F", "tab\\x09bell\\x07 del\\x7F"},
        {"c1 \xC2\x9B and \xC2\x81", "c1 \\x9B and \\x81"},
        {"back\\slash", "back\\\\slash"},
        {"umlaut \xC3\xA4 and euro \xE2\x82\xAC stay",
         "umlaut \xC3\xA4 and euro \xE2\x82\xAC stay"},
        {"value :" + forty, "value :" + forty.substr(0, 39) + "..."},
        {forty, forty},
        {forty + "1 next", forty + "... next"},
        {std::string(40, 'a') + "\xC3\xA4\xC3\xA4", std::string(40, 'a') + "..."},
        {std::string(39, 'a') + "\xC3\xA4\xC3\xA4", std::string(39, 'a') + "\xC3\xA4..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageText(c.text), c.shown) << c.text;
}

// What the source holds reaches the terminal only escaped, and a huge number only in part.
TEST_F(HostileInput, SourceBytesInMessagesCannotDriveTheTerminal) {
    // ESC[2J and BEL sit where an operand belongs, so they reach the error message.
    const auto escape = Write("esc.vok", std::string("mov B1, \x1B[2J\a\r\nEND\r\n"));
    EXPECT_EQ(Run({"-o", "-", escape}), 1);
    EXPECT_EQ(errors.str().find('\x1B'), std::string::npos) << errors.str();
    EXPECT_NE(errors.str().find("\\x1B[2J\\x07"), std::string::npos) << errors.str();

    const auto huge = Write("huge.vok", "db " + std::string(500000, '9') + "\r\nEND\r\n");
    EXPECT_EQ(Run({"-o", "-", huge}), 1);
    // Only the first 300 bytes are shown on failure, so a message that was not shortened cannot
    // flood the log.
    EXPECT_LT(errors.str().size(), 200u) << errors.str().substr(0, 300);
    EXPECT_NE(errors.str().find("9999999999...\n"), std::string::npos) << errors.str();
}

} // namespace
} // namespace voklink
