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
        {"enable", Enable},
        {"disable", Disable},
        {"netadr", NetAddress},
        {"setup", Setup},
        {"config", Config},
        {"state", State},
        {"pause", Pause},
        {"delay", Delay},
        {"random", Random},
        {"pwmpresc", ByteSetting<ConfigSlot::PwmPrescaler>},
        {"rcfreq", ByteSetting<ConfigSlot::RemoteFrequency>},
        {"txbaud", WordSetting<ConfigSlot::TransmitBaud>},
        {"dirs", WordSetting<ConfigSlot::Directions>},
        {"pwm0", WordSetting<ConfigSlot::Pwm0>},
        {"pwm1", WordSetting<ConfigSlot::Pwm1>},
        {"rxinit", WordSetting<ConfigSlot::ReceiverInit>},
        {"rxstate", NothingReceived},
        {"rcrece", NothingReceived},
        {"rxfirst", NothingReceived},
        {"rxlast", NothingReceived},
        {"usrec", NothingReceived},
        {"adc0", NothingReceived},
        {"adc1", NothingReceived},
        {"adc2", NothingReceived},
        {"charg", NothingReceived},
        {"netget", NetGet},
    };
    return handlers;
}

} // namespace voklink
