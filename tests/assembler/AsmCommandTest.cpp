// voklink-asm from arguments to exit status, with real files in a temporary directory.
#include "AsmCommand.h"

#include "support/PrivateDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace voklink {
namespace {

namespace fs = std::filesystem;

// Each test gets its own PrivateDirectory, and each Run call starts with empty streams, so every
// expectation checks only the call just made.
class AsmCommand : public ::testing::Test {
  protected:
    testing::PrivateDirectory privateDirectory{"voklink-asm-test"};
    // Members are initialised in declaration order, so this line reads privateDirectory after it
    // has been constructed; declaring it above privateDirectory would call Path() on an
    // unconstructed object.
    fs::path directory = privateDirectory.Path();
    // These receive what RunAsmCommand writes as standard output and standard error.
    std::ostringstream output;
    std::ostringstream errors;

    // Writes in binary mode so "\r\n", lone "\r" and raw Windows-1252 bytes reach the file exactly
    // as given. The returned string is the exact source argument, and expected messages are built
    // from it.
    std::string Write(const std::string& name, const std::string& content) {
        const fs::path path = directory / name;
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before any Run reads it.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    static std::string Read(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Clears both captures first, then returns the command's exit status unchanged.
    int Run(const std::vector<std::string>& args) {
        output.str({});
        errors.str({});
        return RunAsmCommand(args, output, errors);
    }
};

// No options gives Intel HEX beside the source, named with ".hex". Check of the first record:
// 03+00+00+00+39+B0+00 sums to 0xEC, and 0x100-0xEC gives the checksum 0x14. The output is only
// expected under its final name, with no ".part" file left over.
TEST_F(AsmCommand, WritesIntelHexNextToTheSource) {
    const auto source = Write("prog.vok", "start: ret\r\njmp start\r\nEND\r\n");
    EXPECT_EQ(Run({source}), kAsmSuccess);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(Read(directory / "prog.hex"), ":0300000039B00014\n:00000001FF\n");
    EXPECT_FALSE(fs::exists(directory / "prog.hex.part"));
}

// LF, CRLF and bare CR, with or without a final break, must all give the same two bytes. With "-f
// hex" and no "-o", the dump goes to standard output, not to a file.
TEST_F(AsmCommand, AnyLineBreakReadsAlike) {
    for (const char* text : {"ret\nsc\nEND", "ret\r\nsc\r\nEND\r\n", "ret\rsc\rEND\r"}) {
        const auto source = Write("p.vok", text);
        EXPECT_EQ(Run({"-f", "hex", source}), kAsmSuccess) << errors.str();
        EXPECT_EQ(output.str(), "0000: 39 3C\n");
    }
}

// ORG 2 fills addresses 0 and 1 with zeros, so each format sees the image 00 00 41 0A. Files are
// named per format (.bin, .lst), "-o -" sends bin to standard output, and options may come in any
// order before the source. The ihex checksum is 0x100 minus 04+41+0A (0x4F), which is 0xB1.
TEST_F(AsmCommand, FormatsAndOutputs) {
    const auto source = Write("p.vok", "ORG 2\r\ndb 0x41, 0x0A\r\nEND\r\n");
    EXPECT_EQ(Run({"-f", "bin", source}), kAsmSuccess);
    EXPECT_EQ(Read(directory / "p.bin"), std::string("\0\0A\n", 4));

    EXPECT_EQ(Run({"--format=bin", "-o", "-", source}), kAsmSuccess);
    EXPECT_EQ(output.str(), std::string("\0\0A\n", 4));

    EXPECT_EQ(Run({"-f", "list", source}), kAsmSuccess);
    EXPECT_NE(Read(directory / "p.lst").find("   2  0002  41 0A       db 0x41, 0x0A\n"),
              std::string::npos);

    const auto elsewhere = (directory / "out.ihex").string();
    EXPECT_EQ(Run({"-o", elsewhere, "-f", "ihex", source}), kAsmSuccess);
    EXPECT_EQ(Read(elsewhere), ":040000000000410AB1\n:00000001FF\n");

    EXPECT_EQ(Run({"-f", "hex", "-o", (directory / "dump.txt").string(), source}), kAsmSuccess);
    EXPECT_EQ(Read(directory / "dump.txt"), "0000: 00 00 41 0A\n");
}

// The source bytes are Windows-1252 ä and €. The listing must show them re-encoded as UTF-8.
TEST_F(AsmCommand, ListingIsUtf8) {
    const auto source = Write("p.vok", "string \"\xE4\x80\"\r\nEND\r\n");
    EXPECT_EQ(Run({"-f", "list", "-o", "-", source}), kAsmSuccess);
    EXPECT_NE(output.str().find("string \"\xC3\xA4\xE2\x82\xAC\""), std::string::npos);
}

// Positions are 1-based: in "mov B1, 300" the value starts at column 9. A failed run leaves an
// earlier output untouched and creates no new one. The message upper-cases the command and shows
// it in UTF-8.
TEST_F(AsmCommand, MessagesNameFileLineAndColumnAndNothingIsWritten) {
    const auto source = Write("bad.vok", "ret\r\nmov B1, 300 ; \xE4\r\nEND\r\n");
    const auto hex = directory / "bad.hex";
    std::ofstream(hex) << "old";
    EXPECT_EQ(Run({source}), kAsmFailed);
    EXPECT_EQ(errors.str(), source + ":2:9: error: value out of range -> 300\n");
    EXPECT_EQ(Read(hex), "old") << "an earlier output stays";

    const auto upper = Write("u.vok", "f\xE4\xF6 B1\r\nEND\r\n");
    EXPECT_EQ(Run({upper}), kAsmFailed);
    EXPECT_EQ(errors.str(), upper + ":1:1: error: Unknown command -> F\xC3\x84\xC3\x96\n");
    EXPECT_FALSE(fs::exists(directory / "u.hex"));
}

// The address pass goes on after its message (a warning); the code pass fails on the line.
TEST_F(AsmCommand, SeveralMessagesEachWithItsLine) {
    // The same column 9 appears in the address-pass warning and the code-pass error. The final
    // syntax error points at column 1, the start of the line.
    const auto source = Write("m.vok", "mov W1, 70000\r\nEND\r\n");
    EXPECT_EQ(Run({source}), kAsmFailed);
    EXPECT_EQ(errors.str(), source + ":1:9: warning: Value is out of range :70000\n" + source +
                                ":1:9: error: Value is out of range :70000\n" + source +
                                ":1:1: error: syntax error parameter 2  : mov W1, 70000\n");
}

// Every failing line, each once, and status 1; nothing is written.
TEST_F(AsmCommand, KeepGoingReportsEveryError) {
    const auto source = Write("k.vok", "frob\r\n  mov B1, 300\r\nL: ret\r\njmp nowhere\r\nEND\r\n");
    EXPECT_EQ(Run({"--keep-going", source}), kAsmFailed);
    EXPECT_EQ(errors.str(), source + ":1:1: error: Unknown command -> FROB\n" + source +
                                ":2:11: error: value out of range -> 300\n" + source +
                                ":4:1: error: label does't exists : jmp nowhere\n");
    EXPECT_FALSE(fs::exists(directory / "k.hex"));

    // With --keep-going a valid source still succeeds silently. "jmp L" encodes as B0 00 because L
    // is at address 0.
    const auto good = Write("g.vok", "L: ret\r\njmp L\r\nEND\r\n");
    EXPECT_EQ(Run({"--keep-going", "-f", "hex", good}), kAsmSuccess);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(output.str(), "0000: 39 B0 00\n");
}

// One JSON array on standard error with the result's fields; the source's Windows-1252 text
// in UTF-8 and escaped as JSON wants it; the tool's own messages with line 0.
TEST_F(AsmCommand, DiagnosticsAsJson) {
    const auto source = Write("j.vok", "db \"\xE4\"\r\n mov W1, 70000\r\nEND\r\n");
    EXPECT_EQ(Run({"--diagnostics-format=json", "--keep-going", source}), kAsmFailed);
    EXPECT_EQ(errors.str(), "[{\"column\":4,\"endColumn\":7,\"line\":1,\"severity\":\"error\","
                            "\"text\":\"parameter syntax error : \\\"\xC3\xA4\\\"\"},"
                            "{\"column\":10,\"endColumn\":15,\"line\":2,\"severity\":\"warning\","
                            "\"text\":\"Value is out of range :70000\"},"
                            "{\"column\":10,\"endColumn\":15,\"line\":2,\"severity\":\"error\","
                            "\"text\":\"Value is out of range :70000\"},"
                            "{\"column\":2,\"endColumn\":15,\"line\":2,\"severity\":\"error\","
                            "\"text\":\"syntax error parameter 2  : mov W1, 70000\"}]\n");

    // The option also takes its value as a separate argument. The empty-source message has no
    // source position, so line, column and endColumn are all 0.
    const auto empty = Write("e.vok", "");
    EXPECT_EQ(Run({"--diagnostics-format", "json", empty}), kAsmFailed);
    EXPECT_EQ(errors.str(), "[{\"column\":0,\"endColumn\":0,\"line\":0,\"severity\":\"error\","
                            "\"text\":\"source is missing\"}]\n");

    // A successful run still prints an empty JSON array on standard error.
    const auto good = Write("g.vok", "ret\r\nEND\r\n");
    EXPECT_EQ(Run({"--diagnostics-format=json", "-o", "-", "-f", "hex", good}), kAsmSuccess);
    EXPECT_EQ(errors.str(), "[]\n");
    EXPECT_EQ(output.str(), "0000: 39\n");
}

TEST_F(AsmCommand, AbandonedAssemblyFails) {
    // The file has no final line break after END. Column 10 is where 40000 begins in "DEFINE X
    // 40000".
    const auto source = Write("a.vok", "ret\r\nDEFINE X 40000\r\nEND");
    EXPECT_EQ(Run({source}), kAsmFailed);
    EXPECT_EQ(errors.str(), source + ":2:10: error: constant above 32767 not allowed :40000\n");
}

// The assembler takes one code byte at 2048, past the board's ROM: the tool still writes the
// image and succeeds, but warns with the line that put code there.
TEST_F(AsmCommand, CodePastTheRomIsWarnedAboutWithItsLine) {
    // Only the end of the hex dump is compared: lastDumpLine must be the dump's final line.
    struct Case {
        const char* text;
        int warnedLine; // 0: no warning
        const char* lastDumpLine;
    };
    const Case cases[] = {
        {"ret\r\norg 2047\r\ndb 0x11, 0x22\r\nEND\r\n", 3, "0800: 22\n"},
        {"org 2046\r\n; a comment\r\nstring \"ab\"\r\nEND\r\n", 3, "0800: 62\n"},
        {"ret\r\norg 2048\r\ndb 0\r\nEND\r\n", 3, "0800: 00\n"},
        {"org 2046\r\njmp here\r\nhere:\r\nEND\r\n", 0,
         "07F0: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 B0 00\n"},
        {"ret\r\norg 0x800\r\nEND\r\n", 0,
         "07F0: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"},
        // An ORG past the ROM with no code after it is named too.
        {"ret\r\norg 0x900\r\nEND\r\n", 2,
         "08F0: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"},
        {"ret\r\norg 100\r\nlabel:\r\norg 32767\r\n\r\nEND\r\n", 4,
         "7FF0: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"},
    };
    // Every case must succeed: the ROM warning never changes the exit status. The warning text
    // always names 0800 and 07FF.
    for (const Case& c : cases) {
        const auto source = Write("past.vok", c.text);
        EXPECT_EQ(Run({"-f", "hex", source}), kAsmSuccess) << c.text;
        const std::string warning =
            c.warnedLine == 0 ? ""
                              : source + ":" + std::to_string(c.warnedLine) +
                                    ":1: warning: code at 0800 lies past the ROM's end (07FF): "
                                    "the board cannot store it\n";
        EXPECT_EQ(errors.str(), warning) << c.text;
        const std::string dump = output.str();
        const std::string last = c.lastDumpLine;
        // This guards the substr below from throwing if the dump is shorter than the expected
        // tail.
        ASSERT_GE(dump.size(), last.size()) << c.text;
        EXPECT_EQ(dump.substr(dump.size() - last.size()), last) << c.text;
    }
}

// Unlike other messages, this one has no line or column after the file name.
TEST_F(AsmCommand, EmptySourceIsMissing) {
    const auto source = Write("e.vok", "");
    EXPECT_EQ(Run({source}), kAsmFailed);
    EXPECT_EQ(errors.str(), source + ": error: source is missing\n") << "no line to name";
}

// Each case must give the usage/file status and a message starting with the tool's name. "--" ends
// option parsing, so a later "-f" counts as a second source. Naming the source as the output is
// refused, and so is an output directory that does not exist.
TEST_F(AsmCommand, FileAndUsageErrors) {
    const auto source = Write("ok.vok", "ret\r\nEND\r\n");
    struct Case {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{(directory / "none.vok").string()}, "cannot read"},
        {{directory.string()}, "is a directory"},
        {{}, "no source file given"},
        {{source, source}, "only one source file"},
        {{"-f", "elf", source}, "unknown format 'elf'"},
        {{"-f"}, "option -f needs a value"},
        {{"-x", source}, "unknown option '-x'"},
        {{source, "-o"}, "option -o needs a value"},
        {{"--output=", source}, "option -o needs a file name"},
        {{"--format=list", "--", source, "-f"}, "only one source file"},
        {{"-o", source, source}, "would overwrite the source"},
        {{"-o", (directory / "no" / "such" / "dir.hex").string(), source}, "cannot write"},
        {{"--diagnostics-format=xml", source}, "unknown diagnostics format 'xml'"},
        {{source, "--diagnostics-format"}, "option --diagnostics-format needs a value"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), kAsmUsageOrFileError) << c.said;
        EXPECT_NE(errors.str().find(c.said), std::string::npos) << errors.str();
        // rfind with position 0 can only match at the very start, so this is a prefix test.
        EXPECT_EQ(errors.str().rfind("voklink-asm: ", 0), 0u) << errors.str();
    }
}

// The broken stream is passed straight to RunAsmCommand instead of going through Run, so errors is
// cleared here by hand. The exit status is the file-error one, not success, in every format.
TEST_F(AsmCommand, StandardOutputThatCannotBeWrittenFails) {
    const auto source = Write("ok.vok", "ret\r\nEND\r\n");
    for (const char* format : {"hex", "bin", "ihex", "list"}) {
        std::ostream broken(nullptr); // every write fails, as on a full disk or a closed pipe
        errors.str({});
        EXPECT_EQ(RunAsmCommand({"-f", format, "-o", "-", source}, broken, errors),
                  kAsmUsageOrFileError)
            << format;
        EXPECT_EQ(errors.str(), "voklink-asm: cannot write standard output\n") << format;
    }
}

// The usage text goes to standard output with success status. After "--" a name starting with '-'
// is read as the source. The working directory is changed so the relative name resolves.
TEST_F(AsmCommand, HelpAndDoubleDash) {
    EXPECT_EQ(Run({"--help"}), kAsmSuccess);
    EXPECT_EQ(output.str(), AsmUsage());
    Write("-dash.vok", "ret\r\nEND\r\n");
    const fs::path before = fs::current_path();
    fs::current_path(directory);
    EXPECT_EQ(Run({"-f", "hex", "--", "-dash.vok"}), kAsmSuccess) << errors.str();
    // The calls above are EXPECT, not ASSERT, so a failure does not return early and this line
    // always puts the working directory back.
    fs::current_path(before);
    EXPECT_EQ(output.str(), "0000: 39\n");
}

// The output that is not a regular file must be written in place. Afterwards the directory may
// hold only the source and the device node.
TEST_F(AsmCommand, AnOutputThatIsNoRegularFileIsWrittenInPlace) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may make a device node";
    const auto source = Write("ok.vok", "ret\r\nEND\r\n");
    const fs::path device = directory / "null";
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    EXPECT_EQ(Run({"-o", device.string(), source}), kAsmSuccess) << errors.str();
    EXPECT_TRUE(fs::is_character_file(device)) << "still the device, not a file";
    EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 2)
        << "no temporary left beside it";
}

