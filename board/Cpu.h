// Cpu: fetches, decodes and executes the instructions of the simulated board.
#pragma once

#include "assembler/InstructionDecoder.h"
#include "assembler/InstructionTable.h"
#include "board/InstructionHandlers.h"
#include "board/Machine.h"
#include "board/PreparedInstruction.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace voklink {

class Cpu {
  public:
    // Binds every mnemonic of the instruction table to its handler or to the loop's own
    // operation.
    Cpu();

    // Executes instructions from the program counter on, each moving the program counter on:
    // to the instruction after it, where a jump leads, or where a write of the program into
    // RAM 0x40 / 0x41 put it. While an instruction runs, those cells hold its own address.
    // Runs at most `most` instructions and returns after fewer when one stops the CPU (a
    // break, a fault, a pause or delay: machine.stop and machine.waitMilliseconds tell which)
    // or leaves eventLimit or more events waiting. Returns how many ran. Bytes that decode to
    // no instruction raise a bad-command event and leave the program counter on them.
    std::uint64_t Run(Machine& machine, std::uint64_t most, std::size_t eventLimit);
    // Runs one instruction; how it ended.
    ExecutionStop Step(Machine& machine);

    const InstructionDecoder& Decoder() const { return decoder_; }
    // True when the slot's instruction has an effect: a handler or an operation of the loop.
    bool HasHandler(int slot) const;

  private:
    // Forgets the instructions decoded over ROM cells written since the last look: a
    // download, the host's ROM writes, writerom.
    void ForgetWrittenCells(BoardMemory& memory);
    // Decodes the instruction at address from the ROM's bytes there.
    void Decode(const BoardMemory& memory, std::uint16_t address);
    // An instruction without an operation of the loop: its handler runs with the program
    // counter's cells and the flags in RAM. Returns the address where the program goes on.
    std::uint16_t RunHandler(Machine& machine, std::uint16_t address);

    InstructionDecoder decoder_;
    // Per slot: the handler of an instruction the loop does not carry out itself; none for
    // slot 0, which stands for bytes that are no instruction: they raise a fault.
    std::array<InstructionHandler, kInstructionSlots> handlers_{};
    // Per ROM address: the instruction there, decoded once and again only after a write to
    // one of its bytes; the handlers' form beside the loop's.
    std::array<PreparedInstruction, kBoardRomSize> prepared_{};
    std::array<DecodedInstruction, kBoardRomSize> decoded_{};
};

} // namespace voklink
