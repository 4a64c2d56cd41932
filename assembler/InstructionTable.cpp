// InstructionTable: the rows of the instruction set and the lookups by mnemonic and opcode.
#include "assembler/InstructionTable.h"

#include "assembler/PassText.h"
#include "link/HexText.h"

#include <array>
#include <cstdint>
#include <string>

namespace voklink {
namespace {

using Op = OperationId;

// Pairs a row with its slot number, so the list below names only the slots that hold instructions.
// Unlisted slots keep a default row with an empty mnemonic.
struct SlotRow {
    int slot;
    InstructionEntry row;
};

// {slot, {mnemonic, type, ByteForm, ImmForm, WordForm, WordImmForm, operation}}
constexpr SlotRow kSlotRows[] = {
    {1, {"mov", 0, 0x1000, 0x0000, 0x1040, 0x2000, Op::Move}},
    {2, {"add", 0, 0x1004, 0x0020, 0x1044, 0x2020, Op::Add}},
    {3, {"sub", 0, 0x1008, 0x0040, 0x1048, 0x2040, Op::Subtract}},
    {4, {"cmp", 0, 0x100C, 0x0060, 0x104C, 0x2060, Op::Compare}},
    {5, {"and", 0, 0x1010, 0x0080, 0x1050, 0x2080, Op::And}},
    {6, {"or", 0, 0x1014, 0x00A0, 0x1054, 0x20A0, Op::Or}},
    {7, {"xor", 0, 0x1018, 0x00C0, 0x1058, 0x20C0, Op::Xor}},
    {8, {"enable", 1, 0x00E0, 0x00E0, 0x00E0, 0x00E0, Op::Enable}},
    {9, {"readram", 2, 0x101C, 0x101C, 0x101C, 0x101C, Op::ReadRam}},
    {10, {"writeram", 2, 0x1020, 0x1020, 0x1020, 0x1020, Op::WriteRam}},
    {11, {"mul", 3, 0x105C, 0x20E0, 0x105C, 0x20E0, Op::Multiply}},
    {12, {"div", 3, 0x1060, 0x3000, 0x1060, 0x3000, Op::Divide}},
    {13, {"la", 3, 0x2000, 0x2000, 0x2000, 0x2000, Op::Move}},
    {14, {"readrom", 4, 0x1064, 0x1064, 0x1064, 0x1064, Op::ReadRom}},
    {15, {"writerom", 4, 0x1068, 0x1068, 0x1068, 0x1068, Op::WriteRom}},
    {16, {"sound", 5, 0x1080, 0x1080, 0x1080, 0x1080, Op::Sound}},
    {17, {"burst", 5, 0x1084, 0x1084, 0x1084, 0x1084, Op::Burst}},
    {18, {"count", 5, 0x1088, 0x1088, 0x1088, 0x1088, Op::Count}},
    {19, {"pulsin", 5, 0x108C, 0x108C, 0x108C, 0x108C, Op::PulseIn}},
    {20, {"pwm", 5, 0x1090, 0x1090, 0x1090, 0x1090, Op::PulseWidth}},
    {21, {"pulsout", 5, 0x1094, 0x1094, 0x1094, 0x1094, Op::PulseOut}},
    {22, {"dumpch", 5, 0x1098, 0x1098, 0x1098, 0x1098, Op::SerialDumpByte}},
    {23, {"mlread", 5, 0x109C, 0x109C, 0x109C, 0x109C, Op::BusRead}},
    {24, {"mlwrite", 5, 0x10A0, 0x10A0, 0x10A0, 0x10A0, Op::BusWrite}},
    {25, {"rcsend", 5, 0x10A8, 0x10A8, 0x10A8, 0x10A8, Op::RemoteSend}},
    {26, {"serstr", 5, 0x10AC, 0x10AC, 0x10AC, 0x10AC, Op::SerialString}},
    {27, {"serhex", 5, 0x10B0, 0x10B0, 0x10B0, 0x10B0, Op::SerialHex}},
    {28, {"serdec", 5, 0x10B4, 0x10B4, 0x10B4, 0x10B4, Op::SerialDecimal}},
    {29, {"serout", 5, 0x10B8, 0x10B8, 0x10B8, 0x10B8, Op::SerialCharacter}},
    {30, {"edge", 5, 0x10BC, 0x10BC, 0x10BC, 0x10BC, Op::Edge}},
    {31, {"setup", 6, 0x3020, 0x3020, 0x3020, 0x3020, Op::Setup}},
    {32, {"pause", 6, 0x3060, 0x3060, 0x3060, 0x3060, Op::Pause}},
    {33, {"state", 20, 0x3040, 0x3040, 0x3040, 0x3040, Op::State}},
    {34, {"config", 20, 0x3080, 0x3080, 0x3080, 0x3080, Op::Config}},
    {35, {"inc", 7, 0x4000, 0x4000, 0x6000, 0x6000, Op::Increment}},
    {36, {"dec", 7, 0x4020, 0x4020, 0x6020, 0x6020, Op::Decrement}},
    {37, {"inv", 7, 0x4040, 0x4040, 0x6040, 0x6040, Op::Invert}},
    {38, {"clr", 7, 0x4060, 0x4060, 0x6060, 0x6060, Op::Clear}},
    {39, {"rr", 7, 0x4080, 0x4080, 0x6080, 0x6080, Op::RotateRight}},
    {40, {"rl", 7, 0x40A0, 0x40A0, 0x60A0, 0x60A0, Op::RotateLeft}},
    {41, {"push", 7, 0x40C0, 0x40C0, 0x60C0, 0x60C0, Op::Push}},
    {42, {"pop", 7, 0x40E0, 0x40E0, 0x60E0, 0x60E0, Op::Pop}},
    {43, {"debug", 7, 0x5000, 0x5000, 0x7000, 0x7000, Op::Debug}},
    {44, {"random", 8, 0x5020, 0x5020, 0x5020, 0x5020, Op::Random}},
    {45, {"rxstate", 8, 0x5040, 0x5040, 0x5040, 0x5040, Op::ReceiverState}},
    {46, {"pwmpresc", 8, 0x5060, 0x5060, 0x5060, 0x5060, Op::PwmPrescaler}},
    {47, {"jmpi", 9, 0x7020, 0x7020, 0x7020, 0x7020, Op::JumpIndirect}},
    {48, {"delay", 9, 0x7040, 0x7040, 0x7040, 0x7040, Op::Delay}},
    {49, {"txbaud", 9, 0x7060, 0x7060, 0x7060, 0x7060, Op::TransmitBaud}},
    {50, {"rcrece", 9, 0x7080, 0x7080, 0x7080, 0x7080, Op::RemoteReceive}},
    {51, {"dirs", 10, 0x0800, 0x0800, 0x0800, 0x0800, Op::Directions}},
    {52, {"peek", 10, 0x0802, 0x0802, 0x0802, 0x0802, Op::Peek}},
    {53, {"poke", 10, 0x0804, 0x0804, 0x0804, 0x0804, Op::Poke}},
    {54, {"pwm0", 10, 0x0806, 0x0806, 0x0806, 0x0806, Op::Pwm0}},
    {55, {"pwm1", 10, 0x0808, 0x0808, 0x0808, 0x0808, Op::Pwm1}},
    {56, {"rxinit", 10, 0x080A, 0x080A, 0x088A, 0x080A, Op::ReceiverInit}},
    {57, {"rxfirst", 10, 0x080C, 0x080C, 0x080C, 0x080C, Op::ReceiverFirst}},
    {58, {"rxlast", 10, 0x080E, 0x080E, 0x080E, 0x080E, Op::ReceiverLast}},
    {59, {"usbsend", 10, 0x0900, 0x0900, 0x0900, 0x0900, Op::UsbSend}},
    {60, {"usrec", 10, 0x0902, 0x0902, 0x0902, 0x0902, Op::UsbReceive}},
    {61, {"adc0", 10, 0x0908, 0x0908, 0x0908, 0x0908, Op::Adc0}},
    {62, {"adc1", 10, 0x090A, 0x090A, 0x090A, 0x090A, Op::Adc1}},
    {63, {"adc2", 10, 0x090C, 0x090C, 0x090C, 0x090C, Op::Adc2}},
    {64, {"high", 11, 0x0A00, 0x0A00, 0x0A00, 0x0A00, Op::High}},
    {65, {"low", 11, 0x0A02, 0x0A02, 0x0A02, 0x0A02, Op::Low}},
    {66, {"toggle", 11, 0x0A04, 0x0A04, 0x0A04, 0x0A04, Op::Toggle}},
    {67, {"mlreset", 11, 0x0A08, 0x0A08, 0x0A08, 0x0A08, Op::BusReset}},
    {68, {"pin", 11, 0x0A0A, 0x0A0A, 0x0A0A, 0x0A0A, Op::ReadPin}},
    {69, {"jmp", 12, 0x0B00, 0x0B00, 0x0B00, 0x0B00, Op::Jump}},
    {70, {"goto", 12, 0x0B00, 0x0B00, 0x0B00, 0x0B00, Op::Jump}},
    {71, {"call", 12, 0x0C00, 0x0C00, 0x0C00, 0x0C00, Op::Call}},
    {72, {"echo", 12, 0x0D00, 0x0D00, 0x0D00, 0x0D00, Op::Echo}},
    {73, {"jz", 12, 0x0E00, 0x0E00, 0x0E00, 0x0E00, Op::JumpIfZero}},
    {74, {"jnz", 12, 0x0F00, 0x0F00, 0x0F00, 0x0F00, Op::JumpIfNotZero}},
    {75, {"jc", 12, 0x0080, 0x0080, 0x0080, 0x0080, Op::JumpIfCarry}},
    {76, {"jnc", 12, 0x0180, 0x0180, 0x0180, 0x0180, Op::JumpIfNoCarry}},
    {77, {"break", 13, 0x0038, 0x0038, 0x0038, 0x0038, Op::Break}},
    {78, {"ret", 13, 0x0039, 0x0039, 0x0039, 0x0039, Op::Return}},
    {79, {"disable", 13, 0x003A, 0x003A, 0x003A, 0x003A, Op::Disable}},
    {80, {"reti", 13, 0x003B, 0x003B, 0x003B, 0x003B, Op::ReturnFromInterrupt}},
    {82, {"org", 14, 0x0000, 0x0000, 0x0000, 0x0000, Op::None}},
    {83, {"string", 15, 0x0000, 0x0000, 0x0000, 0x0000, Op::None}},
    {84, {"db", 16, 0x0000, 0x0000, 0x0000, 0x0000, Op::None}},
    {85, {"da", 17, 0x0000, 0x0000, 0x0000, 0x0000, Op::None}},
    {86, {"dw", 18, 0x0000, 0x0000, 0x0000, 0x0000, Op::None}},
    {87, {"end", 19, 0x0000, 0x0000, 0x0000, 0x0000, Op::None}},
    {88, {"rcfreq", 8, 0x5080, 0x5080, 0x5080, 0x5080, Op::RemoteFrequency}},
    {89, {"SC", 13, 0x003C, 0x003C, 0x003C, 0x003C, Op::SetCarry}},
    {90, {"cc", 13, 0x003D, 0x003D, 0x003D, 0x003D, Op::ClearCarry}},
    {91, {"sz", 13, 0x003E, 0x003E, 0x003E, 0x003E, Op::SetZero}},
    {92, {"cz", 13, 0x003F, 0x003F, 0x003F, 0x003F, Op::ClearZero}},
    {94, {"sout", 5, 0x10A4, 0x10A4, 0x10A4, 0x10A4, Op::SoftSerialCharacter}},
    {95, {"mbspy", 11, 0x0A06, 0x0A06, 0x0A06, 0x0A06, Op::BusSpy}},
    {96, {"netadr", 1, 0x00E1, 0x00E1, 0x00E1, 0x00E1, Op::NetAddress}},
    {97, {"netput", 4, 0x106C, 0x106C, 0x106C, 0x106C, Op::NetPut}},
    {98, {"netget", 4, 0x1070, 0x1070, 0x1070, 0x1070, Op::NetGet}},
    {99, {"decjnz", 12, 0x0480, 0x0480, 0x1058, 0x20C0, Op::DecrementJumpIfNotZero}},
    {100, {"decjz", 12, 0x0C80, 0x0C80, 0x1058, 0x20C0, Op::DecrementJumpIfZero}},
    {101, {"charg", 4, 0x1074, 0x1074, 0x1074, 0x1074, Op::Charge}},
};

// Runs while compiling and copies each listed row into its slot. If a slot number were listed
// twice, the later row would stay.
constexpr InstructionRowTable MakeRows() {
    InstructionRowTable table{};
    for (const SlotRow& entry : kSlotRows)
        table[static_cast<std::size_t>(entry.slot)] = entry.row;
    return table;
}

// Has static storage, so the reference InstructionRows returns stays valid for the whole run.
constexpr InstructionRowTable kRows = MakeRows();

// FNV-1a over the upper-case letters, so a stored mnemonic and its upper-case text meet.
constexpr std::uint32_t MnemonicHash(std::string_view text) {
    // These are the 32-bit FNV-1a offset basis and prime.
    std::uint32_t hash = 2166136261U;
    for (const char c : text) {
        // Upper-casing each character makes "mov" and "MOV" hash alike. That lets
        // FindInstructionSlot take upper-case text while the rows store lower case.
        hash ^= static_cast<unsigned char>(AsciiUpper(c));
        hash *= 16777619U;
    }
    return hash;
}

// Upper-case mnemonic -> the first slot that holds it: an open-addressed table built while
// compiling, so a run starts without building one and a lookup hashes the text once.
constexpr std::size_t kMnemonicIndexSize = 256; // a power of two, over twice the mnemonics
using MnemonicIndex = std::array<std::int16_t, kMnemonicIndexSize>;

// Each entry holds a slot number, or -1 when empty. Because the size is a power of two, masking
// with size - 1 gives the index instead of a modulo.
constexpr MnemonicIndex MakeMnemonicIndex() {
    MnemonicIndex index{};
    index.fill(-1);
    // Scans slots 0..109. Slot 0 and the other unlisted slots are skipped by the empty-mnemonic
    // check.
    for (int slot = 0; slot < kInstructionSlots - 1; ++slot) {
        const std::string_view mnemonic = kRows[slot].mnemonic;
        if (mnemonic.empty())
            continue;
        // The home entry is the low 8 bits of the hash.
        std::size_t at = MnemonicHash(mnemonic) & (kMnemonicIndexSize - 1);
        // Linear probing moves to the next entry, wrapping at 256, until it finds an empty entry
        // or one already holding this mnemonic.
        while (index[at] >= 0 && kRows[index[at]].mnemonic != mnemonic)
            at = (at + 1) & (kMnemonicIndexSize - 1);
        // Only an empty entry is filled, so if a mnemonic occurred twice, the lower slot, placed
        // first, would stay.
        if (index[at] < 0)
            index[at] = static_cast<std::int16_t>(slot);
    }
    return index;
}

constexpr MnemonicIndex kMnemonicIndex = MakeMnemonicIndex();

} // namespace

const InstructionRowTable& InstructionRows() {
    return kRows;
}

// Probes from the same home entry and in the same order as MakeMnemonicIndex. The index holds 99
// mnemonics in 256 entries, so the loop always reaches either a match or an empty entry.
int FindInstructionSlot(std::string_view upperText) {
    // An empty text returns -1 before any probing.
    if (upperText.empty())
        return -1;
    for (std::size_t at = MnemonicHash(upperText) & (kMnemonicIndexSize - 1);;
         at = (at + 1) & (kMnemonicIndexSize - 1)) {
        // An empty entry holds -1, which is returned as "not found".
        const int slot = kMnemonicIndex[at];
        // The stored mnemonic (lower case, but "SC") in upper case is the text.
        if (slot < 0 || IsKeyword(kRows[slot].mnemonic, upperText))
            return slot;
    }
}

// For example, 0x20E0 gives "20E0".
std::string OpcodeKey(std::int32_t value) {
    return HexText32(value, 4);
}

// This is a linear scan in slot order, so the lowest slot wins. For example, 0x1058 finds xor in
// slot 7, although decjnz and decjz carry 0x1058 as their WordForm too.
int SlotForOpcode(std::int32_t value) {
    // Two values have the same OpcodeKey exactly when their low 16 bits agree.
    const auto key = static_cast<std::uint16_t>(value);
    // Covers the slots 1..109 promised by the header. Slot 0 holds no instruction.
    for (int slot = 1; slot < kInstructionSlots - 1; ++slot) {
        const InstructionEntry& row = kRows[slot];
        // Within a row the forms are compared in the order ByteForm, ImmForm, WordForm,
        // WordImmForm.
        for (const std::int32_t form : {row.ByteForm, row.ImmForm, row.WordForm, row.WordImmForm}) {
            if (static_cast<std::uint16_t>(form) == key)
                return slot;
        }
    }
    // No row has any form whose low 16 bits match the value.
    return -1;
}

} // namespace voklink
