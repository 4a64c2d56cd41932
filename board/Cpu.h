// Cpu: fetches, decodes and executes one instruction of the simulated board.
#pragma once

#include "assembler/InstructionDecoder.h"
#include "assembler/InstructionTable.h"
#include "board/InstructionHandlers.h"
#include "board/Machine.h"

#include <array>

namespace voklink {

class Cpu {
  public:
    // Binds every mnemonic of the instruction table to its handler.
    Cpu();

    // Executes the instruction at the program counter and moves the program counter on: to
    // the instruction after it, where a jump leads, or where a write of the program into RAM
    // 0x40 / 0x41 put it. Bytes that decode to no instruction raise a bad-command event and leave
    // the program counter on them.
    ExecutionStop Step(Machine& machine) const;

    const InstructionDecoder& Decoder() const { return decoder_; }
    bool HasHandler(int slot) const;

  private:
    // The instruction at address, decoded once and again only when its bytes changed (a
    // download, writerom).
    const DecodedInstruction& DecodedAt(const BoardMemory& memory, std::uint16_t address) const;

    InstructionDecoder decoder_;
    std::array<InstructionHandler, kInstructionSlots> handlers_{};
    // Per ROM address: the instruction decoded there, with the bytes it was decoded from.
    mutable std::array<DecodedInstruction, kBoardRomSize> decoded_{};
};

} // namespace voklink
