// MemoryInstructions: register-indirect RAM and ROM access, peek and poke, push and pop.
#include "board/InstructionHandlers.h"

#include <array>

namespace voklink {
namespace {

// readram Bvalue, Baddress: Bvalue = RAM[Baddress]; Z from the byte.
void ReadRam(Machine& machine, const DecodedInstruction& instruction) {
    const std::uint8_t value = machine.memory.Ram(machine.memory.ByteRegister(instruction.second));
    machine.memory.SetByteRegister(instruction.first, value);
    SetZeroFrom(machine, value);
}

// writeram Bvalue, Baddress: RAM[Baddress] = Bvalue.
void WriteRam(Machine& machine, const DecodedInstruction& instruction) {
    WriteRamCell(machine, machine.memory.ByteRegister(instruction.second),
                 machine.memory.ByteRegister(instruction.first));
}

// readrom Wvalue, Waddress: Wvalue = the ROM byte at Waddress (high byte 0); Z from the byte.
void ReadRom(Machine& machine, const DecodedInstruction& instruction) {
    const std::uint8_t value =
        machine.memory.CodeByte(machine.memory.WordRegister(instruction.second));
    machine.memory.SetWordRegister(instruction.first, value);
    SetZeroFrom(machine, value);
}

// writerom Wvalue, Waddress: the ROM byte at Waddress = the low byte of Wvalue.
void WriteRom(Machine& machine, const DecodedInstruction& instruction) {
    const std::uint16_t address = machine.memory.WordRegister(instruction.second) & kRomAddressMask;
    machine.memory.SetRom(
        address, static_cast<std::uint8_t>(machine.memory.WordRegister(instruction.first)));
}

// peek W: high byte = RAM address, low byte = RAM[that address].
void Peek(Machine& machine, const DecodedInstruction& instruction) {
    const std::uint16_t word = machine.memory.WordRegister(instruction.first);
    const std::uint8_t value = machine.memory.Ram(static_cast<std::uint8_t>(word >> 8));
    machine.memory.SetWordRegister(instruction.first,
                                   static_cast<std::uint16_t>((word & 0xFF00) | value));
    SetZeroFrom(machine, value);
}

// poke W: RAM[high byte] = low byte.
void Poke(Machine& machine, const DecodedInstruction& instruction) {
    const std::uint16_t word = machine.memory.WordRegister(instruction.first);
    WriteRamCell(machine, static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word));
}

// A word goes on the stack high byte first and comes off in the same order.
void Push(Machine& machine, const DecodedInstruction& instruction) {
    const std::uint16_t value = ReadTarget(machine, instruction);
    const std::array<std::uint8_t, 2> word = {static_cast<std::uint8_t>(value >> 8),
                                              static_cast<std::uint8_t>(value)};
    const bool pushed = IsWordLayout(instruction.layout)
                            ? machine.memory.Push(word)
                            : machine.memory.Push(std::span(word).subspan(1));
    if (!pushed)
        RaiseFault(machine, instruction);
}

void Pop(Machine& machine, const DecodedInstruction& instruction) {
    std::array<std::uint8_t, 2> word{};
    const bool popped = IsWordLayout(instruction.layout)
                            ? machine.memory.Pop(word)
                            : machine.memory.Pop(std::span(word).subspan(1));
    if (!popped) {
        RaiseFault(machine, instruction);
        return;
    }
    WriteTarget(machine, instruction, static_cast<std::uint16_t>(word[0] << 8 | word[1]));
}

} // namespace

const std::vector<HandlerBinding>& MemoryHandlers() {
    static const std::vector<HandlerBinding> handlers = {
        {OperationId::ReadRam, ReadRam}, {OperationId::WriteRam, WriteRam},
        {OperationId::ReadRom, ReadRom}, {OperationId::WriteRom, WriteRom},
        {OperationId::Peek, Peek},       {OperationId::Poke, Poke},
        {OperationId::Push, Push},       {OperationId::Pop, Pop},
    };
    return handlers;
}

} // namespace voklink
