// Cpu: binding mnemonics to handlers, and the fetch-decode-execute step.
#include "board/Cpu.h"

#include <array>

namespace voklink {

Cpu::Cpu() {
    // Zero bytes decode alike at every address; the cache starts as an empty ROM's.
    constexpr std::array<std::uint8_t, 4> kNoBytes{};
    decoded_.fill(decoder_.Decode(kNoBytes, 0));
    const InstructionRowTable& rows = InstructionRows();
    for (const auto* group : {&ArithmeticHandlers(), &FlowHandlers(), &MemoryHandlers(),
                              &PinHandlers(), &PeripheralHandlers(), &OutputHandlers()}) {
        for (const HandlerBinding& binding : *group) {
            for (int slot = 1; slot < kInstructionSlots; ++slot) {
                if (rows[slot].mnemonic == binding.mnemonic)
                    handlers_[slot] = binding.handler;
            }
        }
    }
}

bool Cpu::HasHandler(int slot) const {
    return slot >= 0 && slot < kInstructionSlots && handlers_[slot] != nullptr;
}

namespace {

// The four bytes from address on, wrapping at the ROM's end, as one word.
std::uint32_t CodeWord(const BoardMemory& memory, std::uint16_t address) {
    const std::uint8_t* rom = memory.RomImage().data();
    if (std::size_t{address} + 4 <= kBoardRomSize) [[likely]]
        return rom[address] | rom[address + 1] << 8 | rom[address + 2] << 16 |
               static_cast<std::uint32_t>(rom[address + 3]) << 24;
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
        word = word << 8 | memory.CodeByte(static_cast<std::uint16_t>(address + i));
    return word;
}

std::uint32_t BytesWord(const std::array<std::uint8_t, 4>& bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

inline const DecodedInstruction& Cpu::DecodedAt(const BoardMemory& memory,
                                                std::uint16_t address) const {
    DecodedInstruction& cached = decoded_[address];
    // The decoding depends on the four bytes from address on; it is redone when they changed.
    const std::uint32_t word = CodeWord(memory, address);
    if (word != BytesWord(cached.bytes)) [[unlikely]] {
        const std::array<std::uint8_t, 4> bytes = {
            static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
        cached = decoder_.Decode(bytes, address);
    }
    return cached;
}

ExecutionStop Cpu::Step(Machine& machine) const {
    const auto address =
        static_cast<std::uint16_t>(machine.memory.ProgramCounter() & kRomAddressMask);
    const DecodedInstruction& instruction = DecodedAt(machine.memory, address);
    machine.instructionAddress = address;
    machine.nextAddress =
        static_cast<std::uint16_t>((address + instruction.length) & kRomAddressMask);
    machine.programCounterWritten = false;
    machine.stop = ExecutionStop::None;
    machine.waitMilliseconds = 0;
    // While the instruction runs, the program counter's cells hold its own address.
    machine.memory.SetProgramCounter(address);
    if (HasHandler(instruction.slot))
        handlers_[instruction.slot](machine, instruction);
    else
        RaiseFault(machine, instruction);
    if (machine.programCounterWritten)
        machine.nextAddress =
            static_cast<std::uint16_t>(machine.memory.ProgramCounter() & kRomAddressMask);
    machine.memory.SetProgramCounter(machine.nextAddress);
    return machine.stop;
}

} // namespace voklink
