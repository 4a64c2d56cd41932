// PreparedInstruction: a ROM cell's instruction as the CPU's loop runs it — what to do, with its
// registers already turned into RAM cells and its target and successor into ROM addresses.
#pragma once

#include "assembler/InstructionDecoder.h"

#include <cstdint>

namespace voklink {

// What the loop does for an instruction. Moves, arithmetic, logic and rotations on registers, the
// jumps, decrement-and-jump and the flag instructions it carries out itself (LoopOperations.h);
// every other instruction, and bytes that are no instruction, through the handler of its slot. A
// two-operand register operation comes in the four forms of FormOffset, in that order: byte
// registers, a byte register and a constant, word registers, a word register and a constant.
enum class Operation : std::uint8_t {
    Undecoded, // not decoded yet, or one of its bytes was written since
    Handler,
    MoveByte,
    MoveByteConstant,
    MoveWord,
    MoveWordConstant,
    AddByte,
    AddByteConstant,
    AddWord,
    AddWordConstant,
    SubtractByte,
    SubtractByteConstant,
    SubtractWord,
    SubtractWordConstant,
    CompareByte,
    CompareByteConstant,
    CompareWord,
    CompareWordConstant,
    AndByte,
    AndByteConstant,
    AndWord,
    AndWordConstant,
    OrByte,
    OrByteConstant,
    OrWord,
    OrWordConstant,
    XorByte,
    XorByteConstant,
    XorWord,
    XorWordConstant,
    IncrementByte,
    IncrementWord,
    DecrementByte,
    DecrementWord,
    InvertByte,
    InvertWord,
    ClearByte,
    ClearWord,
    RotateRightByte,
    RotateRightWord,
    RotateLeftByte,
    RotateLeftWord,
    Jump,
    JumpIfZero,
    JumpIfNotZero,
    JumpIfCarry,
    JumpIfNoCarry,
    DecrementJumpIfNotZero,
    DecrementJumpIfZero,
    SetCarry,
    ClearCarry,
    SetZero,
    ClearZero,
};

// The forms of a two-operand register operation, added to its first Operation.
enum class FormOffset : std::uint8_t { ByteRegister, ByteConstant, WordRegister, WordConstant };

constexpr Operation operator+(Operation operation, FormOffset form) {
    return static_cast<Operation>(static_cast<std::uint8_t>(operation) +
                                  static_cast<std::uint8_t>(form));
}

struct PreparedInstruction {
    Operation operation = Operation::Undecoded;
    std::uint8_t slot = 0;   // Handler: the instruction-table slot; 0 for no instruction
    std::uint8_t target = 0; // RAM cell of the first register (a word's high byte)
    std::uint8_t source = 0; // RAM cell of the second register
    std::uint16_t value = 0; // the constant; a jump's target address
    std::uint16_t next = 0;  // the address after the instruction
};

// The loop's form of the instruction decoded at address; Handler when the loop has no
// operation of its own for it.
PreparedInstruction Prepare(const DecodedInstruction& instruction, std::uint16_t address);

// True when the loop carries out the slot's instruction itself.
bool IsLoopOperation(int slot);

} // namespace voklink
