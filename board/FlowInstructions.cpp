// FlowInstructions: calls and returns, the indirect jump and break. The CPU's loop carries
// out the other jumps, decrement-and-jump and the flag instructions itself (LoopOperations.h).
#include "board/InstructionHandlers.h"

#include <array>

namespace voklink {
namespace {

void JumpTo(Machine& machine, std::uint16_t target) {
    machine.nextAddress = static_cast<std::uint16_t>(target & kRomAddressMask);
}

void JumpIndirect(Machine& machine, const DecodedInstruction& instruction) {
    JumpTo(machine, machine.memory.WordRegister(instruction.first));
}

// The return address goes on the stack high byte first.
void Call(Machine& machine, const DecodedInstruction& instruction) {
    const std::array<std::uint8_t, 2> returnAddress = {
        static_cast<std::uint8_t>(machine.nextAddress >> 8),
        static_cast<std::uint8_t>(machine.nextAddress)};
    if (!machine.memory.Push(returnAddress)) {
        RaiseFault(machine, instruction);
        return;
    }
    JumpTo(machine, instruction.value);
}

void Return(Machine& machine, const DecodedInstruction& instruction) {
    std::array<std::uint8_t, 2> returnAddress{};
    if (!machine.memory.Pop(returnAddress)) {
        RaiseFault(machine, instruction);
        return;
    }
    JumpTo(machine, static_cast<std::uint16_t>(returnAddress[0] << 8 | returnAddress[1]));
}

void Break(Machine& machine, const DecodedInstruction&) {
    machine.events.Push(MakeEvent(EventBreak));
    machine.stop = ExecutionStop::Break;
}

} // namespace

const std::vector<HandlerBinding>& FlowHandlers() {
    static const std::vector<HandlerBinding> handlers = {
        {OperationId::Call, Call},     {OperationId::JumpIndirect, JumpIndirect},
        {OperationId::Return, Return}, {OperationId::ReturnFromInterrupt, Return},
        {OperationId::Break, Break},
    };
    return handlers;
}

} // namespace voklink
