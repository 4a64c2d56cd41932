// InstructionTable: the target's instruction set as data, shared by the assembler, the
// disassembler and the simulated CPU.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace voklink {

// What an instruction does when the CPU runs it: one id per operation, shared by the
// instructions that do the same (jmp and goto, mov and la). The simulated CPU carries each
// out through the id alone; directives have None.
enum class OperationId : std::uint8_t {
    None,
    // registers and flags
    Move,
    Add,
    Subtract,
    Compare,
    And,
    Or,
    Xor,
    Multiply,
    Divide,
    Increment,
    Decrement,
    Invert,
    Clear,
    RotateRight,
    RotateLeft,
    SetCarry,
    ClearCarry,
    SetZero,
    ClearZero,
    // program flow
    Jump,
    JumpIfZero,
    JumpIfNotZero,
    JumpIfCarry,
    JumpIfNoCarry,
    DecrementJumpIfNotZero,
    DecrementJumpIfZero,
    Call,
    JumpIndirect,
    Return,
    ReturnFromInterrupt,
    Break,
    // memory
    ReadRam,
    WriteRam,
    ReadRom,
    WriteRom,
    Peek,
    Poke,
    Push,
    Pop,
    // output
    Debug,
    Echo,
    SerialString,
    SerialHex,
    SerialDecimal,
    SerialCharacter,
    SoftSerialCharacter,
    SerialDumpByte,
    UsbSend,
    NetPut,
    // peripherals and settings
    Enable,
    Disable,
    NetAddress,
    Setup,
    Config,
    State,
    Pause,
    Delay,
    Random,
    PwmPrescaler,
    RemoteFrequency,
    TransmitBaud,
    Directions,
    Pwm0,
    Pwm1,
    ReceiverInit,
    ReceiverState,
    RemoteReceive,
    ReceiverFirst,
    ReceiverLast,
    UsbReceive,
    Adc0,
    Adc1,
    Adc2,
    Charge,
    NetGet,
    // pins
    High,
    Low,
    Toggle,
    ReadPin,
    Sound,
    Burst,
    RemoteSend,
    PulseOut,
    PulseWidth,
    Count,
    PulseIn,
    Edge,
    BusRead,
    BusWrite,
    BusReset,
    BusSpy,
};
inline constexpr int kOperationIds = static_cast<int>(OperationId::BusSpy) + 1;

// One slot of the instruction set. A slot with an empty mnemonic holds no instruction.
// The four forms are the opcode patterns the encodings are built from:
//   ByteForm     byte-register operands; also the base of the one-register short forms,
//                the jumps and the one-byte instructions
//   ImmForm      byte register with an 8-bit constant; the constant-only type 1
//   WordForm     word-register operands
//   WordImmForm  word register with a 16-bit constant; the constant-only type 6
struct InstructionEntry {
    std::string_view mnemonic; // as stored: lower case, except "SC"
    std::int16_t type = 0;     // operand type 0..20 (see OperandType)
    std::int32_t ByteForm = 0;
    std::int32_t ImmForm = 0;
    std::int32_t WordForm = 0;
    std::int32_t WordImmForm = 0;
    OperationId operation = OperationId::None; // what the CPU does for it
};

// Operand types: what follows the mnemonic, which form is used and how many bytes it takes.
// The enumerators compare with InstructionEntry::type; the passes switch over Kind.
namespace OperandType {
enum Kind : std::int16_t {
    RegisterOrValue = 0, // B,B / B,const8 / W,W / W,const16
    Value8 = 1,          // const  (3 bytes)
    BytePair = 2,        // B,B    (3 bytes)
    WordPairOrValue = 3, // W,W / W,const16 / la W,label
    WordPair = 4,        // W,W    (3 bytes)
    PinWord = 5,         // pin,W  (3 bytes)
    Value16 = 6,         // const  (4 bytes)
    ByteOrWord = 7,      // B or W (2 bytes)
    OneByteRegister = 8, // B      (2 bytes)
    OneWordRegister = 9, // W      (2 bytes)
    ShortWord = 10,      // W, short form (2 bytes)
    ShortPin = 11,       // pin, short form (2 bytes)
    Jump = 12,           // label; decjnz/decjz: B,label (2 bytes)
    NoOperand = 13,      // 1 byte
    Org = 14,            // org const
    String = 15,         // string "text"
    DataBytes = 16,      // db n, n ...
    DataAddresses = 17,  // da label, label ...
    DataWords = 18,      // dw n, n ...
    End = 19,            // end
    WordValue = 20,      // W,const16 (4 bytes)
};
} // namespace OperandType

inline constexpr int kInstructionSlots = 111; // slots 0..110
inline constexpr int kLaSlot = 13;            // la: word register and a label's address
inline constexpr int kDecjnzSlot = 99;
inline constexpr int kDecjzSlot = 100;

// ByteForm AND kRelativeJumpMask tells the two decrement-and-jump instructions apart from
// the absolute jumps of type 12.
inline constexpr std::int32_t kRelativeJumpMask = 0x0C80;
inline constexpr std::int32_t kDecjnzPattern = 0x0480;
inline constexpr std::int32_t kDecjzPattern = 0x0C80;

using InstructionRowTable = std::array<InstructionEntry, kInstructionSlots>;

// The rows in slot order. Slots 0, 81, 93 and 102..110 hold no instruction.
const InstructionRowTable& InstructionRows();

// The slot (1..109) whose mnemonic in upper case equals upperText; -1 when none does.
// An empty text finds nothing.
int FindInstructionSlot(std::string_view upperText);

// The comparison key for opcode lookups: four upper-case hex digits.
std::string OpcodeKey(std::int32_t value);

// The first slot (1..109) of which one of the four forms has the same key as value;
// -1 when none does. 0x0B00 gives jmp (not goto), 0x2000 gives mov (not la).
int SlotForOpcode(std::int32_t value);

} // namespace voklink
