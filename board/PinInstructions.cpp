// PinInstructions: driving and reading pins, and the pin peripherals the board stands in for
// with a fixed effect on the pin (nothing is connected to a simulated pin).
#include "board/InstructionHandlers.h"

namespace voklink {
namespace {

void High(Machine& machine, const DecodedInstruction& instruction) {
    machine.ports.SetLevel(instruction.first, true);
}

void Low(Machine& machine, const DecodedInstruction& instruction) {
    machine.ports.SetLevel(instruction.first, false);
}

void Toggle(Machine& machine, const DecodedInstruction& instruction) {
    machine.ports.Toggle(instruction.first);
}

// pin p: C = the pin's level, Z = its inverse.
void ReadPin(Machine& machine, const DecodedInstruction& instruction) {
    const bool level = machine.ports.Level(instruction.first);
    machine.memory.SetCarry(level);
    machine.memory.SetZero(!level);
}

// Tone, burst and remote-control output end with the pin low.
void DriveThenLow(Machine& machine, const DecodedInstruction& instruction) {
    machine.ports.Pulse(instruction.first);
    machine.ports.SetLevel(instruction.first, false);
}

// pulsout: a pulse that leaves the pin at its level; the pin is marked.
void PulseOut(Machine& machine, const DecodedInstruction& instruction) {
    machine.ports.Pulse(instruction.first);
}

// pwm p, W: the pin is high while the duty W is not 0.
void PulseWidth(Machine& machine, const DecodedInstruction& instruction) {
    machine.ports.SetLevel(instruction.first, machine.memory.WordRegister(instruction.second) != 0);
}

// Measurements of an input on which nothing arrives: the register gets 0, Z is set.
void MeasureNothing(Machine& machine, const DecodedInstruction& instruction) {
    machine.memory.SetWordRegister(instruction.second, 0);
    machine.memory.SetZero(true);
}

// One-wire bus: the bus idles high, a read gives all ones, a reset finds no device (C set).
void BusRead(Machine& machine, const DecodedInstruction& instruction) {
    machine.ports.SetLevel(instruction.first, true);
    machine.memory.SetWordRegister(instruction.second, 0xFFFF);
    machine.memory.SetZero(false);
}

void BusWrite(Machine& machine, const DecodedInstruction& instruction) {
    machine.ports.Pulse(instruction.first);
    machine.ports.SetLevel(instruction.first, true);
}

void BusReset(Machine& machine, const DecodedInstruction& instruction) {
    BusWrite(machine, instruction);
    machine.memory.SetCarry(true);
}

// Bus spy: nothing seen, C cleared.
void BusSpy(Machine& machine, const DecodedInstruction&) {
    machine.memory.SetCarry(false);
}

} // namespace

const std::vector<HandlerBinding>& PinHandlers() {
    static const std::vector<HandlerBinding> handlers = {
        {OperationId::High, High},
        {OperationId::Low, Low},
        {OperationId::Toggle, Toggle},
        {OperationId::ReadPin, ReadPin},
        {OperationId::Sound, DriveThenLow},
        {OperationId::Burst, DriveThenLow},
        {OperationId::RemoteSend, DriveThenLow},
        {OperationId::PulseOut, PulseOut},
        {OperationId::PulseWidth, PulseWidth},
        {OperationId::Count, MeasureNothing},
        {OperationId::PulseIn, MeasureNothing},
        {OperationId::Edge, MeasureNothing},
        {OperationId::BusRead, BusRead},
        {OperationId::BusWrite, BusWrite},
        {OperationId::BusReset, BusReset},
        {OperationId::BusSpy, BusSpy},
    };
    return handlers;
}

} // namespace voklink
