// ArithmeticInstructions: multiplication and division. The CPU's loop carries out moves,
// addition, subtraction, comparison, logic, inc, dec, inv, clr and the rotations itself
// (LoopOperations.h).
#include "board/Alu.h"
#include "board/InstructionHandlers.h"

namespace voklink {
namespace {

// Stores an ALU result with its flags: C from the ALU, Z from the value.
void Store(Machine& machine, const DecodedInstruction& instruction, AluResult result) {
    WriteTarget(machine, instruction, result.value);
    machine.memory.SetCarry(result.carry);
    SetZeroFrom(machine, result.value);
}

void Multiply(Machine& machine, const DecodedInstruction& instruction) {
    Store(machine, instruction,
          AluMultiply(ReadTarget(machine, instruction), ReadSource(machine, instruction), 0xFFFF));
}

// Division by zero leaves the register as it was, sets C and reports the instruction's
// address; the program goes on.
void Divide(Machine& machine, const DecodedInstruction& instruction) {
    const std::uint16_t divisor = ReadSource(machine, instruction);
    if (divisor == 0) {
        machine.memory.SetCarry(true);
        machine.events.Push(MakeEvent(EventDivideError,
                                      static_cast<std::uint8_t>(machine.instructionAddress >> 8),
                                      static_cast<std::uint8_t>(machine.instructionAddress)));
        return;
    }
    Store(machine, instruction,
          {static_cast<std::uint16_t>(ReadTarget(machine, instruction) / divisor), false});
}

} // namespace

const std::vector<HandlerBinding>& ArithmeticHandlers() {
    static const std::vector<HandlerBinding> handlers = {
        {OperationId::Multiply, Multiply},
        {OperationId::Divide, Divide},
    };
    return handlers;
}

} // namespace voklink
