// FlowInstructions: jumps, calls and returns, decrement-and-jump, break and the flag
// instructions.
#include "board/InstructionHandlers.h"

#include <array>

namespace voklink {
namespace {

void JumpTo(Machine& machine, std::uint16_t target) {
    machine.nextAddress = static_cast<std::uint16_t>(target & kRomAddressMask);
}

void Jump(Machine& machine, const DecodedInstruction& instruction) {
    JumpTo(machine, instruction.value);
}

void JumpIfZero(Machine& machine, const DecodedInstruction& instruction) {
    if (machine.memory.Zero())
        JumpTo(machine, instruction.value);
}

void JumpIfNotZero(Machine& machine, const DecodedInstruction& instruction) {
    if (!machine.memory.Zero())
        JumpTo(machine, instruction.value);
}

void JumpIfCarry(Machine& machine, const DecodedInstruction& instruction) {
    if (machine.memory.Carry())
        JumpTo(machine, instruction.value);
}

void JumpIfNoCarry(Machine& machine, const DecodedInstruction& instruction) {
    if (!machine.memory.Carry())
        JumpTo(machine, instruction.value);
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

// Decrements the byte register (Z from the result, C unchanged) and jumps by the result.
std::uint8_t DecrementCounter(Machine& machine, const DecodedInstruction& instruction) {
    const auto value =
        static_cast<std::uint8_t>(machine.memory.ByteRegister(instruction.first) - 1);
    machine.memory.SetByteRegister(instruction.first, value);
    SetZeroFrom(machine, value);
    return value;
}

void DecrementJumpNotZero(Machine& machine, const DecodedInstruction& instruction) {
    if (DecrementCounter(machine, instruction) != 0)
        JumpTo(machine, instruction.value);
}

void DecrementJumpZero(Machine& machine, const DecodedInstruction& instruction) {
    if (DecrementCounter(machine, instruction) == 0)
        JumpTo(machine, instruction.value);
}

void Break(Machine& machine, const DecodedInstruction&) {
    machine.events.Push(MakeEvent(EventBreak));
    machine.stop = ExecutionStop::Break;
}

void SetCarry(Machine& machine, const DecodedInstruction&) {
    machine.memory.SetCarry(true);
}
void ClearCarry(Machine& machine, const DecodedInstruction&) {
    machine.memory.SetCarry(false);
}
void SetZero(Machine& machine, const DecodedInstruction&) {
    machine.memory.SetZero(true);
}
void ClearZero(Machine& machine, const DecodedInstruction&) {
    machine.memory.SetZero(false);
}

} // namespace

const std::vector<HandlerBinding>& FlowHandlers() {
    static const std::vector<HandlerBinding> handlers = {
        {"jmp", Jump},
        {"goto", Jump},
        {"call", Call},
        {"jz", JumpIfZero},
        {"jnz", JumpIfNotZero},
        {"jc", JumpIfCarry},
        {"jnc", JumpIfNoCarry},
        {"jmpi", JumpIndirect},
        {"decjnz", DecrementJumpNotZero},
        {"decjz", DecrementJumpZero},
        {"ret", Return},
        {"reti", Return},
        {"break", Break},
        {"SC", SetCarry},
        {"cc", ClearCarry},
        {"sz", SetZero},
        {"cz", ClearZero},
    };
    return handlers;
}

} // namespace voklink
