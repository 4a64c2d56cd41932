// OperandAccess: reading and writing the registers an instruction names, shared by the
// instruction groups.
#include "board/InstructionHandlers.h"

namespace voklink {

std::uint16_t WidthMask(const DecodedInstruction& instruction) {
    return IsWordLayout(instruction.layout) ? 0xFFFF : 0xFF;
}

std::uint16_t ReadTarget(const Machine& machine, const DecodedInstruction& instruction) {
    return IsWordLayout(instruction.layout) ? machine.memory.WordRegister(instruction.first)
                                            : machine.memory.ByteRegister(instruction.first);
}

void WriteTarget(Machine& machine, const DecodedInstruction& instruction, std::uint16_t value) {
    if (IsWordLayout(instruction.layout))
        machine.memory.SetWordRegister(instruction.first, value);
    else
        machine.memory.SetByteRegister(instruction.first, static_cast<std::uint8_t>(value));
}

std::uint16_t ReadSource(const Machine& machine, const DecodedInstruction& instruction) {
    switch (instruction.layout) {
    case OperandLayout::BytePair:
        return machine.memory.ByteRegister(instruction.second);
    case OperandLayout::WordPair:
    case OperandLayout::PinWord:
        return machine.memory.WordRegister(instruction.second);
    default:
        return instruction.value;
    }
}

void WriteRamCell(Machine& machine, std::uint8_t address, std::uint8_t value) {
    machine.memory.SetRam(address, value);
    if (address == BoardAddress::ProgramCounterHigh || address == BoardAddress::ProgramCounterLow)
        machine.programCounterWritten = true;
}

void RaiseFault(Machine& machine, const DecodedInstruction& instruction) {
    machine.events.Push(MakeEvent(EventBadCommand, instruction.bytes[0], instruction.bytes[1]));
    machine.nextAddress = machine.instructionAddress;
    machine.stop = ExecutionStop::Fault;
}

void SetZeroFrom(Machine& machine, std::uint16_t value) {
    machine.memory.SetZero(value == 0);
}

} // namespace voklink
