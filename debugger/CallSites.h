// CallSites: where a `call` of the downloaded program returns to — after the call at an
// address, and the innermost return address the stack holds — for step over and step out.
#pragma once

#include "debugger/BreakpointLines.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace voklink {

// The address of the instruction after the `call` at address; -1 when the program's
// instruction there is no call.
std::int32_t AddressAfterCall(const ProgramLines& program, std::int32_t address);

// The innermost return address on the stack: the pair of bytes (high byte first) nearest the
// stack pointer that names the address right after one of the program's calls; bytes the
// subroutine pushed after its return address are passed over. stack: the stack's cells from
// its bottom up to (not including) the stack pointer. -1 when the stack holds none.
// offset: the return address's high byte's place from the stack's bottom, where the stack
// pointer stands again once the subroutine has returned.
struct ReturnSlot {
    std::int32_t address = -1; // -1: the stack holds none
    std::size_t offset = 0;
};
ReturnSlot InnermostReturn(const ProgramLines& program, std::span<const std::uint8_t> stack);

} // namespace voklink
