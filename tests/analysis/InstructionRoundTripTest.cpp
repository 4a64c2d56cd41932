// Every instruction of the table in each of its forms, the whole way round: assembled, decoded,
// read back by the disassembler and executed by the simulated CPU. The table of examples holds
// what each step must give; the coverage check walks the instruction table itself, so a row or
// form without an example fails.
#include "AnalysisFixture.h"

#include "assembler/InstructionDecoder.h"
#include "assembler/OperandTypes.h"
#include "board/Cpu.h"
#include "board/Machine.h"
#include "link/HexText.h"

#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <utility>

namespace voklink::testing {
namespace {

// Each line stands at 0x0010 behind "ORG 0x10" with the label LOOP, and runs once on a board
// whose registers and flags are 0 but for W5 = 0x0155, with the return address 0x0123 on the
// stack.
struct FormExample {
    // Assembler source for the line after the LOOP label; assembled alone, behind ORG 0x10 and
    // before END.
    const char* line;
    // Two uppercase hex digits per byte, joined by single spaces as HexBytes writes them.
    const char* bytes;   // as the code image holds them
    // Without the CRLF that DecodeAt returns; its byte column can hold more bytes than bytes has,
    // as for la W1, W2.
    const char* listing; // the disassembler's line for them
    std::uint16_t next;  // the program counter after one step
    // None for most rows; Yield for pause and delay, Break for break.
    ExecutionStop stop;
};

// The expected jumps follow the start state: with Z and C clear, jnz and jnc go to LOOP (0x0010)
// while jz and jc fall through to 0x0012; decjnz takes B1 from 0 to FF and jumps 0x0012 + FE (-2)
// = 0x0010, while decjz falls through; jmpi goes to W5's 0x0155; ret and reti pop 0x0123; call and
// jmp land on LOOP. For la W1, W2 the fourth listed 00 is the blank ROM cell at 0x0013.
const FormExample kExamples[] = {
    {"mov B1, B2", "10 00 22", "0010 : 10 00 22     mov       B01,B02", 0x0013,
     ExecutionStop::None},
    {"mov B3, 0x12", "00 03 12", "0010 : 00 03 12     mov       B03,12", 0x0013,
     ExecutionStop::None},
    {"mov W1, W2", "10 40 22", "0010 : 10 40 22     mov       W01,W02", 0x0013,
     ExecutionStop::None},
    {"mov W3, 0x1234", "20 03 12 34", "0010 : 20 03 12 34  mov       w03,1234", 0x0014,
     ExecutionStop::None},
    {"add B1, B2", "10 04 22", "0010 : 10 04 22     add       B01,B02", 0x0013,
     ExecutionStop::None},
    {"add B3, 0x12", "00 23 12", "0010 : 00 23 12     add       B03,12", 0x0013,
     ExecutionStop::None},
    {"add W1, W2", "10 44 22", "0010 : 10 44 22     add       W01,W02", 0x0013,
     ExecutionStop::None},
    {"add W3, 0x1234", "20 23 12 34", "0010 : 20 23 12 34  add       w03,1234", 0x0014,
     ExecutionStop::None},
    {"sub B1, B2", "10 08 22", "0010 : 10 08 22     sub       B01,B02", 0x0013,
     ExecutionStop::None},
    {"sub B3, 0x12", "00 43 12", "0010 : 00 43 12     sub       B03,12", 0x0013,
     ExecutionStop::None},
    {"sub W1, W2", "10 48 22", "0010 : 10 48 22     sub       W01,W02", 0x0013,
     ExecutionStop::None},
    {"sub W3, 0x1234", "20 43 12 34", "0010 : 20 43 12 34  sub       w03,1234", 0x0014,
     ExecutionStop::None},
    {"cmp B1, B2", "10 0C 22", "0010 : 10 0C 22     cmp       B01,B02", 0x0013,
     ExecutionStop::None},
    {"cmp B3, 0x12", "00 63 12", "0010 : 00 63 12     cmp       B03,12", 0x0013,
     ExecutionStop::None},
    {"cmp W1, W2", "10 4C 22", "0010 : 10 4C 22     cmp       W01,W02", 0x0013,
     ExecutionStop::None},
    {"cmp W3, 0x1234", "20 63 12 34", "0010 : 20 63 12 34  cmp       w03,1234", 0x0014,
     ExecutionStop::None},
    {"and B1, B2", "10 10 22", "0010 : 10 10 22     and       B01,B02", 0x0013,
     ExecutionStop::None},
    {"and B3, 0x12", "00 83 12", "0010 : 00 83 12     and       B03,12", 0x0013,
     ExecutionStop::None},
    {"and W1, W2", "10 50 22", "0010 : 10 50 22     and       W01,W02", 0x0013,
     ExecutionStop::None},
    {"and W3, 0x1234", "20 83 12 34", "0010 : 20 83 12 34  and       w03,1234", 0x0014,
     ExecutionStop::None},
    {"or B1, B2", "10 14 22", "0010 : 10 14 22     or        B01,B02", 0x0013, ExecutionStop::None},
    {"or B3, 0x12", "00 A3 12", "0010 : 00 A3 12     or        B03,12", 0x0013,
     ExecutionStop::None},
    {"or W1, W2", "10 54 22", "0010 : 10 54 22     or        W01,W02", 0x0013, ExecutionStop::None},
    {"or W3, 0x1234", "20 A3 12 34", "0010 : 20 A3 12 34  or        w03,1234", 0x0014,
     ExecutionStop::None},
    {"xor B1, B2", "10 18 22", "0010 : 10 18 22     xor       B01,B02", 0x0013,
     ExecutionStop::None},
    {"xor B3, 0x12", "00 C3 12", "0010 : 00 C3 12     xor       B03,12", 0x0013,
     ExecutionStop::None},
    {"xor W1, W2", "10 58 22", "0010 : 10 58 22     xor       W01,W02", 0x0013,
     ExecutionStop::None},
    {"xor W3, 0x1234", "20 C3 12 34", "0010 : 20 C3 12 34  xor       w03,1234", 0x0014,
     ExecutionStop::None},
    {"enable 3", "00 E0 03", "0010 : 00 E0 03     enable    ,03", 0x0013, ExecutionStop::None},
    {"readram B1, B2", "10 1C 22", "0010 : 10 1C 22     readram   B01,B02", 0x0013,
     ExecutionStop::None},
    {"writeram B1, B2", "10 20 22", "0010 : 10 20 22     writeram  B01,B02", 0x0013,
     ExecutionStop::None},
    {"mul W1, W2", "10 5C 22", "0010 : 10 5C 22     mul       W01,W02", 0x0013,
     ExecutionStop::None},
    {"mul W3, 300", "20 E3 01 2C", "0010 : 20 E3 01 2C  mul       w03,012C", 0x0014,
     ExecutionStop::None},
    {"div W1, W2", "10 60 22", "0010 : 10 60 22     div       W01,W02", 0x0013,
     ExecutionStop::None},
    {"div W3, 300", "30 03 01 2C", "0010 : 30 03 01 2C  div       w03,012C", 0x0014,
     ExecutionStop::None},
    // la with a second word register: its register-pair form (0x2000) writes three bytes that
    // read back and run as a four-byte mov; the address pass counts four (MessagesTest).
    {"la W1, W2", "20 00 22", "0010 : 20 00 22 00  mov       w00,2200", 0x0014,
     ExecutionStop::None},
    {"la W8, LOOP", "20 08 00 10", "0010 : 20 08 00 10  mov       w08,0010", 0x0014,
     ExecutionStop::None},
    {"readrom W1, W2", "10 64 22", "0010 : 10 64 22     readrom   W01,W02", 0x0013,
     ExecutionStop::None},
    {"writerom W1, W2", "10 68 22", "0010 : 10 68 22     writerom  W01,W02", 0x0013,
     ExecutionStop::None},
    {"sound 3, W4", "10 80 64", "0010 : 10 80 64     sound     p03,W04", 0x0013,
     ExecutionStop::None},
    {"burst 3, W4", "10 84 64", "0010 : 10 84 64     burst     p03,W04", 0x0013,
     ExecutionStop::None},
    {"count 3, W4", "10 88 64", "0010 : 10 88 64     count     p03,W04", 0x0013,
     ExecutionStop::None},
    {"pulsin 3, W4", "10 8C 64", "0010 : 10 8C 64     pulsin    p03,W04", 0x0013,
     ExecutionStop::None},
    {"pwm 3, W4", "10 90 64", "0010 : 10 90 64     pwm       p03,W04", 0x0013, ExecutionStop::None},
    {"pulsout 3, W4", "10 94 64", "0010 : 10 94 64     pulsout   p03,W04", 0x0013,
     ExecutionStop::None},
    {"dumpch 3, W4", "10 98 64", "0010 : 10 98 64     dumpch    p03,W04", 0x0013,
     ExecutionStop::None},
    {"mlread 3, W4", "10 9C 64", "0010 : 10 9C 64     mlread    p03,W04", 0x0013,
     ExecutionStop::None},
    {"mlwrite 3, W4", "10 A0 64", "0010 : 10 A0 64     mlwrite   p03,W04", 0x0013,
     ExecutionStop::None},
    {"rcsend 3, W4", "10 A8 64", "0010 : 10 A8 64     rcsend    p03,W04", 0x0013,
     ExecutionStop::None},
    {"serstr 3, W4", "10 AC 64", "0010 : 10 AC 64     serstr    p03,W04", 0x0013,
     ExecutionStop::None},
    {"serhex 3, W4", "10 B0 64", "0010 : 10 B0 64     serhex    p03,W04", 0x0013,
     ExecutionStop::None},
    {"serdec 3, W4", "10 B4 64", "0010 : 10 B4 64     serdec    p03,W04", 0x0013,
     ExecutionStop::None},
    {"serout 3, W4", "10 B8 64", "0010 : 10 B8 64     serout    p03,W04", 0x0013,
     ExecutionStop::None},
    {"edge 3, W4", "10 BC 64", "0010 : 10 BC 64     edge      p03,W04", 0x0013,
     ExecutionStop::None},
    {"setup 500", "30 20 01 F4", "0010 : 30 20 01 F4  setup     w00,01F4", 0x0014,
     ExecutionStop::None},
    {"pause 500", "30 60 01 F4", "0010 : 30 60 01 F4  pause     w00,01F4", 0x0014,
     ExecutionStop::Yield},
    {"state W1, 7", "30 41 00 07", "0010 : 30 41 00 07  state     w01,0007", 0x0014,
     ExecutionStop::None},
    {"config W1, 7", "30 81 00 07", "0010 : 30 81 00 07  config    w01,0007", 0x0014,
     ExecutionStop::None},
    {"inc B5", "40 05", "0010 : 40 05        inc       b05", 0x0012, ExecutionStop::None},
    {"inc W5", "60 05", "0010 : 60 05        inc       W05", 0x0012, ExecutionStop::None},
    {"dec B5", "40 25", "0010 : 40 25        dec       b05", 0x0012, ExecutionStop::None},
    {"dec W5", "60 25", "0010 : 60 25        dec       W05", 0x0012, ExecutionStop::None},
    {"inv B5", "40 45", "0010 : 40 45        inv       b05", 0x0012, ExecutionStop::None},
    {"inv W5", "60 45", "0010 : 60 45        inv       W05", 0x0012, ExecutionStop::None},
    {"clr B5", "40 65", "0010 : 40 65        clr       b05", 0x0012, ExecutionStop::None},
    {"clr W5", "60 65", "0010 : 60 65        clr       W05", 0x0012, ExecutionStop::None},
    {"rr B5", "40 85", "0010 : 40 85        rr        b05", 0x0012, ExecutionStop::None},
    {"rr W5", "60 85", "0010 : 60 85        rr        W05", 0x0012, ExecutionStop::None},
    {"rl B5", "40 A5", "0010 : 40 A5        rl        b05", 0x0012, ExecutionStop::None},
    {"rl W5", "60 A5", "0010 : 60 A5        rl        W05", 0x0012, ExecutionStop::None},
    {"push B5", "40 C5", "0010 : 40 C5        push      b05", 0x0012, ExecutionStop::None},
    {"push W5", "60 C5", "0010 : 60 C5        push      W05", 0x0012, ExecutionStop::None},
    {"pop B5", "40 E5", "0010 : 40 E5        pop       b05", 0x0012, ExecutionStop::None},
    {"pop W5", "60 E5", "0010 : 60 E5        pop       W05", 0x0012, ExecutionStop::None},
    {"debug B5", "50 05", "0010 : 50 05        debug     b05", 0x0012, ExecutionStop::None},
    {"debug W5", "70 05", "0010 : 70 05        debug     W05", 0x0012, ExecutionStop::None},
    {"random B5", "50 25", "0010 : 50 25        random    b05", 0x0012, ExecutionStop::None},
    {"rxstate B5", "50 45", "0010 : 50 45        rxstate   b05", 0x0012, ExecutionStop::None},
    {"pwmpresc B5", "50 65", "0010 : 50 65        pwmpresc  b05", 0x0012, ExecutionStop::None},
    {"jmpi W5", "70 25", "0010 : 70 25        jmpi      W05", 0x0155, ExecutionStop::None},
    {"delay W5", "70 45", "0010 : 70 45        delay     W05", 0x0012, ExecutionStop::Yield},
    {"txbaud W5", "70 65", "0010 : 70 65        txbaud    W05", 0x0012, ExecutionStop::None},
    {"rcrece W5", "70 85", "0010 : 70 85        rcrece    W05", 0x0012, ExecutionStop::None},
    {"dirs W5", "80 05", "0010 : 80 05        dirs      W05", 0x0012, ExecutionStop::None},
    {"peek W5", "80 25", "0010 : 80 25        peek      W05", 0x0012, ExecutionStop::None},
    {"poke W5", "80 45", "0010 : 80 45        poke      W05", 0x0012, ExecutionStop::None},
    {"pwm0 W5", "80 65", "0010 : 80 65        pwm0      W05", 0x0012, ExecutionStop::None},
    {"pwm1 W5", "80 85", "0010 : 80 85        pwm1      W05", 0x0012, ExecutionStop::None},
    {"rxinit W5", "80 A5", "0010 : 80 A5        rxinit    W05", 0x0012, ExecutionStop::None},
    {"rxfirst W5", "80 C5", "0010 : 80 C5        rxfirst   W05", 0x0012, ExecutionStop::None},
    {"rxlast W5", "80 E5", "0010 : 80 E5        rxlast    W05", 0x0012, ExecutionStop::None},
    {"usbsend W5", "90 05", "0010 : 90 05        usbsend   W05", 0x0012, ExecutionStop::None},
    {"usrec W5", "90 25", "0010 : 90 25        usrec     W05", 0x0012, ExecutionStop::None},
    {"adc0 W5", "90 85", "0010 : 90 85        adc0      W05", 0x0012, ExecutionStop::None},
    {"adc1 W5", "90 A5", "0010 : 90 A5        adc1      W05", 0x0012, ExecutionStop::None},
    {"adc2 W5", "90 C5", "0010 : 90 C5        adc2      W05", 0x0012, ExecutionStop::None},
    {"high 5", "A0 05", "0010 : A0 05        high      P05", 0x0012, ExecutionStop::None},
    {"low 5", "A0 25", "0010 : A0 25        low       P05", 0x0012, ExecutionStop::None},
    {"toggle 5", "A0 45", "0010 : A0 45        toggle    P05", 0x0012, ExecutionStop::None},
    {"mlreset 5", "A0 85", "0010 : A0 85        mlreset   P05", 0x0012, ExecutionStop::None},
    {"pin 5", "A0 A5", "0010 : A0 A5        pin       P05", 0x0012, ExecutionStop::None},
    {"jmp LOOP", "B0 10", "0010 : B0 10        jmp       0010", 0x0010, ExecutionStop::None},
    {"goto LOOP", "B0 10", "0010 : B0 10        jmp       0010", 0x0010, ExecutionStop::None},
    {"call LOOP", "C0 10", "0010 : C0 10        call      0010", 0x0010, ExecutionStop::None},
    {"echo LOOP", "D0 10", "0010 : D0 10        echo      0010", 0x0012, ExecutionStop::None},
    {"jz LOOP", "E0 10", "0010 : E0 10        jz        0010", 0x0012, ExecutionStop::None},
    {"jnz LOOP", "F0 10", "0010 : F0 10        jnz       0010", 0x0010, ExecutionStop::None},
    {"jc LOOP", "08 10", "0010 : 08 10        and       0010", 0x0012, ExecutionStop::None},
    {"jnc LOOP", "18 10", "0010 : 18 10        jnc       0010", 0x0010, ExecutionStop::None},
    {"break", "38", "0010 : 38           break     ", 0x0011, ExecutionStop::Break},
    {"ret", "39", "0010 : 39           ret       ", 0x0123, ExecutionStop::None},
    {"disable", "3A", "0010 : 3A           disable   ", 0x0011, ExecutionStop::None},
    {"reti", "3B", "0010 : 3B           reti      ", 0x0123, ExecutionStop::None},
    {"rcfreq B5", "50 85", "0010 : 50 85        rcfreq    b05", 0x0012, ExecutionStop::None},
    {"SC", "3C", "0010 : 3C           SC        ", 0x0011, ExecutionStop::None},
    {"cc", "3D", "0010 : 3D           cc        ", 0x0011, ExecutionStop::None},
    {"sz", "3E", "0010 : 3E           sz        ", 0x0011, ExecutionStop::None},
    {"cz", "3F", "0010 : 3F           cz        ", 0x0011, ExecutionStop::None},
    {"sout 3, W4", "10 A4 64", "0010 : 10 A4 64     sout      p03,W04", 0x0013,
     ExecutionStop::None},
    {"mbspy 5", "A0 65", "0010 : A0 65        mbspy     P05", 0x0012, ExecutionStop::None},
    {"netadr 3", "00 E1 03", "0010 : 00 E1 03     netadr    ,03", 0x0013, ExecutionStop::None},
    {"netput W1, W2", "10 6C 22", "0010 : 10 6C 22     netput    W01,W02", 0x0013,
     ExecutionStop::None},
    {"netget W1, W2", "10 70 22", "0010 : 10 70 22     netget    W01,W02", 0x0013,
     ExecutionStop::None},
    {"decjnz B1, LOOP", "49 FE", "0010 : 49 FE        decjnz    b01,FE", 0x0010,
     ExecutionStop::None},
    {"decjz B1, LOOP", "C9 FE", "0010 : C9 FE        decjz     b01,FE", 0x0012,
     ExecutionStop::None},
    {"charg W1, W2", "10 74 22", "0010 : 10 74 22     charg     W01,W02", 0x0013,
     ExecutionStop::None},
};

// Matches the ORG 0x10 that Encode writes and the "0010 : " every listing begins with.
constexpr std::uint16_t kAt = 0x0010;
// Indexed by static_cast<int>(stop), so its order has to follow ExecutionStop's values.
constexpr const char* kStopNames[] = {"None", "Yield", "Break", "Fault"};

// Gives the format of FormExample::bytes, e.g. {0x20, 0x05} becomes "20 05".
std::string HexBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes)
        text += (text.empty() ? "" : " ") + Hex2(byte);
    return text;
}

