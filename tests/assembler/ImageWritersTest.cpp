// The output formats: Intel HEX, hex dump, the image's extent and the listing.
#include "assembler/ImageWriters.h"
#include "AssemblerHarness.h"

#include <gtest/gtest.h>

#include <numeric>

namespace voklink::testing {
namespace {

// Checks the forms an assembly is written out in: Intel HEX records, the hex dump, the image cut
// from address 0 to the location counter, and the listing with its symbol tables. The format tests
// feed byte vectors from Counting straight to the writers. The image and listing tests instead
// assemble a source with the harness and pass its result. Counting returns count bytes 0, 1, 2 and
// onwards, which wrap past 255 as uint8_t.
std::vector<std::uint8_t> Counting(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), 0);
    return bytes;
}

TEST(IntelHex, RecordsOfSixteenBytesThenTheEndRecord) {
    EXPECT_EQ(IntelHexText({}), ":00000001FF\n");
    // In every record the bytes from the count through the checksum sum to zero mod 256:
    // 01+00+00+00+39+C6 is 0x100.
    EXPECT_EQ(IntelHexText({0x39}), ":0100000039C6\n:00000001FF\n");
    EXPECT_EQ(IntelHexText(Counting(17)), ":10000000000102030405060708090A0B0C0D0E0F78\n"
                                          ":0100100010DF\n"
                                          ":00000001FF\n");
}

TEST(IntelHex, EveryRecordSumsToZero) {
    // 2048 bytes make 128 full records of 16 plus the end record, 129 in all, and the last data
    // record starts at 0x07F0.
    const std::string text = IntelHexText(Counting(2048));
    std::size_t start = 0;
    int records = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        // Drops the leading ':' and stops before the line feed, which leaves only hex pairs to add
        // up.
        const std::string record = text.substr(start + 1, end - start - 1);
        unsigned sum = 0;
        for (std::size_t i = 0; i < record.size(); i += 2)
            sum += std::stoul(record.substr(i, 2), nullptr, 16);
        EXPECT_EQ(sum & 0xFF, 0u) << record;
        ++records;
        start = end + 1;
    }
    EXPECT_EQ(records, 129);
    EXPECT_NE(text.find(":1007F000"), std::string::npos) << "the last data record's address";
}

TEST(HexDump, SixteenBytesALineUppercaseSingleSpaces) {
    auto bytes = Counting(17);
    // A byte above 9 checks for uppercase digits, and the seventeenth byte starts a second line at
    // 0010.
    bytes[10] = 0xAB;
    EXPECT_EQ(HexDumpText(bytes), "0000: 00 01 02 03 04 05 06 07 08 09 AB 0B 0C 0D 0E 0F\n"
                                  "0010: 10\n");
    EXPECT_EQ(HexDumpText({}), "");
}

TEST(AssembledImage, FromZeroToTheLocationCounter) {
    AssemblerHarness harness;
    ASSERT_TRUE(harness.Assemble(CrLfText({"ret", "ORG 4", "db 7", "END"})).ok);
    // ret sits at 0, ORG 4 leaves cells 1 to 3 as zero, and db 7 ends the image at 5 bytes.
    EXPECT_EQ(AssembledImage(*harness.result), (std::vector<std::uint8_t>{0x39, 0, 0, 0, 7}));

    // An ORG after the last byte may reach past the image's cells: those read as zero.
    ASSERT_TRUE(harness.Assemble(CrLfText({"ret", "ORG 3000", "END"})).ok);
    const auto image = AssembledImage(*harness.result);
    ASSERT_EQ(image.size(), 3000u);
    EXPECT_EQ(image[0], 0x39);
    // Only the ret byte is non-zero, so the other 2999 bytes are the zero-filled gap.
    EXPECT_EQ(std::count(image.begin(), image.end(), 0), 2999);
}

TEST(Listing, LinesAddressesBytesAndSymbols) {
    AssemblerHarness harness;
    ASSERT_TRUE(harness
                    .Assemble(CrLfText({"DEFINE LED PIN3", "DEFINE n B4", "DEFINE p W2",
                                        "DEFINE MAX 0x7F", "top: high LED", "\tstring \"Voklink!\"",
                                        "next:", "END", "ignored"}))
                    .ok);
    const std::string listing = ListingText(*harness.result);
    // A line's bytes are listed four to a row, and later rows show only their address. The 9
    // string bytes from 0x0002 end at 0x000A, so next: is at 0x000B. Lines after END are listed
    // without an address.
    const std::string expected = "   1                    DEFINE LED PIN3\n"
                                 "   2                    DEFINE n B4\n"
                                 "   3                    DEFINE p W2\n"
                                 "   4                    DEFINE MAX 0x7F\n"
                                 "   5  0000  A0 03       top: high LED\n"
                                 "   6  0002  08 56 6F 6B \tstring \"Voklink!\"\n"
                                 "      0006  6C 69 6E 6B\n"
                                 "      000A  21\n"
                                 "   7  000B              next:\n"
                                 "   8                    END\n"
                                 "   9                    ignored\n"
                                 "\n"
                                 "Registers\n"
                                 "  B4   n\n"
                                 "  W2   p\n"
                                 "Pins\n"
                                 "  3    LED\n"
                                 "Constants\n"
                                 "  MAX              007F  127\n"
                                 "Labels\n"
                                 "  top              0000\n"
                                 "  next             000B\n";
    EXPECT_EQ(listing, expected);
}

} // namespace
} // namespace voklink::testing
