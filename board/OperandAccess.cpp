// OperandAccess: a program's write into RAM, which may move the program counter, and the
// fault of bytes that are no instruction.
#include "board/InstructionHandlers.h"

namespace voklink {

void WriteRamCell(Machine& machine, std::uint8_t address, std::uint8_t value) {
    machine.memory.SetRam(address, value);
    if (address == TargetRam::ProgramCounterHigh || address == TargetRam::ProgramCounterLow)
        machine.programCounterWritten = true;
}

void RaiseFault(Machine& machine, const DecodedInstruction& instruction) {
    machine.events.Push(MakeEvent(EventBadCommand, instruction.bytes[0], instruction.bytes[1]));
    machine.nextAddress = machine.instructionAddress;
    machine.stop = ExecutionStop::Fault;
}

} // namespace voklink
