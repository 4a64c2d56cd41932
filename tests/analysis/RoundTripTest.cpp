// The round trip: a program with every instruction assembled, downloaded through the
// debugger, read back by the disassembler page by page, every mnemonic found again.
#include "AnalysisFixture.h"

#include <cstdio>

namespace voklink::testing {
namespace {

// Pairs one source line with the mnemonic the disassembler should show for it.
struct Instruction {
    const char* source;
    const char* readBack; // the mnemonic the disassembler shows
};

// Every instruction of the table in each of its operand forms. Where two entries share an
// opcode the first in table order is read back: goto as jmp, la as mov, jc as and.
const Instruction kProgram[] = {
    {"start: mov B1, B2", "mov"},
    {"mov B3, 0x12", "mov"},
    {"mov W1, W2", "mov"},
    {"mov W3, 0x1234", "mov"},
    {"add B1, B2", "add"},
    {"add B3, 7", "add"},
    {"add W1, W2", "add"},
    {"add W3, 700", "add"},
    {"sub B1, B2", "sub"},
    {"sub B3, 7", "sub"},
    {"sub W1, W2", "sub"},
    {"sub W3, 700", "sub"},
    {"cmp B1, B2", "cmp"},
    {"cmp B3, 7", "cmp"},
    {"cmp W1, W2", "cmp"},
    {"cmp W3, 700", "cmp"},
    {"and B1, B2", "and"},
    {"and B3, 7", "and"},
    {"and W1, W2", "and"},
    {"and W3, 700", "and"},
    {"or B1, B2", "or"},
    {"or B3, 7", "or"},
    {"or W1, W2", "or"},
    {"or W3, 700", "or"},
    {"xor B1, B2", "xor"},
    {"xor B3, 7", "xor"},
    {"xor W1, W2", "xor"},
    {"xor W3, 700", "xor"},
    // Constant only, and byte register pairs.
    {"enable 3", "enable"},
    {"netadr 5", "netadr"},
    {"readram B4, B5", "readram"},
    {"writeram B6, B7", "writeram"},
    // Word registers with a word register, a constant or a label.
    {"mul W4, W5", "mul"},
    {"mul W4, 300", "mul"},
    {"div W6, W7", "div"},
    {"div W6, 3", "div"},
    {"la W8, far", "mov"},
    {"readrom W1, W2", "readrom"},
    {"writerom W3, W4", "writerom"},
    {"netput W5, W6", "netput"},
    {"netget W7, W8", "netget"},
    {"charg W9, W10", "charg"},
    // Pin and word register.
    {"sound 3, W4", "sound"},
    {"burst 9, W1", "burst"},
    {"count 17, W2", "count"},
    {"pulsin 31, W3", "pulsin"},
    {"pwm 1, W5", "pwm"},
    {"pulsout 2, W6", "pulsout"},
    {"dumpch 4, W7", "dumpch"},
    {"mlread 5, W8", "mlread"},
    {"mlwrite 6, W9", "mlwrite"},
    {"rcsend 7, W10", "rcsend"},
    {"serstr 8, W11", "serstr"},
    {"serhex 10, W12", "serhex"},
    {"serdec 11, W13", "serdec"},
    {"serout 12, W14", "serout"},
    {"edge 13, W15", "edge"},
    {"sout 14, W16", "sout"},
    // A constant of 16 bits, alone or with a word register.
    {"setup 0x1234", "setup"},
    {"pause 100", "pause"},
    {"state W1, 0x55AA", "state"},
    {"config W2, 9", "config"},
    // One register, byte or word.
    {"inc B1", "inc"},
    {"inc W1", "inc"},
    {"dec B2", "dec"},
    {"dec W2", "dec"},
    {"inv B3", "inv"},
    {"inv W3", "inv"},
    {"clr B4", "clr"},
    {"clr W4", "clr"},
    {"rr B5", "rr"},
    {"rr W5", "rr"},
    {"rl B6", "rl"},
    {"rl W6", "rl"},
    {"push B7", "push"},
    {"push W7", "push"},
    {"pop B8", "pop"},
    {"pop W8", "pop"},
    {"debug B9", "debug"},
    {"debug W9", "debug"},
    {"random B10", "random"},
    {"rxstate B11", "rxstate"},
    {"pwmpresc B12", "pwmpresc"},
    {"rcfreq B13", "rcfreq"},
    {"jmpi W1", "jmpi"},
    {"delay W2", "delay"},
    {"txbaud W3", "txbaud"},
    {"rcrece W4", "rcrece"},
    // Short forms: word register or pin.
    {"dirs W1", "dirs"},
    {"peek W2", "peek"},
    {"poke W3", "poke"},
    {"pwm0 W4", "pwm0"},
    {"pwm1 W5", "pwm1"},
    {"rxinit W6", "rxinit"},
    {"rxfirst W7", "rxfirst"},
    {"rxlast W8", "rxlast"},
    {"usbsend W9", "usbsend"},
    {"usrec W10", "usrec"},
    {"adc0 W11", "adc0"},
    {"adc1 W12", "adc1"},
    {"adc2 W13", "adc2"},
    {"high 1", "high"},
    {"low 2", "low"},
    {"toggle 3", "toggle"},
    {"mlreset 4", "mlreset"},
    {"pin 5", "pin"},
    {"mbspy 6", "mbspy"},
    // Jumps.
    {"near: jmp far", "jmp"},
    {"goto far", "jmp"},
    {"call far", "call"},
    {"echo far", "echo"},
    {"jz far", "jz"},
    {"jnz far", "jnz"},
    {"jc far", "and"},
    {"jnc far", "jnc"},
    {"decjnz B7, near", "decjnz"},
    {"decjz B0, near", "decjz"},
    // One byte.
    {"break", "break"},
    {"ret", "ret"},
    {"disable", "disable"},
    {"reti", "reti"},
    {"SC", "SC"},
    {"cc", "cc"},
    {"sz", "sz"},
    {"far: cz", "cz"},
};

TEST(RoundTripTest, EveryMnemonicComesBackFromTheBoard) {
    AnalysisParts parts;
    std::vector<std::string> lines;
    for (const Instruction& instruction : kProgram)
        lines.push_back(std::string("        ") + instruction.source);
    lines.push_back("END");
    parts.Download(lines);
    // An ASSERT inside the helper only returns from the helper, so this stops the test if the
    // download failed.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    const int count = static_cast<int>(std::size(kProgram));
    // Ten lines per page, rounded up: for example 23 instructions give (23 + 9) / 10 = 3 pages.
    const int pages = (count + 9) / 10;
    // The dialogs answer the page questions for the given number of pages and keep each page's
    // text in pages.
    PagingDialogs answers(parts.window, pages);
    MemoryAnalysis analysis{parts.link, parts.assembler, parts.debugger, answers, parts.clock};
    analysis.AttachWindow(&parts.window);
    // Disassemble is called directly rather than through a click.
    analysis.Disassemble();

    // There is one recorded page per question answered.
    ASSERT_EQ(answers.pages.size(), static_cast<std::size_t>(pages));
    EXPECT_TRUE(answers.messages.empty());
    std::vector<std::string> mnemonics;
    std::vector<std::string> shown;
    for (const std::string& page : answers.pages) {
        for (std::size_t start = 0; start < page.size();) {
            // Lines are split at CRLF, and the two-character break is skipped with start = end +
            // 2.
            const std::size_t end = page.find("\r\n", start);
            const std::string line = page.substr(start, end - start);
            shown.push_back(line);
            // The mnemonic field is characters 20 to 29: address 4, " : " 3, bytes 13. Shorter
            // lines, such as the "not interpretable" ones, are wrapped in parentheses so they
            // never match a mnemonic.
            std::string mnemonic = line.size() >= 30 ? line.substr(20, 10) : "(" + line + ")";
            // This trims the padding. For a field of all spaces, npos + 1 wraps to 0 and the whole
            // field is erased.
            mnemonic.erase(mnemonic.find_last_not_of(' ') + 1);
            mnemonics.push_back(mnemonic);
            start = end + 2;
        }
    }
    // The last page may read past the program, so there can be more lines than instructions, and
    // only the first count lines are compared.
    ASSERT_GE(mnemonics.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(mnemonics[static_cast<std::size_t>(i)], kProgram[i].readBack)
            << kProgram[i].source << " came back as " << shown[static_cast<std::size_t>(i)];

    // The addresses follow the code image: the last line stands at the label far.
    std::int16_t far = -1;
    // This looks up the address the assembler gave the label far, which is the last instruction in
    // kProgram.
    for (const SymbolEntry& label : parts.program->Labels)
        if (label.name == "far")
            far = label.value;
    char address[8];
    // The address is formatted as four upper-case hex digits, the way the disassembler prints it,
    // and must start the last instruction's line.
    std::snprintf(address, sizeof address, "%04X", static_cast<unsigned>(far));
    EXPECT_EQ(shown[static_cast<std::size_t>(count - 1)].substr(0, 4), address);
}

TEST(RoundTripTest, AProgramReadsBackLineByLine) {
    AnalysisParts parts;
    // The trailing comments give each instruction's address. The org moves the label far to
    // 0x0123, leaving a gap after 0x0018.
    parts.Download({"        mov B5, 0x12",   // 0000
                    "        add B13, B31",   // 0003
                    "        mov W5, 0x1234", // 0006
                    "        enable 3",       // 000A
                    "        inc B5",         // 000D
                    "        high 5",         // 000F
                    "        break",          // 0011
                    "        db 0x41",        // 0012
                    "        jmp far",        // 0013
                    "        sound 3, W4",    // 0015
                    "        debug W1",       // 0018
                    "        org 0x123",      //
                    "far:    ret",            // 0123
                    "END"});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Two pages are enough to reach 0x0018 on the second one.
    PagingDialogs answers(parts.window, 2);
    MemoryAnalysis analysis{parts.link, parts.assembler, parts.debugger, answers, parts.clock};
    analysis.AttachWindow(&parts.window);

    analysis.Disassemble();

    ASSERT_EQ(answers.pages.size(), 2u);
    // The db byte 0x41 reads as "not interpretable", and decoding resumes at 0x0013. The jump to
    // 0x0123 appears as B1 23, where the counter listing shows B0 00 for 0000.
    EXPECT_EQ(answers.pages[0], "0000 : 00 05 12     mov       B05,12\r\n"
                                "0003 : 10 05 BF     add       B0D,B1F\r\n"
                                "0006 : 20 05 12 34  mov       w05,1234\r\n"
                                "000A : 00 E0 03     enable    ,03\r\n"
                                "000D : 40 05        inc       b05\r\n"
                                "000F : A0 05        high      P05\r\n"
                                "0011 : 38           break     \r\n"
                                "0012 : 41not interpretable\r\n"
                                "0013 : B1 23        jmp       0123\r\n"
                                "0015 : 10 80 64     sound     p03,W04\r\n");
    // The second page starts right after the tenth line, at 0x0018.
    EXPECT_EQ(answers.pages[1].substr(0, 35), "0018 : 70 01        debug     W01\r\n");
}

} // namespace
} // namespace voklink::testing