// The bytes a listing line shows, between "AAAA : " and the mnemonic's column.
int ListedByteCount(std::string_view listing) {
    // "AAAA : " is 7 characters; the next 12 form the byte column, e.g. "20 03 12 34 " gives 4 and
    // "38          " gives 1.
    std::istringstream bytes{std::string(listing.substr(7, 12))};
    int count = 0;
    for (std::string byte; bytes >> byte;)
        ++count;
    return count;
}

// Text before the first space, uppercased; "break" has no space, so npos keeps the whole word,
// giving "BREAK".
std::string MnemonicOf(const std::string& line) {
    return Assembler::UpperCase(line.substr(0, line.find(' ')));
}

// The assembler's bytes for the line, at kAt.
std::vector<std::uint8_t> Encode(AnalysisParts& parts, const std::string& line) {
    // A fresh assembly per call, with LOOP at 0x0010, so jump and la targets resolve to 0010.
    const auto result = AssembleOrFail(parts.assembler, parts.dialogs,
                                       SourceLines({"ORG 0x10", "LOOP: " + line, "END"}));
    // LocationCounter after END is one past the last byte written, e.g. 0x0012 for "inc B5",
    // giving two bytes from CodeImage[0x10].
    const std::int32_t end = result->LocationCounter;
    return {result->CodeImage.begin() + kAt, result->CodeImage.begin() + end};
}

