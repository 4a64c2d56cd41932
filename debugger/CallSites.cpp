// CallSites: calls and return addresses of the downloaded program.
#include "debugger/CallSites.h"

#include "assembler/InstructionDecoder.h"
#include "assembler/InstructionTable.h"

#include <array>

namespace voklink {
namespace {

// Looks up, once on first use, the instruction table's slot whose mnemonic is "call" and keeps it;
// -1 when no row has that mnemonic.
int CallSlot() {
    static const int slot = [] {
        const InstructionRowTable& rows = InstructionRows();
        for (int k = 0; k < kInstructionSlots; ++k) {
            if (rows[static_cast<std::size_t>(k)].mnemonic == "call")
                return k;
        }
        return -1;
    }();
    return slot;
}

DecodedInstruction DecodeAt(const ProgramLines& program, std::int32_t address) {
    // Reads four image bytes from address up, the same bound FollowsCall uses for a call's length.
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = program.ImageByte(address + static_cast<std::int32_t>(k));
    return TableDecoder().Decode(bytes, static_cast<std::uint16_t>(address));
}

// Whether a call of the program ends right before address.
bool FollowsCall(const ProgramLines& program, std::int32_t address) {
    // Tries each length 1 to 4 backwards: for address 0x0105 it checks instructions starting at
    // 0x0104 down to 0x0101, and a call ending exactly at 0x0105 counts.
    for (std::int32_t length = 1; length <= 4; ++length) {
        if (address - length >= 0 && AddressAfterCall(program, address - length) == address)
            return true;
    }
    return false;
}

} // namespace

std::int32_t AddressAfterCall(const ProgramLines& program, std::int32_t address) {
    if (address < 0 || program.LineAt(address) == 0)
        return -1; // no instruction of the program begins there
    const DecodedInstruction instruction = DecodeAt(program, address);
    // Only the table slot marks a call, so a 3-byte call at 0x0040 gives 0x0043.
    if (instruction.slot != CallSlot())
        return -1;
    return address + instruction.length;
}

ReturnSlot InnermostReturn(const ProgramLines& program, std::span<const std::uint8_t> stack) {
    // Pairs are tried from the top down, so the first match lies nearest the stack pointer: for
    // stack bytes 01 05 7F, 0x057F is tried first, then 0x0105 gives offset 0.
    for (std::size_t high = stack.size(); high >= 2; --high) {
        const std::int32_t address = stack[high - 2] << 8 | stack[high - 1];
        if (FollowsCall(program, address))
            return ReturnSlot{.address = address, .offset = high - 2};
    }
    return {};
}

} // namespace voklink
