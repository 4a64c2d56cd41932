// LoopOperations: the effect of the instructions the CPU's loop carries out itself. They touch
// only the registers in RAM and the carry and zero flags, which the loop holds apart from
// their RAM cell while it runs.
#pragma once

#include "board/Alu.h"
#include "board/PreparedInstruction.h"

#include <cstdint>

namespace voklink {

// The registers in RAM and the two flags, which the loop holds in locals of its own.
struct LoopState {
    std::uint8_t* ram;
    bool& carry;
    bool& zero;
};

struct ByteWidth {
    static constexpr std::uint16_t kMask = 0xFF;
    static std::uint16_t Read(const std::uint8_t* ram, std::uint8_t cell) { return ram[cell]; }
    static void Write(std::uint8_t* ram, std::uint8_t cell, std::uint16_t value) {
        ram[cell] = static_cast<std::uint8_t>(value);
    }
};

// A word register: high byte first.
struct WordWidth {
    static constexpr std::uint16_t kMask = 0xFFFF;
    static std::uint16_t Read(const std::uint8_t* ram, std::uint8_t cell) {
        return static_cast<std::uint16_t>(ram[cell] << 8 | ram[cell + 1]);
    }
    static void Write(std::uint8_t* ram, std::uint8_t cell, std::uint16_t value) {
        ram[cell] = static_cast<std::uint8_t>(value >> 8);
        ram[cell + 1] = static_cast<std::uint8_t>(value);
    }
};

struct RegisterSource {
    template <typename Width>
    static std::uint16_t Read(const std::uint8_t* ram, const PreparedInstruction& instruction) {
        return Width::Read(ram, instruction.source);
    }
};

struct ConstantSource {
    template <typename Width>
    static std::uint16_t Read(const std::uint8_t*, const PreparedInstruction& instruction) {
        return instruction.value;
    }
};

enum class TwoOperand { Move, Add, Subtract, Compare, And, Or, Xor };

// Each operation returns the address where the program goes on.

// Move sets no flag; add and subtract set C from the ALU, logic clears it; compare only sets
// the flags. Z from the result.
template <TwoOperand kind, typename Width, typename Source>
inline std::uint16_t RunTwoOperand(LoopState& state, const PreparedInstruction& instruction) {
    const std::uint16_t source = Source::template Read<Width>(state.ram, instruction);
    if constexpr (kind == TwoOperand::Move) {
        Width::Write(state.ram, instruction.target, source & Width::kMask);
    } else {
        const std::uint16_t target = Width::Read(state.ram, instruction.target);
        AluResult result;
        if constexpr (kind == TwoOperand::Add)
            result = AluAdd(target, source, Width::kMask);
        else if constexpr (kind == TwoOperand::Subtract || kind == TwoOperand::Compare)
            result = AluSubtract(target, source, Width::kMask);
        else if constexpr (kind == TwoOperand::And)
            result = {static_cast<std::uint16_t>(target & source & Width::kMask), false};
        else if constexpr (kind == TwoOperand::Or)
            result = {static_cast<std::uint16_t>((target | source) & Width::kMask), false};
        else
            result = {static_cast<std::uint16_t>((target ^ source) & Width::kMask), false};
        if constexpr (kind != TwoOperand::Compare)
            Width::Write(state.ram, instruction.target, result.value);
        state.carry = result.carry;
        state.zero = result.value == 0;
    }
    return instruction.next;
}

enum class OneOperand { Increment, Decrement, Invert, Clear, RotateRight, RotateLeft };

// Increment and decrement set C (a carry out, a borrow) and Z; the rotations rotate through C
// and set Z; invert sets Z; clear sets Z.
template <OneOperand kind, typename Width>
inline std::uint16_t RunOneOperand(LoopState& state, const PreparedInstruction& instruction) {
    const std::uint16_t target = Width::Read(state.ram, instruction.target);
    if constexpr (kind == OneOperand::Increment || kind == OneOperand::Decrement ||
                  kind == OneOperand::RotateRight || kind == OneOperand::RotateLeft) {
        AluResult result;
        if constexpr (kind == OneOperand::Increment)
            result = AluAdd(target, 1, Width::kMask);
        else if constexpr (kind == OneOperand::Decrement)
            result = AluSubtract(target, 1, Width::kMask);
        else if constexpr (kind == OneOperand::RotateRight)
            result = AluRotateRight(target, state.carry, Width::kMask);
        else
            result = AluRotateLeft(target, state.carry, Width::kMask);
        Width::Write(state.ram, instruction.target, result.value);
        state.carry = result.carry;
        state.zero = result.value == 0;
    } else {
        const std::uint16_t value =
            kind == OneOperand::Invert ? static_cast<std::uint16_t>(~target & Width::kMask) : 0;
        Width::Write(state.ram, instruction.target, value);
        state.zero = value == 0;
    }
    return instruction.next;
}

inline std::uint16_t JumpIf(bool condition, const PreparedInstruction& instruction) {
    return condition ? instruction.value : instruction.next;
}

// decjnz, decjz: decrements the byte register (Z from the result, C unchanged) and jumps when
// the result is not 0, or is 0.
template <bool jumpIfZero>
inline std::uint16_t DecrementAndJump(LoopState& state, const PreparedInstruction& instruction) {
    const auto value = static_cast<std::uint8_t>(state.ram[instruction.target] - 1);
    state.ram[instruction.target] = value;
    state.zero = value == 0;
    return JumpIf(state.zero == jumpIfZero, instruction);
}

} // namespace voklink
