// Machine: everything an instruction can change — memory, pins, queued events and the
// peripherals the simulated board stands in for — and how the instruction ended.
#pragma once

#include "board/BoardEvents.h"
#include "board/BoardMemory.h"
#include "board/BoardPorts.h"

#include <array>
#include <cstdint>

namespace voklink {

// Configuration words of the simulated peripherals: `config W, k` writes slot k mod 16 and
// `state W, k` reads it; the named configuration instructions write fixed slots.
namespace ConfigSlot {
inline constexpr int Setup = 0;
inline constexpr int PwmPrescaler = 1;
inline constexpr int TransmitBaud = 2;
inline constexpr int NetAddress = 3;
inline constexpr int ReceiverInit = 4;
inline constexpr int RemoteFrequency = 5;
inline constexpr int Directions = 6;
inline constexpr int Pwm0 = 7;
inline constexpr int Pwm1 = 8;
inline constexpr int Count = 16;
} // namespace ConfigSlot

inline constexpr std::uint16_t kRandomSeed = 0xACE1;

struct Peripherals {
    std::array<std::uint16_t, ConfigSlot::Count> config{};
    std::uint16_t randomState = kRandomSeed;
    std::uint32_t elapsedMilliseconds = 0; // advanced by pause and delay only
};

// How the instruction just executed leaves the CPU.
enum class ExecutionStop {
    None,  // go on with the next instruction
    Yield, // a pause: waitMilliseconds tells how long
    Break, // the break instruction
    Fault, // an instruction that cannot be carried out: the board halts
};

struct Machine {
    BoardMemory memory;
    BoardPorts ports;
    EventQueue events;
    Peripherals peripherals;

    // Set for each instruction: its address and the address after it, which a jump replaces.
    std::uint16_t instructionAddress = 0;
    std::uint16_t nextAddress = 0;
    // Set when the instruction wrote RAM 0x40 or 0x41: the program counter's cells then
    // name the next instruction instead of nextAddress.
    bool programCounterWritten = false;
    ExecutionStop stop = ExecutionStop::None;
    std::uint16_t waitMilliseconds = 0; // the wait of a pause or delay, with Yield
};

} // namespace voklink
