// voklink-asm from arguments to exit status, with real files in a temporary directory.
#include "AsmCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace voklink {
namespace {

namespace fs = std::filesystem;

class AsmCommand : public ::testing::Test {
  protected:
    fs::path directory;
    std::ostringstream output;
    std::ostringstream errors;

    void SetUp() override {
        directory = fs::temp_directory_path() /
                    ("voklink-asm-test-" +
                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }

    std::string Write(const std::string& name, const std::string& content) {
        const fs::path path = directory / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    static std::string Read(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    int Run(std::vector<std::string> args) {
        output.str({});
        errors.str({});
        return RunAsmCommand(args, output, errors);
    }
};

TEST_F(AsmCommand, WritesIntelHexNextToTheSource) {
    const auto source = Write("prog.vok", "start: ret\r\njmp start\r\nEND\r\n");
    EXPECT_EQ(Run({source}), kAsmSuccess);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(Read(directory / "prog.hex"), ":0300000039B00014\n:00000001FF\n");
    EXPECT_FALSE(fs::exists(directory / "prog.hex.part"));
}

TEST_F(AsmCommand, AnyLineBreakReadsAlike) {
    for (const char* text : {"ret\nsc\nEND", "ret\r\nsc\r\nEND\r\n", "ret\rsc\rEND\r"}) {
        const auto source = Write("p.vok", text);
        EXPECT_EQ(Run({"-f", "hex", source}), kAsmSuccess) << errors.str();
        EXPECT_EQ(output.str(), "0000: 39 3C\n");
    }
}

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

TEST_F(AsmCommand, ListingIsUtf8) {
    const auto source = Write("p.vok", "string \"\xE4\x80\"\r\nEND\r\n");
    EXPECT_EQ(Run({"-f", "list", "-o", "-", source}), kAsmSuccess);
    EXPECT_NE(output.str().find("string \"\xC3\xA4\xE2\x82\xAC\""), std::string::npos);
}

TEST_F(AsmCommand, MessagesNameFileAndLineAndNothingIsWritten) {
    const auto source = Write("bad.vok", "ret\r\nmov B1, 300 ; \xE4\r\nEND\r\n");
    const auto hex = directory / "bad.hex";
    std::ofstream(hex) << "old";
    EXPECT_EQ(Run({source}), kAsmFailed);
    EXPECT_EQ(errors.str(), source + ":2: value out of range -> 300\n");
    EXPECT_EQ(Read(hex), "old") << "an earlier output stays";

    const auto upper = Write("u.vok", "f\xE4\xF6 B1\r\nEND\r\n");
    EXPECT_EQ(Run({upper}), kAsmFailed);
    EXPECT_EQ(errors.str(), upper + ":1: Unknown command -> F\xC3\x84\xC3\x96\n");
    EXPECT_FALSE(fs::exists(directory / "u.hex"));
}

TEST_F(AsmCommand, SeveralMessagesEachWithItsLine) {
    const auto source = Write("m.vok", "mov W1, 70000\r\nEND\r\n");
    EXPECT_EQ(Run({source}), kAsmFailed);
    EXPECT_EQ(errors.str(), source + ":1: Value is out of range :70000\n" + source +
                                ":1: Value is out of range :70000\n" + source +
                                ":1: syntax error parameter 2  : mov W1, 70000\n");
}

TEST_F(AsmCommand, AbandonedAssemblyFails) {
    const auto source = Write("a.vok", "ret\r\nDEFINE X 40000\r\nEND");
    EXPECT_EQ(Run({source}), kAsmFailed);
    EXPECT_EQ(errors.str(), source + ":2: constant above 32767 not allowed :40000\n");
}

// The assembler takes one code byte at 2048, past the board's ROM: the tool still writes the
// image and succeeds, but warns with the line that put code there.
TEST_F(AsmCommand, CodePastTheRomIsWarnedAboutWithItsLine) {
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
        {"ret\r\norg 0x900\r\nEND\r\n", 0,
         "08F0: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"},
    };
    for (const Case& c : cases) {
        const auto source = Write("past.vok", c.text);
        EXPECT_EQ(Run({"-f", "hex", source}), kAsmSuccess) << c.text;
        const std::string warning =
            c.warnedLine == 0 ? ""
                              : source + ":" + std::to_string(c.warnedLine) +
                                    ": warning: code at 0800 lies past the ROM's end (07FF): "
                                    "the board cannot store it\n";
        EXPECT_EQ(errors.str(), warning) << c.text;
        const std::string dump = output.str();
        const std::string last = c.lastDumpLine;
        ASSERT_GE(dump.size(), last.size()) << c.text;
        EXPECT_EQ(dump.substr(dump.size() - last.size()), last) << c.text;
    }
}

TEST_F(AsmCommand, EmptySourceIsMissing) {
    const auto source = Write("e.vok", "");
    EXPECT_EQ(Run({source}), kAsmFailed);
    EXPECT_EQ(errors.str(), source + ": source is missing\n") << "no line to name";
}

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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), kAsmUsageOrFileError) << c.said;
        EXPECT_NE(errors.str().find(c.said), std::string::npos) << errors.str();
        EXPECT_EQ(errors.str().rfind("voklink-asm: ", 0), 0u) << errors.str();
    }
}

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

TEST_F(AsmCommand, HelpAndDoubleDash) {
    EXPECT_EQ(Run({"--help"}), kAsmSuccess);
    EXPECT_EQ(output.str(), AsmUsage());
    Write("-dash.vok", "ret\r\nEND\r\n");
    const fs::path before = fs::current_path();
    fs::current_path(directory);
    EXPECT_EQ(Run({"-f", "hex", "--", "-dash.vok"}), kAsmSuccess) << errors.str();
    fs::current_path(before);
    EXPECT_EQ(output.str(), "0000: 39\n");
}

} // namespace
} // namespace voklink
