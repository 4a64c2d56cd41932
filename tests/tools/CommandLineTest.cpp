// The tools' command lines: --version, and what one tool writes the other reads back.
#include "app/CommandLine.h"
#include "AsmCommand.h"
#include "SimCommand.h"

#include "support/PrivateDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace voklink {
namespace {

namespace fs = std::filesystem;

TEST(ToolVersion, EachProgramNamesItselfAndTheProjectVersion) {
    std::ostringstream output;
    std::ostringstream errors;
    EXPECT_EQ(RunAsmCommand({"--version"}, output, errors), 0);
    EXPECT_EQ(output.str(), "voklink-asm 0.1\n");

    output.str({});
    EXPECT_EQ(RunSimCommand({"--version"}, output, errors), 0);
    EXPECT_EQ(output.str(), "voklink-sim 0.1\n");
    EXPECT_EQ(errors.str(), "");

    EXPECT_TRUE(ParseCommandLine({"--version"}).version);
    EXPECT_TRUE(ParseCommandLine({"--simulator", "--version"}).error.empty());
    EXPECT_FALSE(ParseCommandLine({"--", "--version"}).version); // a file of that name
}

class ImageRoundTrip : public ::testing::Test {
  protected:
    testing::PrivateDirectory privateDirectory{"voklink-tools-test"};
    fs::path directory = privateDirectory.Path();
    std::ostringstream output;
    std::ostringstream errors;

    std::string Write(const std::string& name, const std::string& content) {
        const fs::path path = directory / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
};

// An ORG far past the ROM leaves nothing the board could store past 0x7FF: the raw image
// stops at the ROM's end, and voklink-sim reads that image back.
TEST_F(ImageRoundTrip, ARawImageNeverHoldsMoreThanTheRom) {
    struct Case {
        const char* text;
        std::uintmax_t size;
        const char* warning; // after "FILE:"; "" for none
    };
    const Case cases[] = {
        {"ret\r\nORG 32767\r\nEND\r\n", 2048,
         "2:1: warning: code at 0800 lies past the ROM's end (07FF): the board cannot store it\n"},
        {"ret\r\nORG 2047\r\nret\r\nsc\r\nEND\r\n", 2048,
         "4:1: warning: code at 0800 lies past the ROM's end (07FF): the board cannot store it\n"},
        {"ret\r\nORG 2048\r\nEND\r\n", 2048, ""},
        {"ret\r\nORG 10\r\nEND\r\n", 10, ""},
    };
    for (const Case& c : cases) {
        const std::string source = Write("big.vok", c.text);
        const std::string image = (directory / "big.bin").string();
        errors.str({});
        ASSERT_EQ(RunAsmCommand({"-f", "bin", source}, output, errors), 0) << c.text;
        EXPECT_EQ(errors.str(), *c.warning ? source + ":" + c.warning : "") << c.text;
        EXPECT_EQ(fs::file_size(image), c.size) << c.text;

        std::ostringstream listing;
        std::ostringstream simErrors;
        EXPECT_EQ(RunSimCommand({"--disassemble", image}, listing, simErrors), 0) << c.text;
        EXPECT_EQ(listing.str().substr(0, 20), "0000 : 39           ") << simErrors.str();
    }
}

} // namespace
} // namespace voklink
