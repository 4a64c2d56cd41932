// BoardMemory: the simulated board's RAM and ROM and the memory map its CPU shares with the host.
#pragma once

#include "link/Protocol.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace voklink {

inline constexpr std::size_t kBoardRamSize = 256;
inline constexpr std::size_t kBoardRomSize = 2048;
inline constexpr std::uint16_t kRomAddressMask = 0x07FF;

inline constexpr std::uint8_t kCarryFlag = 0x01;
inline constexpr std::uint8_t kZeroFlag = 0x04;

// ROM cells past the 2048 bytes hold nothing: they read as 0 and ignore writes. An image
// that fills the ROM ends with an empty cell past it, which thus reads back as written.
inline constexpr std::uint8_t kAbsentRomByte = 0x00;

class BoardMemory {
  public:
    BoardMemory();

    std::uint8_t Ram(std::uint8_t address) const { return ram_[address]; }
    void SetRam(std::uint8_t address, std::uint8_t value) { ram_[address] = value; }
    void ClearRam() { ram_.fill(0); }

    std::span<const std::uint8_t, kBoardRamSize> RamImage() const { return ram_; }
    // The 256 cells, for the CPU's loop, which reads and writes registers in place.
    std::uint8_t* RamCells() { return ram_.data(); }

    // kAbsentRomByte beyond the ROM.
    std::uint8_t Rom(std::uint16_t address) const;
    // False (nothing stored) beyond the ROM.
    bool SetRom(std::uint16_t address, std::uint8_t value);
    // Instruction fetch: the address wraps around the 2048 bytes.
    std::uint8_t CodeByte(std::uint16_t address) const { return rom_[address & kRomAddressMask]; }
    std::span<const std::uint8_t> RomImage() const { return rom_; }
    void ClearRom();

    // Every ROM write is noted until the CPU takes the notes: it decodes each cell once and
    // again only after a write to one of the cells the instruction there was decoded from.
    bool RomWritten() const { return romWritten_; }
    // Calls written(address) for each cell written since the last call, then forgets them.
    template <typename Visitor> void TakeRomWrites(Visitor&& written);

    std::uint16_t ProgramCounter() const {
        return static_cast<std::uint16_t>(ram_[TargetRam::ProgramCounterHigh] << 8 |
                                          ram_[TargetRam::ProgramCounterLow]);
    }
    void SetProgramCounter(std::uint16_t value) {
        ram_[TargetRam::ProgramCounterHigh] = static_cast<std::uint8_t>(value >> 8);
        ram_[TargetRam::ProgramCounterLow] = static_cast<std::uint8_t>(value);
    }
    std::uint8_t StackPointer() const { return ram_[TargetRam::StackPointer]; }
    void SetStackPointer(std::uint8_t value) { ram_[TargetRam::StackPointer] = value; }

    bool Carry() const { return (ram_[TargetRam::Flags] & kCarryFlag) != 0; }
    bool Zero() const { return (ram_[TargetRam::Flags] & kZeroFlag) != 0; }
    void SetCarry(bool set) { SetFlag(kCarryFlag, set); }
    void SetZero(bool set) { SetFlag(kZeroFlag, set); }

    // Registers 0..31; word Wn is high byte at 0xA0 + 2n, low byte at 0xA1 + 2n.
    std::uint8_t ByteRegister(int number) const {
        return ram_[TargetRam::Registers + (number & 31)];
    }
    void SetByteRegister(int number, std::uint8_t value) {
        ram_[TargetRam::Registers + (number & 31)] = value;
    }
    std::uint16_t WordRegister(int number) const {
        const int high = TargetRam::Registers + 2 * (number & 31);
        return static_cast<std::uint16_t>(ram_[high] << 8 | ram_[high + 1]);
    }
    void SetWordRegister(int number, std::uint16_t value) {
        const int high = TargetRam::Registers + 2 * (number & 31);
        ram_[high] = static_cast<std::uint8_t>(value >> 8);
        ram_[high + 1] = static_cast<std::uint8_t>(value);
    }

    // The stack grows upward from 0xE0; the stack pointer names the next free cell. Both
    // return false, changing nothing, when the stack cells 0xE0..0xEF cannot hold the request.
    bool Push(std::span<const std::uint8_t> bytes);
    bool Pop(std::span<std::uint8_t> bytes);

  private:
    void SetFlag(std::uint8_t flag, bool set) {
        std::uint8_t& flags = ram_[TargetRam::Flags];
        flags = static_cast<std::uint8_t>(set ? flags | flag : flags & ~flag);
    }

    static constexpr std::size_t kWriteWordBits = 64;

    std::array<std::uint8_t, kBoardRamSize> ram_{};
    std::array<std::uint8_t, kBoardRomSize> rom_{};
    // One bit per ROM cell written since the CPU last took the notes.
    std::array<std::uint64_t, kBoardRomSize / kWriteWordBits> romWrites_{};
    bool romWritten_ = false;
};

template <typename Visitor> void BoardMemory::TakeRomWrites(Visitor&& written) {
    if (!romWritten_)
        return;
    for (std::size_t word = 0; word < romWrites_.size(); ++word) {
        for (std::uint64_t bits = romWrites_[word]; bits != 0; bits &= bits - 1)
            written(static_cast<std::uint16_t>(word * kWriteWordBits +
                                               static_cast<std::size_t>(std::countr_zero(bits))));
        romWrites_[word] = 0;
    }
    romWritten_ = false;
}

} // namespace voklink
