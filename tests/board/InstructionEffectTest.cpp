// Every instruction's effect: small programs assembled, downloaded through the link and run on
// the simulated board until they stop.
#include "BoardHarness.h"

#include "assembler/InstructionTable.h"

#include <functional>
#include <set>

namespace voklink::testing {
namespace {

using Events = std::vector<BoardReport>;
using Check = std::function<void(const SimulatedBoard&, const Events&)>;

// A case names itself, lists the mnemonics it counts toward coverage, gives its program without
// END, and checks the board and the collected events after the run.
struct EffectCase {
    const char* name;
    // The coverage test reads only this list, so a case missing a mnemonic here leaves that
    // mnemonic uncovered even when the program uses it.
    std::vector<std::string> covers;  // mnemonics whose effect the case shows
    std::vector<std::string> program; // END is added
    Check check;
};

// B, W, C and Z keep the check lambdas short by reading byte register n, word register n, the
// carry flag and the zero flag from the board's memory.
std::uint8_t B(const SimulatedBoard& board, int n) {
    return board.Memory().ByteRegister(n);
}
std::uint16_t W(const SimulatedBoard& board, int n) {
    return board.Memory().WordRegister(n);
}
bool C(const SimulatedBoard& board) {
    return board.Memory().Carry();
}
bool Z(const SimulatedBoard& board) {
    return board.Memory().Zero();
}

// The marks of the last dump.
bool MarkedInLastDump(const Events& events, int pin) {
    const auto marks = EventsWithCode(events, EventPortMarks);
    return !marks.empty() && (marks.back()[1 + 1 + pin / 8] >> (pin % 8) & 1) != 0;
}

// A function-local static builds the table once, and both the parameterized suite and the coverage
// test read the same cases.
const std::vector<EffectCase>& Cases() {
    static const std::vector<EffectCase> cases = {
        // --- moves, arithmetic, logic ---
        {"MoveByteRegister",
         {"mov"},
         {"mov B2, 7", "mov B1, B2", "break"},
         [](auto& b, auto&) { EXPECT_EQ(B(b, 1), 7); }},
        {"MoveWordConstantAndRegister",
         {"mov"},
         {"mov W3, 0x1234", "mov W1, W3", "break"},
         [](auto& b, auto&) {
             // W1 and W3 both hold 0x1234, so the cells 0xA6 and 0xA7 show a word stored high byte
             // first at the lower address.
             EXPECT_EQ(W(b, 1), 0x1234);
             EXPECT_EQ(b.Memory().Ram(0xA6), 0x12);
             EXPECT_EQ(b.Memory().Ram(0xA7), 0x34);
         }},
        {"MoveHighWordRegister",
         {"mov"},
         {"mov W31, 0xBEEF", "break"},
         [](auto& b, auto&) {
             // W31 sits at 0xDE and 0xDF, just below 0xE0, where the stack cases find the stack
             // beginning.
             EXPECT_EQ(b.Memory().Ram(0xDE), 0xBE);
             EXPECT_EQ(b.Memory().Ram(0xDF), 0xEF);
         }},
        {"AddByteCarriesOut",
         {"add"},
         {"mov B1, 250", "add B1, 10", "break"},
         [](auto& b, auto&) {
             // 250 + 10 = 260 wraps to 260 − 256 = 4 with carry out and a nonzero result.
             EXPECT_EQ(B(b, 1), 4);
             EXPECT_TRUE(C(b));
             EXPECT_FALSE(Z(b));
         }},
        {"AddByteToZero",
         {"add"},
         {"mov B1, 0xFF", "mov B2, 1", "add B1, B2", "break"},
         [](auto& b, auto&) {
             // 0xFF + 1 wraps to 0, setting both carry and zero.
             EXPECT_EQ(B(b, 1), 0);
             EXPECT_TRUE(C(b));
             EXPECT_TRUE(Z(b));
         }},
        {"AddWordWithoutCarry",
         {"add"},
         {"mov W1, 0xFF", "mov W2, 1", "add W1, W2", "break"},
         [](auto& b, auto&) {
             // In a word the same sum is 0x100 and fits, so no carry.
             EXPECT_EQ(W(b, 1), 0x100);
             EXPECT_FALSE(C(b));
         }},
        {"SubtractBorrows",
         {"sub"},
         {"mov B1, 2", "sub B1, 3", "break"},
         [](auto& b, auto&) {
             // 2 − 3 borrows: the byte wraps to 0xFF and carry signals the borrow.
             EXPECT_EQ(B(b, 1), 0xFF);
             EXPECT_TRUE(C(b));
         }},
        {"SubtractWordToZero",
         {"sub"},
         {"mov W2, 1000", "sub W2, 1000", "break"},
         [](auto& b, auto&) {
             // An exact difference of zero sets Z, and with no borrow C stays clear.
             EXPECT_EQ(W(b, 2), 0);
             EXPECT_TRUE(Z(b));
             EXPECT_FALSE(C(b));
         }},
        {"CompareEqualKeepsTheRegister",
         {"cmp"},
         {"mov B1, 5", "cmp B1, 5", "break"},
         [](auto& b, auto&) {
             // cmp sets the flags as a subtraction would but leaves the register unchanged.
             EXPECT_EQ(B(b, 1), 5);
             EXPECT_TRUE(Z(b));
             EXPECT_FALSE(C(b));
         }},
        {"CompareLower",
         {"cmp"},
         {"mov W1, 4", "mov W2, 5", "cmp W1, W2", "break"},
         [](auto& b, auto&) {
             // 4 − 5 would borrow, so cmp sets C when the first operand is lower.
             EXPECT_TRUE(C(b));
             EXPECT_FALSE(Z(b));
         }},
        {"LogicClearsCarry",
         {"and", "or", "xor"},
         {"mov B1, 0xF0", "mov B2, 0xF0", "mov B3, 0xF0", "SC", "and B1, 0x3C", "or B2, 0x3C",
          "xor B3, 0x3C", "break"},
         [](auto& b, auto&) {
             // SC sets carry first, so a clear carry here shows the logic operations clearing it:
             // 0xF0 & 0x3C = 0x30, 0xF0 | 0x3C = 0xFC, 0xF0 ^ 0x3C = 0xCC.
             EXPECT_EQ(B(b, 1), 0x30);
             EXPECT_EQ(B(b, 2), 0xFC);
             EXPECT_EQ(B(b, 3), 0xCC);
             EXPECT_FALSE(C(b));
         }},
        {"XorWithItselfIsZero",
         {"xor"},
         {"mov W4, 0x1234", "xor W4, W4", "break"},
         [](auto& b, auto&) {
             EXPECT_EQ(W(b, 4), 0);
             EXPECT_TRUE(Z(b));
         }},
        {"MultiplyKeepsTheLowWord",
         {"mul"},
         {"mov W1, 300", "mul W1, 300", "mov W2, 12", "mov W3, 10", "mul W2, W3", "break"},
         [](auto& b, auto&) {
             // 300 × 300 = 90000 = 0x15F90, of which the low word 0x5F90 is kept; the flags come
             // from the later 12 × 10 = 120, which fits.
             EXPECT_EQ(W(b, 1), 90000 & 0xFFFF);
             EXPECT_EQ(W(b, 2), 120);
             EXPECT_FALSE(C(b)) << "the last multiplication fits";
         }},
        {"MultiplyOverflowSetsCarry",
         {"mul"},
         {"mov W1, 300", "mul W1, 300", "break"},
         [](auto& b, auto&) { EXPECT_TRUE(C(b)); }},
        {"DivideGivesTheQuotient",
         {"div"},
         {"mov W1, 100", "div W1, 7", "break"},
         [](auto& b, auto&) { EXPECT_EQ(W(b, 1), 14); }},
        {"DivideByZeroReportsAndGoesOn",
         {"div"},
         {"mov W1, 100", "clr W2", "div W1, W2", "mov B10, 1", "break"},
         [](auto& b, auto& events) {
             // Dividing by zero leaves W1 and the program running, sets C and sends one
             // divide-error event whose two bytes give the div's address, here 0x0006.
             EXPECT_EQ(W(b, 1), 100);
             EXPECT_TRUE(C(b));
             EXPECT_EQ(B(b, 10), 1);
             const auto errors = EventsWithCode(events, EventDivideError);
             ASSERT_EQ(errors.size(), 1u);
             EXPECT_EQ(errors[0][1], 0x00);
             EXPECT_EQ(errors[0][2], 0x06) << "address of the div";
         }},
        {"LoadAddress",
         {"la"},
         {"la W4, there", "there: break"},
         [](auto& b, auto&) { EXPECT_EQ(W(b, 4), 4); }},
        {"IncrementAndDecrement",
         {"inc", "dec"},
         {"mov W1, 0xFFFF", "mov B6, 0", "dec B6", "inc W1", "break"},
         [](auto& b, auto&) {
             // dec of 0 wraps to 0xFF and inc of 0xFFFF wraps to 0; the flags come from the last
             // of these, inc W1.
             EXPECT_EQ(B(b, 6), 0xFF);
             EXPECT_EQ(W(b, 1), 0);
             EXPECT_TRUE(C(b));
             EXPECT_TRUE(Z(b));
         }},
        {"DecrementBorrows",
         {"dec"},
         {"clr B6", "dec B6", "break"},
         [](auto& b, auto&) { EXPECT_TRUE(C(b)); }},
        {"InvertAndClear",
         {"inv", "clr"},
         {"mov B1, 0x0F", "inv B1", "mov W2, 0x00FF", "inv W2", "mov W3, 9", "clr W3", "break"},
         [](auto& b, auto&) {
             // inv complements the whole register at its width (0x0F to 0xF0, 0x00FF to 0xFF00),
             // and Z comes from clr W3.
             EXPECT_EQ(B(b, 1), 0xF0);
             EXPECT_EQ(W(b, 2), 0xFF00);
             EXPECT_EQ(W(b, 3), 0);
             EXPECT_TRUE(Z(b));
         }},
        // Z as inv leaves it, with the opposite set before and nothing after.
        {"InvertToZeroSetsZero",
         {"inv"},
         {"mov B2, 1", "cmp B2, 2", "mov W1, 0xFFFF", "inv W1", "break"},
         [](auto& b, auto&) {
             // cmp 1, 2 leaves Z clear just before, so the set Z comes from inv producing 0.
             EXPECT_EQ(W(b, 1), 0);
             EXPECT_TRUE(Z(b));
         }},
        {"InvertToNonZeroClearsZero",
         {"inv"},
         {"mov B2, 5", "cmp B2, 5", "mov B1, 0x0F", "inv B1", "break"},
         [](auto& b, auto&) {
             // cmp 5, 5 leaves Z set just before, so inv producing 0xF0 must clear it.
             EXPECT_EQ(B(b, 1), 0xF0);
             EXPECT_FALSE(Z(b));
         }},
        {"RotateThroughCarry",
         {"rr", "rl"},
         {"mov B1, 2", "SC", "rr B1", "mov B2, 0x81", "cc", "rl B2", "mov W3, 1", "rr W3", "break"},
         [](auto& b, auto&) {
             // Traced: 0x02 with C=1 rotates right to 0x81, C=0; 0x81 with C=0 rotates left to
             // 0x02, C=1; then W3=1 with C=1 rotates right to 0x8000, and its bit 0 leaves C set.
             EXPECT_EQ(B(b, 1), 0x81);
             EXPECT_EQ(B(b, 2), 0x02);
             EXPECT_EQ(W(b, 3), 0x8000) << "rl set C, which rr W3 shifts in";
             EXPECT_TRUE(C(b));
         }},
        {"RotatingTheLastBitOutSetsCarryAndZero",
         {"rr", "rl"},
         {"mov W4, 0x8000", "cc", "rl W4", "mov W5, 0x4001", "rl W5", "mov B6, 1", "cc", "rr B6",
          "break"},
         [](auto& b, auto&) {
             // 0x8000 rotated left with C=0 becomes 0 and sets C; 0x4001 rotated left takes that
             // carry into 0x8003 and clears C; B6=1 rotated right with C=0 gives 0, setting C and
             // Z.
             EXPECT_EQ(W(b, 4), 0x0000);
             EXPECT_EQ(W(b, 5), 0x8003) << "the carry from W4 enters at bit 0";
             EXPECT_EQ(B(b, 6), 0x00);
             EXPECT_TRUE(C(b)) << "bit 0 of B6 went out";
             EXPECT_TRUE(Z(b));
         }},
        // --- program flow ---
        {"JumpSkips",
         {"jmp", "goto"},
         {"mov B1, 1", "jmp over", "mov B1, 2", "over: goto more", "mov B1, 3", "more: inc B1",
          "break"},
         [](auto& b, auto&) { EXPECT_EQ(B(b, 1), 2); }},
        {"ConditionalJumps",
         {"jz", "jnz", "jc", "jnc"},
         {"clr B1",       "mov B2, 5",    "cmp B2, 5", "jz a",         "inc B1",
          "a: cmp B2, 6", "jnz b",        "inc B1",    "b: cmp B2, 6", "jc c",
          "inc B1",       "c: cmp B2, 4", "jnc d",     "inc B1",       "d: cmp B2, 5",
          "jnz e",        "jc e",         "break",     "e: mov B1, 9", "break"},
         [](auto& b, auto&) {
             // Each compare is set up so its jump is taken, skipping an inc B1; the last compare
             // (5 = 5) must take neither jnz nor jc, or B1 would become 9.
             EXPECT_EQ(B(b, 2), 5);
             EXPECT_EQ(B(b, 1), 0) << "every jump taken, none wrongly";
         }},
        {"CallPushesTheReturnAddressAndRetComesBack",
         {"call", "ret"},
         {"call sub", "mov B2, B1", "break", "sub: mov B1, 9", "mov B3, 0", "readram B3, B3",
          "ret"},
         [](auto& b, auto&) {
             // The return address 0x0002 stays in the cells at 0xE0 and 0xE1 after ret pops it, so
             // the stack grows upward from 0xE0 and the stack pointer is back at its start.
             EXPECT_EQ(B(b, 2), 9);
             EXPECT_EQ(b.Memory().StackPointer(), 0xE0);
             EXPECT_EQ(b.Memory().Ram(0xE0), 0x00);
             EXPECT_EQ(b.Memory().Ram(0xE1), 0x02) << "return address, high byte first";
         }},
        {"ReturnFromInterrupt",
         {"reti"},
         {"call sub", "break", "sub: mov B1, 1", "reti"},
         [](auto& b, auto&) {
             // reti returns like ret, restoring the stack pointer to 0xE0.
             EXPECT_EQ(B(b, 1), 1);
             EXPECT_EQ(b.Memory().StackPointer(), 0xE0);
         }},
        {"DecrementAndJumpLoops",
         {"decjnz"},
         {"mov B3, 5", "clr B4", "loop: inc B4", "decjnz B3, loop", "break"},
         [](auto& b, auto&) {
             // B3 counts down from 5, so the loop body runs five times, and the final decrement to
             // 0 leaves Z set.
             EXPECT_EQ(B(b, 4), 5);
             EXPECT_EQ(B(b, 3), 0);
             EXPECT_TRUE(Z(b));
         }},
        {"DecrementAndJumpOnZeroWithAHighRegister",
         {"decjz"},
         {"mov B20, 2", "decjz B20, out", "mov B1, 1", "decjz B20, out", "mov B1, 2", "out: break"},
         [](auto& b, auto&) {
             // The first decjz takes 2 to 1 and falls through, setting B1 = 1; the second reaches
             // 0 and jumps past mov B1, 2.
             EXPECT_EQ(B(b, 1), 1);
             EXPECT_EQ(B(b, 20), 0);
         }},
        {"JumpIndirect",
         {"jmpi"},
         {"la W5, there", "jmpi W5", "mov B1, 1", "there: mov B2, 2", "break"},
         [](auto& b, auto&) {
             // jmpi goes to the address held in W5, so the mov B1, 1 between is skipped.
             EXPECT_EQ(B(b, 1), 0);
             EXPECT_EQ(B(b, 2), 2);
         }},
        {"FlagInstructions",
         {"SC", "cc", "sz", "cz"},
         {"SC", "sz", "mov B1, 0", "cc", "break"},
         [](auto& b, auto&) {
             // SC followed by cc leaves C clear, while Z is still set after sz and mov B1, 0.
             EXPECT_FALSE(C(b));
             EXPECT_TRUE(Z(b));
         }},
        {"ClearZero", {"cz"}, {"sz", "cz", "break"}, [](auto& b, auto&) { EXPECT_FALSE(Z(b)); }},
        {"BreakStopsAfterItself",
         {"break"},
         {"mov B1, 1", "break", "mov B1, 2"},
         [](auto& b, auto& events) {
             // The board stops with the program counter just past the break, so the later mov
             // never runs, and one break event is sent.
             EXPECT_EQ(B(b, 1), 1);
             EXPECT_EQ(b.Memory().ProgramCounter(), 4);
             EXPECT_EQ(EventsWithCode(events, EventBreak).size(), 1u);
         }},
        // --- memory ---
        {"ReadAndWriteRamIndirect",
         {"readram", "writeram"},
         {"mov B1, 0x42", "readram B2, B1", "mov B3, 0x77", "mov B4, 0xF5", "writeram B3, B4",
          "break"},
         [](auto& b, auto&) {
             // RAM cell 0x42 holds the stack pointer, whose startup value is 0xE0; writeram stores
             // B3 at the RAM address held in B4.
             EXPECT_EQ(B(b, 2), 0xE0) << "the stack pointer's cell";
             EXPECT_EQ(b.Memory().Ram(0xF5), 0x77);
         }},
        {"ReadAndWriteRomIndirect",
         {"readrom", "writerom"},
         {"la W2, data", "readrom W1, W2", "mov W3, 0x766", "mov W4, 0x700", "writerom W3, W4",
          "break", "data: db 0x5A"},
         [](auto& b, auto&) {
             // readrom puts the ROM byte into the word with a zero high byte; writerom keeps only
             // the low byte of W3, 0x66, at ROM address 0x700.
             EXPECT_EQ(W(b, 1), 0x5A);
             EXPECT_EQ(b.Memory().Rom(0x700), 0x66);
         }},
        {"PeekAndPoke",
         {"peek", "poke"},
         {"mov W1, 0x4200", "peek W1", "mov W2, 0xF012", "poke W2", "break"},
         [](auto& b, auto&) {
             // peek uses W1's high byte 0x42 as the RAM address and puts the cell's value, 0xE0,
             // into the low byte; poke stores the low byte 0x12 at the high-byte address 0xF0.
             EXPECT_EQ(W(b, 1), 0x42E0);
             EXPECT_EQ(b.Memory().Ram(0xF0), 0x12);
         }},
        {"PushAndPopBytesAndWords",
         {"push", "pop"},
         {"mov B1, 0x11", "push B1", "mov W2, 0xABCD", "push W2", "pop W3", "pop B9", "push W2",
          "break"},
         [](auto& b, auto&) {
             // Pops come back in reverse order of the pushes; pushing W2 again after the stack is
             // empty writes 0xAB then 0xCD upward from 0xE0.
             EXPECT_EQ(W(b, 3), 0xABCD);
             EXPECT_EQ(B(b, 9), 0x11);
             EXPECT_EQ(b.Memory().Ram(0xE0), 0xAB);
             EXPECT_EQ(b.Memory().Ram(0xE1), 0xCD);
             EXPECT_EQ(b.Memory().StackPointer(), 0xE2);
         }},
        {"StackOverflowHalts",
         {"push"},
         {"mov B1, 17", "again: push W1", "decjnz B1, again", "break"},
         [](auto& b, auto& events) {
             // Each word push takes two cells, so eight pushes fill 0xE0 to 0xEF; the ninth push
             // of 17 faults with the stack pointer at 0xF0, halting on the push at address 3 with
             // one bad-command event and one port dump.
             EXPECT_EQ(b.State(), BoardState::Halted);
             EXPECT_EQ(b.Memory().StackPointer(), 0xF0);
             EXPECT_EQ(b.Memory().ProgramCounter(), 3) << "stopped on the push";
             const auto faults = EventsWithCode(events, EventBadCommand);
             ASSERT_EQ(faults.size(), 1u);
             EXPECT_EQ(faults[0][1], 0x60);
             EXPECT_EQ(EventsWithCode(events, EventPortMarks).size(), 1u) << "one dump";
         }},
        {"PopFromAnEmptyStackHalts",
         {"pop"},
         {"pop B1", "break"},
         [](auto& b, auto& events) {
             // Popping at the stack's start halts at the pop itself, address 0.
             EXPECT_EQ(b.State(), BoardState::Halted);
             EXPECT_EQ(b.Memory().ProgramCounter(), 0);
             EXPECT_EQ(EventsWithCode(events, EventBadCommand).size(), 1u);
         }},
        {"ReturnWithoutCallHalts",
         {"ret"},
         {"ret"},
         [](auto& b, auto&) { EXPECT_EQ(b.State(), BoardState::Halted); }},
        {"UndecodableBytesHalt",
         {},
         {"mov B1, 1", "db 0x28, 0x05", "mov B1, 2"},
         [](auto& b, auto& events) {
             // The two data bytes at address 3 decode to no instruction: the board halts there
             // without running the second mov, and the fault event carries both bytes.
             EXPECT_EQ(b.State(), BoardState::Halted);
             EXPECT_EQ(B(b, 1), 1);
             EXPECT_EQ(b.Memory().ProgramCounter(), 3);
             const auto faults = EventsWithCode(events, EventBadCommand);
             ASSERT_EQ(faults.size(), 1u);
             EXPECT_EQ(faults[0][1], 0x28);
             EXPECT_EQ(faults[0][2], 0x05);
         }},
        // --- pins ---
        {"DriveAndReadPins",
         {"high", "low", "toggle", "pin"},
         {"high 3", "high 31", "low 31", "toggle 9", "toggle 10", "toggle 10", "pin 3", "break"},
         [](auto& b, auto& events) {
             // Toggling pin 9 once leaves it high and toggling pin 10 twice leaves it low; pin 3
             // reads high into C and clears Z.
             EXPECT_TRUE(b.Ports().Level(3));
             EXPECT_FALSE(b.Ports().Level(31));
             EXPECT_TRUE(b.Ports().Level(9));
             EXPECT_FALSE(b.Ports().Level(10));
             EXPECT_TRUE(C(b));
             EXPECT_FALSE(Z(b));
             // Pin 31 is marked because it changed during the run, while untouched pin 4 is not.
             EXPECT_TRUE(MarkedInLastDump(events, 31)) << "changed, even though back low";
             EXPECT_FALSE(MarkedInLastDump(events, 4));
         }},
        {"ReadALowPin",
         {"pin"},
         {"SC", "pin 12", "break"},
         [](auto& b, auto&) {
             // An undriven pin reads low: C is cleared despite the SC before it, and Z is set.
             EXPECT_FALSE(C(b));
             EXPECT_TRUE(Z(b));
         }},
        {"OutputPeripheralsEndLow",
         {"sound", "burst", "rcsend"},
         {"high 4", "high 5", "high 6", "mov W1, 440", "sound 4, W1", "burst 5, W1", "rcsend 6, W1",
          "break"},
         [](auto& b, auto&) {
             // Pins 4 to 6 are set high first, so reading them low shows that sound, burst and
             // rcsend leave their pins low.
             EXPECT_FALSE(b.Ports().Level(4));
             EXPECT_FALSE(b.Ports().Level(5));
             EXPECT_FALSE(b.Ports().Level(6));
         }},
        {"PulseMarksAndKeepsTheLevel",
         {"pulsout"},
         {"mov W1, 10", "pulsout 7, W1", "break"},
         [](auto& b, auto& events) {
             // The pulse leaves pin 7 low, yet the dump still marks it as changed.
             EXPECT_FALSE(b.Ports().Level(7));
             EXPECT_TRUE(MarkedInLastDump(events, 7));
         }},
        {"PwmDrivesThePinByItsDuty",
         {"pwm"},
         {"mov W1, 128", "pwm 6, W1", "clr W2", "high 8", "pwm 8, W2", "break"},
         [](auto& b, auto&) {
             // A duty of 128 leaves pin 6 high, while a duty of 0 pulls pin 8 low even though it
             // was set high first.
             EXPECT_TRUE(b.Ports().Level(6));
             EXPECT_FALSE(b.Ports().Level(8));
         }},
        {"InputMeasurementsFindNothing",
         {"count", "pulsin", "edge"},
         {"mov W1, 5", "mov W2, 5", "mov W3, 5", "count 1, W1", "pulsin 1, W2", "edge 1, W3",
          "break"},
         [](auto& b, auto&) {
             // The registers start at 5, so reading 0 shows each measurement wrote its empty
             // result, and Z is set.
             EXPECT_EQ(W(b, 1), 0);
             EXPECT_EQ(W(b, 2), 0);
             EXPECT_EQ(W(b, 3), 0);
             EXPECT_TRUE(Z(b));
         }},
        {"OneWireBusIdlesHighWithNoDevice",
         {"mlread", "mlwrite", "mlreset", "mbspy"},
         {"mlread 2, W1", "mlwrite 3, W1", "cc", "mlreset 4", "break"},
         [](auto& b, auto&) {
             // With no device, the one-wire pins stay high, a read gives all ones, and mlreset
             // sets C after cc because no presence pulse answers.
             EXPECT_EQ(W(b, 1), 0xFFFF);
             EXPECT_TRUE(b.Ports().Level(2));
             EXPECT_TRUE(b.Ports().Level(3));
             EXPECT_TRUE(b.Ports().Level(4));
             EXPECT_TRUE(C(b)) << "no presence pulse";
         }},
        {"BusSpySeesNothing",
         {"mbspy"},
         {"SC", "mbspy 2", "break"},
         [](auto& b, auto&) { EXPECT_FALSE(C(b)); }},
        // --- peripherals ---
        {"EnableAndDisableTheControlByte",
         {"enable", "disable"},
         {"enable 5", "mov B1, 0x44", "readram B2, B1", "disable", "break"},
         [](auto& b, auto&) {
             // enable writes its value to RAM cell 0x44, which readram reads back; disable clears
             // that cell to 0.
             EXPECT_EQ(B(b, 2), 5);
             EXPECT_EQ(b.Memory().Ram(0x44), 0);
         }},
        {"ConfigurationIsReadBackWithState",
         {"setup", "config", "state", "netadr", "pwmpresc", "rcfreq", "txbaud", "dirs", "pwm0",
          "pwm1", "rxinit"},
         {"setup 500",     "mov W2, 0x1234", "config W2, 9",    "state W3, 9", "state W4, 0",
          "netadr 7",      "mov B20, 3",     "pwmpresc B20",    "mov B21, 36", "rcfreq B21",
          "mov W12, 9600", "txbaud W12",     "mov W13, 0x00FF", "dirs W13",    "mov W14, 100",
          "pwm0 W14",      "mov W15, 200",   "pwm1 W15",        "mov W16, 4",  "rxinit W16",
          "break"},
         [](auto& b, auto&) {
             // state W3, 9 reads back what config wrote to slot 9, and state W4, 0 reads the value
             // given to setup.
             EXPECT_EQ(W(b, 3), 0x1234);
             EXPECT_EQ(W(b, 4), 500);
             const auto& config = b.PeripheralState().config;
             EXPECT_EQ(config[ConfigSlot::NetAddress], 7);
             EXPECT_EQ(config[ConfigSlot::PwmPrescaler], 3);
             EXPECT_EQ(config[ConfigSlot::RemoteFrequency], 36);
             EXPECT_EQ(config[ConfigSlot::TransmitBaud], 9600);
             EXPECT_EQ(config[ConfigSlot::Directions], 0xFF);
             EXPECT_EQ(config[ConfigSlot::Pwm0], 100);
             EXPECT_EQ(config[ConfigSlot::Pwm1], 200);
             EXPECT_EQ(config[ConfigSlot::ReceiverInit], 4);
         }},
        {"PauseAndDelayCountMilliseconds",
         {"pause", "delay"},
         {"pause 250", "mov W1, 40", "delay W1", "break"},
         [](auto& b, auto&) { EXPECT_EQ(b.PeripheralState().elapsedMilliseconds, 290u); }},
        {"RandomIsAFixedSequence",
         {"random"},
         {"random B1", "random B2", "break"},
         [](auto& b, auto&) {
             // The generator restarts from the same state on every run, so the first two values
             // are always the same.
             EXPECT_EQ(B(b, 1), 0x70);
             EXPECT_EQ(B(b, 2), 0x38);
         }},
        {"UnconnectedInputsReadZero",
         {"rxstate", "rcrece", "rxfirst", "rxlast", "usrec", "adc0", "adc1", "adc2", "charg"},
         {"mov W1, 0xFFFF", "mov W2, 0xFFFF", "mov W3, 0xFFFF", "mov W4, 0xFFFF", "mov W5, 0xFFFF",
          "mov W6, 0xFFFF", "mov W7, 0xFFFF", "mov W8, 0xFFFF", "mov W9, 0xFFFF", "mov W10, 0xFFFF",
          "rxstate B2",     "rcrece W3",      "rxfirst W4",     "rxlast W5",      "usrec W6",
          "adc0 W7",        "adc1 W8",        "adc2 W9",        "charg W10, W1",  "break"},
         [](auto& b, auto&) {
             // Every target starts at 0xFFFF (B2 is a byte of W2), so reading zero shows each
             // instruction wrote its empty result.
             EXPECT_EQ(B(b, 2), 0);
             for (int n = 3; n <= 10; ++n)
                 EXPECT_EQ(W(b, n), 0) << "W" << n;
             EXPECT_TRUE(Z(b));
         }},
        {"NetworkReceivesNothing",
         {"netget"},
         {"mov W1, 5", "mov W2, 6", "netget W1, W2", "break"},
         [](auto& b, auto&) {
             // With nothing received, netget clears both words and sets C.
             EXPECT_EQ(W(b, 1), 0);
             EXPECT_EQ(W(b, 2), 0);
             EXPECT_TRUE(C(b));
         }},
        // --- output to the host ---
        {"DebugSendsByteAndWordEvents",
         {"debug"},
         {"mov B5, 0x2A", "debug B5", "mov W17, 0x1234", "debug W17", "break"},
         [](auto&, auto& events) {
             // A byte event carries the register number and then the value; a word event carries
             // the number, then the low byte, then the high byte.
             const auto bytes = EventsWithCode(events, EventByteOut);
             ASSERT_EQ(bytes.size(), 1u);
             EXPECT_EQ(bytes[0], (BoardReport{EventByteOut, 5, 0x2A}));
             const auto words = EventsWithCode(events, EventWordOut);
             ASSERT_EQ(words.size(), 1u);
             EXPECT_EQ(words[0], (BoardReport{EventWordOut, 17, 0x34, 0x12}));
         }},
        {"EchoSendsSevenCharactersAnEvent",
         {"echo"},
         {"echo text", "break", "text: string \"Hello, Voklink\""},
         [](auto&, auto& events) {
             // 14 characters fill exactly two events of seven.
             const auto texts = EventsWithCode(events, EventText);
             ASSERT_EQ(texts.size(), 2u);
             EXPECT_EQ(texts[0], (BoardReport{EventText, 'H', 'e', 'l', 'l', 'o', ',', ' '}));
             EXPECT_EQ(texts[1], (BoardReport{EventText, 'V', 'o', 'k', 'l', 'i', 'n', 'k'}));
         }},
        {"EchoOfAShortText",
         {"echo"},
         {"echo text", "break", "text: string \"abc\""},
         [](auto&, auto& events) {
             const auto texts = EventsWithCode(events, EventText);
             ASSERT_EQ(texts.size(), 1u);
             // A text shorter than seven characters is padded with zeros to a full event.
             EXPECT_EQ(texts[0], (BoardReport{EventText, 'a', 'b', 'c', 0, 0, 0, 0}));
         }},
        {"SerialOutputIsMirroredAsText",
         {"serstr", "serhex", "serdec", "serout", "sout", "dumpch"},
         {"la W2, text", "serstr 1, W2", "mov W3, 0x1234", "serhex 1, W3", "serdec 1, W3",
          "mov W4, 0x41", "serout 1, W4", "sout 1, W4", "dumpch 1, W3", "break",
          "text: string \"ok\""},
         [](auto& b, auto& events) {
             // The mirrored text joins "ok", 0x1234 in hex as "1234", the same in decimal as
             // "4660", 0x41 twice as "A", and dumpch's "34".
             EXPECT_EQ(EventTexts(events), "ok12344660AA34");
             EXPECT_TRUE(b.Ports().Level(1)) << "the serial line idles high";
         }},
        {"UsbSendIsAUserDefinedEvent",
         {"usbsend"},
         {"mov W6, 0xBEEF", "usbsend W6", "break"},
         [](auto&, auto& events) {
             // usbsend sends the word high byte first as a user-defined event.
             const auto user = EventsWithCode(events, EventUserDefined);
             ASSERT_EQ(user.size(), 1u);
             EXPECT_EQ(user[0], (BoardReport{EventUserDefined, 0xBE, 0xEF}));
         }},
        {"NetPutSendsANetEvent",
         {"netput"},
         {"netadr 1", "mov W1, 0x0210", "mov W2, 0x2030", "netput W1, W2", "break"},
         [](auto&, auto& events) {
             // The net event starts with the address set by netadr, followed by W1 and W2 high
             // byte first, and ends with a zero byte.
             const auto net = EventsWithCode(events, EventNet);
             ASSERT_EQ(net.size(), 1u);
             EXPECT_EQ(net[0], (BoardReport{EventNet, 0x01, 0x02, 0x10, 0x20, 0x30, 0x00}));
         }},
    };
    return cases;
}

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const EffectCase& effect, std::ostream* out) {
    *out << effect.name;
}

class InstructionEffectTest : public ::testing::TestWithParam<EffectCase> {};

// The program is copied so that END can be appended without changing the shared case; every
// program must leave the board stopped, whether halted or at a break.
TEST_P(InstructionEffectTest, RunsWithItsEffect) {
    const EffectCase& effect = GetParam();
    BoardHarness harness;
    std::vector<std::string> program = effect.program;
    program.push_back("END");
    harness.Load(program);
    const Events events = harness.RunToStop();
    EXPECT_NE(harness.board.State(), BoardState::Running);
    effect.check(harness.board, events);
}

// Test names come from the case names, so each name must be unique and valid as a gtest name.
INSTANTIATE_TEST_SUITE_P(Board, InstructionEffectTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every mnemonic in the instruction table must be listed in some case's covers; rows with no
// mnemonic, or with an operand type from Org to End inclusive, are skipped, which relies on the
// order of those enumerators.
TEST(InstructionEffectCoverage, EveryInstructionMnemonicHasACase) {
    std::set<std::string> covered;
    for (const auto& effect : Cases())
        covered.insert(effect.covers.begin(), effect.covers.end());
    for (const InstructionEntry& row : InstructionRows()) {
        if (row.mnemonic.empty() || (row.type >= OperandType::Org && row.type <= OperandType::End))
            continue;
        EXPECT_TRUE(covered.count(std::string(row.mnemonic))) << row.mnemonic;
    }
}

} // namespace
} // namespace voklink::testing
