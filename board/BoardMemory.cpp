// BoardMemory: RAM, ROM, the CPU state cells and the stack of the simulated board.
#include "board/BoardMemory.h"

namespace voklink {

BoardMemory::BoardMemory() = default;

std::uint8_t BoardMemory::Rom(std::uint16_t address) const {
    return address < kBoardRomSize ? rom_[address] : kAbsentRomByte;
}

// Notes the write in bit address % 64 of word address / 64. For example, address 130 sets bit 2 of
// word 2. romWritten_ lets TakeRomWrites return at once when nothing was written.
bool BoardMemory::SetRom(std::uint16_t address, std::uint8_t value) {
    if (address >= kBoardRomSize)
        return false;
    rom_[address] = value;
    romWrites_[address / kWriteWordBits] |= std::uint64_t{1} << (address % kWriteWordBits);
    romWritten_ = true;
    return true;
}

void BoardMemory::ClearRom() {
    rom_.fill(0);
    // Every cell is noted as written, so the CPU decodes the whole ROM afresh.
    romWrites_.fill(~std::uint64_t{0});
    romWritten_ = true;
}

bool BoardMemory::Push(std::span<const std::uint8_t> bytes) {
    const unsigned pointer = StackPointer();
    // The pointer must lie in the stack, and the pushed bytes must end at or before StackEnd. For
    // example, at StackBottom a two-byte push leaves the pointer at StackBottom + 2.
    if (pointer < TargetRam::StackBottom || pointer + bytes.size() > TargetRam::StackEnd)
        return false;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ram_[pointer + i] = bytes[i];
    SetStackPointer(static_cast<std::uint8_t>(pointer + bytes.size()));
    return true;
}

bool BoardMemory::Pop(std::span<std::uint8_t> bytes) {
    const unsigned pointer = StackPointer();
    // The pointer must be at least bytes.size() above StackBottom, so start never falls below the
    // stack.
    if (pointer > TargetRam::StackEnd || pointer < TargetRam::StackBottom + bytes.size())
        return false;
    // Bytes come back in the order they were pushed: pushing [a, b] and then popping two yields
    // [a, b].
    const unsigned start = pointer - static_cast<unsigned>(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = ram_[start + i];
    SetStackPointer(static_cast<std::uint8_t>(start));
    return true;
}

} // namespace voklink
