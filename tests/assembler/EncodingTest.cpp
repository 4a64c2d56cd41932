// The byte encodings of every instruction type and data directive, one source line and the
// bytes it must give side by side.
#include "AssemblerHarness.h"

#include <gtest/gtest.h>

namespace voklink::testing {
namespace {

// Checks the bytes that each instruction form and data directive emits, with one parameterised
// test per table of source line and expected hex bytes. ProgramAround places the line under test
// at 0x10, after fixed DEFINEs and before labels further on. The harness assembles that text, and
// LineBytes reads the bytes recorded for that source line from the code image. Each case must
// assemble with no message and must start at 0x10.
struct EncodingCase {
    const char* line;
    const char* bytes;
};

// Each line stands at 0x0010 under the label LOOP; T123 is at 0x0123 and T7FF at 0x07FF.
std::string ProgramAround(const std::string& line) {
    return CrLfText({"DEFINE LED PIN3", "DEFINE count B9", "DEFINE ptr W4", "DEFINE MAX 0x7F",
                     "ORG 0x10", "LOOP: " + line, "ORG 0x123", "T123: ret", "ORG 0x7FF",
                     "T7FF: ret", "END"});
}
// 1-based index into the result's LineBytes, matching the sixth string passed to CrLfText above.
constexpr int kLineUnderTest = 6;

void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.line;
}

class Encoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Encoding, GivesBytes) {
    AssemblerHarness harness;
    const auto outcome = harness.Assemble(ProgramAround(GetParam().line));
    // Stops the case and shows the first message when assembly fails, since LineBytes would then
    // not describe the line.
    ASSERT_TRUE(outcome.ok) << (outcome.messages.empty() ? "" : outcome.messages.front());
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_EQ(harness.LineBytes(kLineUnderTest), HexBytes(GetParam().bytes));
    // Pins the line's start address, so bytes that are right but placed elsewhere still fail the
    // case.
    EXPECT_EQ(harness.result->LineBytes[kLineUnderTest].address, 0x10);
}

// Spacing, case, tabs and commas vary across rows that must give the same bytes, for example "mov
// B1,B2" and "MOV b1 , b2".
const EncodingCase kRegisterPairs[] = {
    {"mov B1, B2", "10 00 22"},    {"mov B9, B31", "10 01 3F"},    {"mov W1, W2", "10 40 22"},
    {"mov B1,B2", "10 00 22"},     {"MOV b1 , b2", "10 00 22"},    {"add W31, W0", "10 47 E0"},
    {"xor count, B0", "10 19 20"}, {"readram B1, B2", "10 1C 22"}, {"writeram B8, B7", "10 21 07"},
    {"mul W1, W2", "10 5C 22"},    {"div ptr, W1", "10 60 81"},    {"readrom W1, W2", "10 64 22"},
    {"netget W3, W4", "10 70 64"}, {"charg W0, W31", "10 74 1F"},  {"sound 3, W4", "10 80 64"},
    {"edge LED, ptr", "10 BC 64"}, {"sout 31, W1", "10 A7 E1"},    {"mov\tB1\tB2", "10 00 22"},
};
INSTANTIATE_TEST_SUITE_P(RegisterPair, Encoding, ::testing::ValuesIn(kRegisterPairs));

const EncodingCase kValues[] = {
    {"add B1, 5", "00 21 05"},
    {"mov B0, 255", "00 00 FF"},
    {"cmp count, MAX", "00 69 7F"},
    {"enable 3", "00 E0 03"},
    {"netadr 3", "00 E1 03"},
    {"enable 300", "00 E0 2C"},
    {"enable MAX", "00 E0 7F"},
    {"mov W3, 0x123", "20 03 01 23"},
    {"or W31, 65535", "20 BF FF FF"},
    {"mul W1, 10", "20 E1 00 0A"},
    {"div W2, 1000", "30 02 03 E8"},
    {"la W1, LOOP", "20 01 00 10"},
    {"la W2, T7FF", "20 02 07 FF"},
    {"setup 500", "30 20 01 F4"},
    {"pause H10", "30 60 00 10"},
    {"state W1, 7", "30 41 00 07"},
    {"config ptr, 0B101", "30 84 00 05"},
};
INSTANTIATE_TEST_SUITE_P(Values, Encoding, ::testing::ValuesIn(kValues));

const EncodingCase kOneRegister[] = {
    {"inc B5", "40 05"},     {"inc W5", "60 05"},    {"dec B5", "40 25"},
    {"pop W31", "60 FF"},    {"debug W1", "70 01"},  {"debug B1", "50 01"},
    {"random B2", "50 22"},  {"rcfreq B3", "50 83"}, {"jmpi W3", "70 23"},
    {"rcrece W0", "70 80"},  {"dirs W1", "80 01"},   {"peek W1", "80 21"},
    {"rxinit W2", "80 A2"},  {"adc2 W0", "90 C0"},   {"usbsend W7", "90 07"},
    {"high 5", "A0 05"},     {"pin 3", "A0 A3"},     {"toggle LED", "A0 43"},
    {"mbspy 0x1F", "A0 7F"},
};
INSTANTIATE_TEST_SUITE_P(OneRegister, Encoding, ::testing::ValuesIn(kOneRegister));

const EncodingCase kJumps[] = {
    {"jmp T123", "B1 23"},          {"goto T123", "B1 23"},        {"call T7FF", "C7 FF"},
    {"echo LOOP", "D0 10"},         {"jz T123", "E1 23"},          {"jnz LOOP", "F0 10"},
    {"jc LOOP", "08 10"},           {"jnc T7FF", "1F FF"},         {"decjnz B1, LOOP", "49 FE"},
    {"decjnz B9, LOOP", "59 FE"},   {"decjnz B31, LOOP", "7F FE"}, {"decjz B0, LOOP", "C8 FE"},
    {"decjz count, LOOP", "D9 FE"},
};
INSTANTIATE_TEST_SUITE_P(Jumps, Encoding, ::testing::ValuesIn(kJumps));

const EncodingCase kOneByte[] = {
    {"ret", "39"}, {"break", "38"}, {"disable", "3A"}, {"reti", "3B"}, {"SC", "3C"},
    {"sc", "3C"},  {"cc", "3D"},    {"sz", "3E"},      {"CZ", "3F"},
};
INSTANTIATE_TEST_SUITE_P(OneByte, Encoding, ::testing::ValuesIn(kOneByte));

// string emits a count byte and then the characters: "AB" gives 02 41 42. A ';' inside the
// delimiters cuts the text as a comment, which leaves only "A". Any character can delimit, as xABx
// shows.
const EncodingCase kData[] = {
    {"string \"AB\"", "02 41 42"},
    {"string 'Hi there'", "08 48 69 20 74 68 65 72 65"},
    {"string \"AB;C\"", "01 41"},
    {"string xABx", "02 41 42"},
    {"db 1, 255", "01 FF"},
    {"db 0x10,H20,0B11", "10 20 03"},
    {"db 1\t2", "01 02"},
    {"da LOOP", "00 10"},
    {"da T123, T7FF", "01 23 07 FF"},
    {"dw 0x123", "01 23"},
    {"dw 65535, 0", "FF FF 00 00"},
};
INSTANTIATE_TEST_SUITE_P(Data, Encoding, ::testing::ValuesIn(kData));

} // namespace
} // namespace voklink::testing
