// Cpu: binding mnemonics to handlers, and the fetch-decode-execute step.
#include "board/Cpu.h"

namespace voklink {

Cpu::Cpu() {
    const InstructionRowTable& rows = InstructionRows();
    for (const auto* group : {&ArithmeticHandlers(), &FlowHandlers(), &MemoryHandlers(),
                              &PinHandlers(), &PeripheralHandlers(), &OutputHandlers()}) {
        for (const HandlerBinding& binding : *group) {
            for (int slot = 1; slot < kInstructionSlots; ++slot) {
                if (rows[slot].mnemonic == binding.mnemonic)
                    handlers_[slot] = binding.handler;
            }
        }
    }
}

bool Cpu::HasHandler(int slot) const {
    return slot >= 0 && slot < kInstructionSlots && handlers_[slot] != nullptr;
}

ExecutionStop Cpu::Step(Machine& machine) const {
    const auto address =
        static_cast<std::uint16_t>(machine.memory.ProgramCounter() & kRomAddressMask);
    const DecodedInstruction instruction = decoder_.Decode(machine.memory, address);
    machine.instructionAddress = address;
    machine.nextAddress =
        static_cast<std::uint16_t>((address + instruction.length) & kRomAddressMask);
    machine.programCounterWritten = false;
    machine.stop = ExecutionStop::None;
    machine.waitMilliseconds = 0;
    // While the instruction runs, the program counter's cells hold its own address.
    machine.memory.SetProgramCounter(address);
    if (HasHandler(instruction.slot))
        handlers_[instruction.slot](machine, instruction);
    else
        RaiseFault(machine, instruction);
    if (machine.programCounterWritten)
        machine.nextAddress =
            static_cast<std::uint16_t>(machine.memory.ProgramCounter() & kRomAddressMask);
    machine.memory.SetProgramCounter(machine.nextAddress);
    return machine.stop;
}

} // namespace voklink