// Runs on its own Cpu and Machine, apart from the AnalysisParts board; W5 = 0x0155 gives jmpi its
// target, and the pushed 01 23 is what ret and reti return to.
std::pair<std::uint16_t, ExecutionStop> ExecuteOnce(const std::vector<std::uint8_t>& bytes) {
    Cpu cpu;
    Machine machine;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        machine.memory.SetRom(static_cast<std::uint16_t>(kAt + i), bytes[i]);
    machine.memory.SetProgramCounter(kAt);
    machine.memory.SetWordRegister(5, 0x0155);
    machine.memory.SetStackPointer(TargetRam::StackBottom);
    const std::array<std::uint8_t, 2> returnAddress{0x01, 0x23};
    // A failed push would leave ret and reti without a return address, so it is checked here.
    EXPECT_TRUE(machine.memory.Push(returnAddress));
    // Exactly one instruction; the program counter after it and its stop reason are what the
    // table's next and stop hold.
    const ExecutionStop stop = cpu.Step(machine);
    return {machine.memory.ProgramCounter(), stop};
}

// Each example goes through four independent paths: the assembler, the table decoder, the
// disassembler over the link, and one CPU step, all checked against one table row.
TEST(InstructionRoundTrip, EveryFormIsWrittenDecodedListedAndRun) {
    const InstructionDecoder& decoder = TableDecoder();
    // With the variable set, each example is printed as a kExamples row built from what the code
    // produced, and nothing is checked.
    const bool print = std::getenv("VOKLINK_PRINT_EXAMPLES") != nullptr;
    for (const FormExample& example : kExamples) {
        SCOPED_TRACE(example.line);
        AnalysisParts parts;
        const std::vector<std::uint8_t> bytes = Encode(parts, example.line);
        // An empty encoding would leave the decoder and the listing with nothing to read, so the
        // rest of this example stops.
        ASSERT_FALSE(bytes.empty());
        // Decode takes four bytes; shorter encodings are padded with 0, which for la W1, W2 is the
        // fourth byte it decodes.
        std::array<std::uint8_t, 4> four{};
        std::copy(bytes.begin(), bytes.end(), four.begin());
        const DecodedInstruction decoded = decoder.Decode(four, kAt);
        // The board's ROM gets the bytes so that DecodeAt reads them through the link, the same
        // way the Analyse window does.
        parts.board.LoadRom(bytes, kAt);
        const std::string listing = parts.DecodeAt(kAt);
        const auto [next, stop] = ExecuteOnce(bytes);
        if (print) {
            std::cout << "    {\"" << example.line << "\", \"" << HexBytes(bytes) << "\", \""
                      << listing.substr(0, listing.size() - 2) << "\", 0x" << Hex4(next)
                      << ", ExecutionStop::" << kStopNames[static_cast<int>(stop)] << "},\n";
            // While printing, every check below is skipped.
            continue;
        }
        EXPECT_EQ(HexBytes(bytes), example.bytes);
        // The decoder finds the row written, or one with its opcode and operation (goto reads
        // as jmp, la as mov).
        const int written = FindInstructionSlot(MnemonicOf(example.line));
        ASSERT_GE(decoded.slot, 0);
        EXPECT_EQ(InstructionRows()[decoded.slot].operation, InstructionRows()[written].operation);
        // The decoder and the listing take the bytes the listing shows: those written, but
        // for la's register pair.
        const int listed = ListedByteCount(example.listing);
        EXPECT_EQ(decoded.length, listed);
        EXPECT_EQ(listing, std::string(example.listing) + "\r\n");
        // The disassembler advances by the listed count, e.g. 0x0010 + 4 = 0x0014 for the
        // four-byte forms.
        EXPECT_EQ(parts.analysis.RomAddress, kAt + listed);
        EXPECT_EQ(next, example.next);
        EXPECT_EQ(stop, example.stop);
    }
}

