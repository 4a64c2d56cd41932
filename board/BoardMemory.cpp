// BoardMemory: RAM, ROM, the CPU state cells and the stack of the simulated board.
#include "board/BoardMemory.h"

namespace voklink {

BoardMemory::BoardMemory() = default;

std::uint8_t BoardMemory::Rom(std::uint16_t address) const {
    return address < kBoardRomSize ? rom_[address] : kAbsentRomByte;
}

bool BoardMemory::SetRom(std::uint16_t address, std::uint8_t value) {
    if (address >= kBoardRomSize)
        return false;
    rom_[address] = value;
    return true;
}

std::uint16_t BoardMemory::ProgramCounter() const {
    return static_cast<std::uint16_t>(ram_[BoardAddress::ProgramCounterHigh] << 8 |
                                      ram_[BoardAddress::ProgramCounterLow]);
}

void BoardMemory::SetProgramCounter(std::uint16_t value) {
    ram_[BoardAddress::ProgramCounterHigh] = static_cast<std::uint8_t>(value >> 8);
    ram_[BoardAddress::ProgramCounterLow] = static_cast<std::uint8_t>(value);
}

std::uint8_t BoardMemory::ByteRegister(int number) const {
    return ram_[BoardAddress::Registers + (number & 31)];
}

void BoardMemory::SetByteRegister(int number, std::uint8_t value) {
    ram_[BoardAddress::Registers + (number & 31)] = value;
}

std::uint16_t BoardMemory::WordRegister(int number) const {
    const int high = BoardAddress::Registers + 2 * (number & 31);
    return static_cast<std::uint16_t>(ram_[high] << 8 | ram_[high + 1]);
}

void BoardMemory::SetWordRegister(int number, std::uint16_t value) {
    const int high = BoardAddress::Registers + 2 * (number & 31);
    ram_[high] = static_cast<std::uint8_t>(value >> 8);
    ram_[high + 1] = static_cast<std::uint8_t>(value);
}

bool BoardMemory::Push(std::span<const std::uint8_t> bytes) {
    const unsigned pointer = StackPointer();
    if (pointer < BoardAddress::StackBottom || pointer + bytes.size() > BoardAddress::StackEnd)
        return false;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ram_[pointer + i] = bytes[i];
    SetStackPointer(static_cast<std::uint8_t>(pointer + bytes.size()));
    return true;
}

bool BoardMemory::Pop(std::span<std::uint8_t> bytes) {
    const unsigned pointer = StackPointer();
    if (pointer > BoardAddress::StackEnd || pointer < BoardAddress::StackBottom + bytes.size())
        return false;
    const unsigned start = pointer - static_cast<unsigned>(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = ram_[start + i];
    SetStackPointer(static_cast<std::uint8_t>(start));
    return true;
}

void BoardMemory::SetFlag(std::uint8_t flag, bool set) {
    std::uint8_t& flags = ram_[BoardAddress::Flags];
    flags = static_cast<std::uint8_t>(set ? flags | flag : flags & ~flag);
}

} // namespace voklink
