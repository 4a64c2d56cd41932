// Alu: multiplication with carry.
#include "board/Alu.h"

namespace voklink {

AluResult AluMultiply(std::uint16_t a, std::uint16_t b, std::uint16_t mask) {
    const std::uint32_t product = std::uint32_t{a} * b;
    return {static_cast<std::uint16_t>(product & mask), product > mask};
}

} // namespace voklink
