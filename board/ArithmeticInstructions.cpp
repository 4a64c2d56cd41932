// ArithmeticInstructions: moves, arithmetic, logic and the one-register operations.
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

// Logic clears C and sets Z from the result.
void StoreLogic(Machine& machine, const DecodedInstruction& instruction, std::uint16_t value) {
    Store(machine, instruction,
          {static_cast<std::uint16_t>(value & WidthMask(instruction)), false});
}

void Move(Machine& machine, const DecodedInstruction& instruction) {
    WriteTarget(machine, instruction, ReadSource(machine, instruction) & WidthMask(instruction));
}

void Add(Machine& machine, const DecodedInstruction& instruction) {
    Store(machine, instruction,
          AluAdd(ReadTarget(machine, instruction), ReadSource(machine, instruction),
                 WidthMask(instruction)));
}

void Subtract(Machine& machine, const DecodedInstruction& instruction) {
    Store(machine, instruction,
          AluSubtract(ReadTarget(machine, instruction), ReadSource(machine, instruction),
                      WidthMask(instruction)));
}

void Compare(Machine& machine, const DecodedInstruction& instruction) {
    const AluResult result = AluSubtract(ReadTarget(machine, instruction),
                                         ReadSource(machine, instruction), WidthMask(instruction));
    machine.memory.SetCarry(result.carry);
    SetZeroFrom(machine, result.value);
}

void And(Machine& machine, const DecodedInstruction& instruction) {
    StoreLogic(machine, instruction,
               ReadTarget(machine, instruction) & ReadSource(machine, instruction));
}

void Or(Machine& machine, const DecodedInstruction& instruction) {
    StoreLogic(machine, instruction,
               ReadTarget(machine, instruction) | ReadSource(machine, instruction));
}

void Xor(Machine& machine, const DecodedInstruction& instruction) {
    StoreLogic(machine, instruction,
               ReadTarget(machine, instruction) ^ ReadSource(machine, instruction));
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

void Increment(Machine& machine, const DecodedInstruction& instruction) {
    Store(machine, instruction,
          AluAdd(ReadTarget(machine, instruction), 1, WidthMask(instruction)));
}

void Decrement(Machine& machine, const DecodedInstruction& instruction) {
    Store(machine, instruction,
          AluSubtract(ReadTarget(machine, instruction), 1, WidthMask(instruction)));
}

void Invert(Machine& machine, const DecodedInstruction& instruction) {
    const std::uint16_t value =
        static_cast<std::uint16_t>(~ReadTarget(machine, instruction) & WidthMask(instruction));
    WriteTarget(machine, instruction, value);
    SetZeroFrom(machine, value);
}

void Clear(Machine& machine, const DecodedInstruction& instruction) {
    WriteTarget(machine, instruction, 0);
    machine.memory.SetZero(true);
}

void RotateRight(Machine& machine, const DecodedInstruction& instruction) {
    Store(machine, instruction,
          AluRotateRight(ReadTarget(machine, instruction), machine.memory.Carry(),
                         WidthMask(instruction)));
}

void RotateLeft(Machine& machine, const DecodedInstruction& instruction) {
    Store(machine, instruction,
          AluRotateLeft(ReadTarget(machine, instruction), machine.memory.Carry(),
                        WidthMask(instruction)));
}

} // namespace

const std::vector<HandlerBinding>& ArithmeticHandlers() {
    static const std::vector<HandlerBinding> handlers = {
        {"mov", Move},   {"add", Add},   {"sub", Subtract},   {"cmp", Compare},
        {"and", And},    {"or", Or},     {"xor", Xor},        {"mul", Multiply},
        {"div", Divide}, {"la", Move},   {"inc", Increment},  {"dec", Decrement},
        {"inv", Invert}, {"clr", Clear}, {"rr", RotateRight}, {"rl", RotateLeft},
    };
    return handlers;
}

} // namespace voklink
