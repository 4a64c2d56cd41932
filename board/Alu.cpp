// Alu: add, subtract, multiply and rotate with carry.
#include "board/Alu.h"

namespace voklink {

AluResult AluMultiply(std::uint16_t a, std::uint16_t b, std::uint16_t mask) {
    const std::uint32_t product = std::uint32_t{a} * b;
    return {static_cast<std::uint16_t>(product & mask), product > mask};
}

AluResult AluRotateRight(std::uint16_t value, bool carry, std::uint16_t mask) {
    const std::uint16_t top = static_cast<std::uint16_t>((mask >> 1) + 1);
    const std::uint16_t rotated = static_cast<std::uint16_t>((value >> 1) | (carry ? top : 0));
    return {static_cast<std::uint16_t>(rotated & mask), (value & 1) != 0};
}

AluResult AluRotateLeft(std::uint16_t value, bool carry, std::uint16_t mask) {
    const std::uint16_t top = static_cast<std::uint16_t>((mask >> 1) + 1);
    const std::uint16_t rotated = static_cast<std::uint16_t>((value << 1) | (carry ? 1 : 0));
    return {static_cast<std::uint16_t>(rotated & mask), (value & top) != 0};
}

} // namespace voklink
