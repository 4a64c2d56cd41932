// Alu: the arithmetic of the simulated CPU on 8- or 16-bit values, with the carry it produces.
#pragma once

#include <cstdint>

namespace voklink {

struct AluResult {
    std::uint16_t value = 0;
    bool carry = false;
};

// mask is 0xFF or 0xFFFF. Carry: a carry out of the width for add, inc and mul; a borrow for
// sub and dec; the bit shifted out for the rotations.
inline AluResult AluAdd(std::uint16_t a, std::uint16_t b, std::uint16_t mask) {
    const std::uint32_t sum = std::uint32_t{a} + b;
    return {static_cast<std::uint16_t>(sum & mask), sum > mask};
}
inline AluResult AluSubtract(std::uint16_t a, std::uint16_t b, std::uint16_t mask) {
    return {static_cast<std::uint16_t>((a - b) & mask), b > a};
}
inline AluResult AluMultiply(std::uint16_t a, std::uint16_t b, std::uint16_t mask) {
    const std::uint32_t product = std::uint32_t{a} * b;
    return {static_cast<std::uint16_t>(product & mask), product > mask};
}
// Rotations through the carry: the old carry enters at the other end.
inline AluResult AluRotateRight(std::uint16_t value, bool carry, std::uint16_t mask) {
    const auto top = static_cast<std::uint16_t>((mask >> 1) + 1);
    const auto rotated = static_cast<std::uint16_t>((value >> 1) | (carry ? top : 0));
    return {static_cast<std::uint16_t>(rotated & mask), (value & 1) != 0};
}
inline AluResult AluRotateLeft(std::uint16_t value, bool carry, std::uint16_t mask) {
    const auto top = static_cast<std::uint16_t>((mask >> 1) + 1);
    const auto rotated = static_cast<std::uint16_t>((value << 1) | (carry ? 1 : 0));
    return {static_cast<std::uint16_t>(rotated & mask), (value & top) != 0};
}

} // namespace voklink
