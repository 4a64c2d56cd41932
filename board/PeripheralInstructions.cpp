// PeripheralInstructions: configuration, time, random numbers and the inputs the simulated
// board has nothing connected to. Each has a fixed, documented effect.
#include "board/InstructionHandlers.h"

namespace voklink {
namespace {

void StoreConfig(Machine& machine, int slot, std::uint16_t value) {
    machine.peripherals.config[static_cast<std::size_t>(slot % ConfigSlot::Count)] = value;
}

void Enable(Machine& machine, const DecodedInstruction& instruction) {
    machine.memory.SetRam(TargetRam::Control, static_cast<std::uint8_t>(instruction.value));
}

void Disable(Machine& machine, const DecodedInstruction&) {
    machine.memory.SetRam(TargetRam::Control, 0);
}

void NetAddress(Machine& machine, const DecodedInstruction& instruction) {
    StoreConfig(machine, ConfigSlot::NetAddress, instruction.value & 0xFF);
}

void Setup(Machine& machine, const DecodedInstruction& instruction) {
    StoreConfig(machine, ConfigSlot::Setup, instruction.value);
}

// config W, k: slot k = W.   state W, k: W = slot k.
void Config(Machine& machine, const DecodedInstruction& instruction) {
    StoreConfig(machine, instruction.value, machine.memory.WordRegister(instruction.first));
}

void State(Machine& machine, const DecodedInstruction& instruction) {
    const std::uint16_t value =
        machine.peripherals.config[static_cast<std::size_t>(instruction.value % ConfigSlot::Count)];
    machine.memory.SetWordRegister(instruction.first, value);
    SetZeroFrom(machine, value);
}

// A pause adds its milliseconds to the time counter and yields: without a clock the board
// ends its slice there, with one it waits that long of its time.
void Wait(Machine& machine, std::uint16_t milliseconds) {
    machine.peripherals.elapsedMilliseconds += milliseconds;
    machine.stop = ExecutionStop::Yield;
    machine.waitMilliseconds = milliseconds;
}

void Pause(Machine& machine, const DecodedInstruction& instruction) {
    Wait(machine, instruction.value);
}

void Delay(Machine& machine, const DecodedInstruction& instruction) {
    Wait(machine, machine.memory.WordRegister(instruction.first));
}

// random B: the next step of a 16-bit Galois shift register (seeded at reset); B = its low
// byte.
void Random(Machine& machine, const DecodedInstruction& instruction) {
    std::uint16_t& state = machine.peripherals.randomState;
    const bool lowest = (state & 1) != 0;
    state = static_cast<std::uint16_t>(state >> 1);
    if (lowest)
        state ^= 0xB400;
    const auto value = static_cast<std::uint8_t>(state);
    machine.memory.SetByteRegister(instruction.first, value);
    SetZeroFrom(machine, value);
}

template <int Slot> void ByteSetting(Machine& machine, const DecodedInstruction& instruction) {
    StoreConfig(machine, Slot, machine.memory.ByteRegister(instruction.first));
}

template <int Slot> void WordSetting(Machine& machine, const DecodedInstruction& instruction) {
    StoreConfig(machine, Slot, machine.memory.WordRegister(instruction.first));
}

// Inputs with nothing connected: the register gets 0 and Z is set.
void NothingReceived(Machine& machine, const DecodedInstruction& instruction) {
    WriteTarget(machine, instruction, 0);
    machine.memory.SetZero(true);
}

// netget Wmessage, Wdata: no station sends: both 0, C set.
void NetGet(Machine& machine, const DecodedInstruction& instruction) {
    machine.memory.SetWordRegister(instruction.first, 0);
    machine.memory.SetWordRegister(instruction.second, 0);
    machine.memory.SetCarry(true);
    machine.memory.SetZero(true);
}

} // namespace

const std::vector<HandlerBinding>& PeripheralHandlers() {
    static const std::vector<HandlerBinding> handlers = {
        {OperationId::Enable, Enable},
        {OperationId::Disable, Disable},
        {OperationId::NetAddress, NetAddress},
        {OperationId::Setup, Setup},
        {OperationId::Config, Config},
        {OperationId::State, State},
        {OperationId::Pause, Pause},
        {OperationId::Delay, Delay},
        {OperationId::Random, Random},
        {OperationId::PwmPrescaler, ByteSetting<ConfigSlot::PwmPrescaler>},
        {OperationId::RemoteFrequency, ByteSetting<ConfigSlot::RemoteFrequency>},
        {OperationId::TransmitBaud, WordSetting<ConfigSlot::TransmitBaud>},
        {OperationId::Directions, WordSetting<ConfigSlot::Directions>},
        {OperationId::Pwm0, WordSetting<ConfigSlot::Pwm0>},
        {OperationId::Pwm1, WordSetting<ConfigSlot::Pwm1>},
        {OperationId::ReceiverInit, WordSetting<ConfigSlot::ReceiverInit>},
        {OperationId::ReceiverState, NothingReceived},
        {OperationId::RemoteReceive, NothingReceived},
        {OperationId::ReceiverFirst, NothingReceived},
        {OperationId::ReceiverLast, NothingReceived},
        {OperationId::UsbReceive, NothingReceived},
        {OperationId::Adc0, NothingReceived},
        {OperationId::Adc1, NothingReceived},
        {OperationId::Adc2, NothingReceived},
        {OperationId::Charge, NothingReceived},
        {OperationId::NetGet, NetGet},
    };
    return handlers;
}

} // namespace voklink