// Writing goes through the link to its target, and the link itself stays a link. A dangling link
// gets its target file created. The checksum 0xC6 is 0x100 minus 01+39.
TEST_F(AsmCommand, ALinkIsWrittenThroughAndStaysALink) {
    const auto source = Write("ok.vok", "ret\r\nEND\r\n");
    const auto real = Write("real.hex", "old");
    const fs::path link = directory / "link.hex";
    fs::create_symlink(real, link);
    EXPECT_EQ(Run({"-o", link.string(), source}), kAsmSuccess) << errors.str();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(real), ":0100000039C6\n:00000001FF\n");

    const fs::path dangling = directory / "dangling.hex";
    fs::create_symlink(directory / "made.hex", dangling);
    EXPECT_EQ(Run({"-o", dangling.string(), source}), kAsmSuccess) << errors.str();
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(Read(directory / "made.hex"), ":0100000039C6\n:00000001FF\n");
}

// A user's file named like the output plus ".part" keeps its content. A source whose name is the
// output plus ".part" is read and left unchanged.
TEST_F(AsmCommand, FilesNamedLikeTheTemporaryAreLeftAlone) {
    const auto source = Write("ok.vok", "ret\r\nEND\r\n");
    Write("out.hex.part", "mine");
    EXPECT_EQ(Run({"-o", (directory / "out.hex").string(), source}), kAsmSuccess);
    EXPECT_EQ(Read(directory / "out.hex.part"), "mine");
    EXPECT_EQ(Read(directory / "out.hex"), ":0100000039C6\n:00000001FF\n");

    const auto partSource = Write("X.part", "ret\r\nEND\r\n");
    EXPECT_EQ(Run({"-o", (directory / "X").string(), partSource}), kAsmSuccess) << errors.str();
    EXPECT_EQ(Read(partSource), "ret\r\nEND\r\n") << "the source is still there";
    EXPECT_EQ(Read(directory / "X"), ":0100000039C6\n:00000001FF\n");
}

