// InstructionHandlers: the effect of each operation of the instruction table, registered by its
// id per group of instructions, plus the operand helpers the groups share.
#pragma once

#include "assembler/InstructionDecoder.h"
#include "assembler/InstructionTable.h"
#include "board/Machine.h"

#include <cstdint>
#include <vector>

namespace voklink {

using InstructionHandler = void (*)(Machine&, const DecodedInstruction&);

struct HandlerBinding {
    OperationId operation; // the id the instruction table's rows carry
    InstructionHandler handler;
};

// One list per group of instructions (each in its own file).
const std::vector<HandlerBinding>& ArithmeticHandlers();
const std::vector<HandlerBinding>& FlowHandlers();
const std::vector<HandlerBinding>& MemoryHandlers();
const std::vector<HandlerBinding>& PinHandlers();
const std::vector<HandlerBinding>& PeripheralHandlers();
const std::vector<HandlerBinding>& OutputHandlers();

// Inline: they run for nearly every instruction executed.

// 0xFF or 0xFFFF by the operands' width.
inline std::uint16_t WidthMask(const DecodedInstruction& instruction) {
    return instruction.word ? 0xFFFF : 0xFF;
}

// The destination register of a one- or two-operand instruction, in its width.
inline std::uint16_t ReadTarget(const Machine& machine, const DecodedInstruction& instruction) {
    return instruction.word ? machine.memory.WordRegister(instruction.first)
                            : machine.memory.ByteRegister(instruction.first);
}

inline void WriteTarget(Machine& machine, const DecodedInstruction& instruction,
                        std::uint16_t value) {
    if (instruction.word)
        machine.memory.SetWordRegister(instruction.first, value);
    else
        machine.memory.SetByteRegister(instruction.first, static_cast<std::uint8_t>(value));
}

// The source: the second register or the constant.
inline std::uint16_t ReadSource(const Machine& machine, const DecodedInstruction& instruction) {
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

// A program's write into RAM (writeram, poke); a write to the program counter's cells is
// where the program goes on.
void WriteRamCell(Machine& machine, std::uint8_t address, std::uint8_t value);

// Stops the CPU with a bad-command event carrying the instruction's first two bytes.
void RaiseFault(Machine& machine, const DecodedInstruction& instruction);

inline void SetZeroFrom(Machine& machine, std::uint16_t value) {
    machine.memory.SetZero(value == 0);
}

} // namespace voklink