// Walks the instruction table itself, so adding a row or form without an example makes this fail.
TEST(InstructionRoundTrip, EveryRowAndFormOfTheTableHasAnExample) {
    const InstructionDecoder& decoder = TableDecoder();
    const InstructionRowTable& rows = InstructionRows();
    // Keyed by the written mnemonic with the layout the decoder reports for its bytes, not the
    // layout the assembler picked.
    std::set<std::pair<std::string, OperandLayout>> examples;
    for (const FormExample& example : kExamples) {
        AnalysisParts parts;
        const std::vector<std::uint8_t> bytes = Encode(parts, example.line);
        std::array<std::uint8_t, 4> four{};
        std::copy(bytes.begin(), bytes.end(), four.begin());
        // An example whose bytes decode to another layout does not cover its own form; that is why
        // la's register pair is skipped below.
        examples.emplace(MnemonicOf(example.line), decoder.Decode(four, kAt).layout);
    }
    int forms = 0;
    // Slot 0 is never visited.
    for (int slot = 1; slot < kInstructionSlots; ++slot) {
        for (const OperandForm& form : FormsOf(rows[slot])) {
            // The empty-mnemonic check sits inside the form loop, so forms of such rows are
            // neither counted nor checked.
            if (rows[slot].mnemonic.empty())
                continue;
            ++forms;
            const std::string mnemonic = Assembler::UpperCase(rows[slot].mnemonic);
            // Counted above but not checked: la W1, W2 decodes as a value form, so no example can
            // carry WordPair for LA.
            if (mnemonic == "LA" && form.layout == OperandLayout::WordPair)
                continue; // reads back as a value form (the example above)
            EXPECT_TRUE(examples.count({mnemonic, form.layout}))
                << mnemonic << " layout " << static_cast<int>(form.layout);
        }
    }
    // Pins the total, LA's register pair included, so a form added to or dropped from the table
    // shows up here as well.
    EXPECT_EQ(forms, 126);
}

} // namespace
} // namespace voklink::testing