// Replacing an existing output keeps its mode of owner read/write, group read.
TEST_F(AsmCommand, AReplacedFileKeepsItsPermissions) {
    const auto source = Write("ok.vok", "ret\r\nEND\r\n");
    const auto out = Write("out.hex", "old");
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Run({"-o", out, source}), kAsmSuccess);
    EXPECT_EQ(fs::status(out).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// FIFOs and /dev/zero are refused as not regular files. The size limit is 1048576 bytes:
// "ret\r\nEND\r\n;" is 11 bytes, so the 'x' padding makes limit.vok exactly the limit, and
// large.vok is one byte over.
TEST_F(AsmCommand, OnlyARegularSourceOfSensibleSizeIsRead) {
    const fs::path fifo = directory / "fifo.vok";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto large = Write("large.vok", "");
    fs::resize_file(large, 1024 * 1024 + 1);
    const auto limit = Write("limit.vok", "ret\r\nEND\r\n;" + std::string(1024 * 1024 - 11, 'x'));
    struct Case {
        std::string source;
        std::string said;
    } cases[] = {
        {"/dev/zero", "voklink-asm: cannot read /dev/zero: not a regular file\n"},
        {fifo.string(), "voklink-asm: cannot read " + fifo.string() + ": not a regular file\n"},
        {large, "voklink-asm: cannot read " + large +
                    ": too large (1048577 bytes; a source has at most 1048576)\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run({"-f", "hex", c.source}), kAsmUsageOrFileError) << c.source;
        EXPECT_EQ(errors.str(), c.said);
    }
    // The exit status is ignored here. Only the absence of a read failure is checked.
    Run({"-f", "hex", limit});
    EXPECT_EQ(errors.str().find("cannot read"), std::string::npos)
        << "a source of exactly the limit is read: " << errors.str();
}

// A leading UTF-8 byte-order mark gives the assembly-failure status, not the file-error one, and
// nothing is written to standard output.
TEST_F(AsmCommand, AUtf8ByteOrderMarkIsNamed) {
    const auto source = Write("bom.vok", "\xEF\xBB\xBFret\r\nEND\r\n");
    EXPECT_EQ(Run({"-f", "hex", source}), kAsmFailed);
    EXPECT_EQ(errors.str(), source +
                                ": error: the file is UTF-8 (it starts with a byte-order mark); "
                                "sources are Windows-1252: save it as Windows-1252 (ANSI) "
                                "without the mark\n");
    EXPECT_EQ(output.str(), "");
}

} // namespace
} // namespace voklink
