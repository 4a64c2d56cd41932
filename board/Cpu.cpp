// Cpu: binding the table's operations to handlers, the ROM cells decoded once, and the loop that
// runs them.
#include "board/Cpu.h"

#include "board/LoopOperations.h"

#include <array>

namespace voklink {
namespace {

// Where the run ended goes back into the program counter's and the flags' cells.
void LeaveLoop(BoardMemory& memory, std::size_t pc, bool carry, bool zero) {
    memory.SetProgramCounter(static_cast<std::uint16_t>(pc));
    memory.SetCarry(carry);
    memory.SetZero(zero);
}

} // namespace

// Later groups overwrite earlier ones that bind the same operation id. Ids that no group binds
// stay nullptr, and HasHandler still counts a slot with such an id when the loop carries out its
// operation itself.
Cpu::Cpu() {
    // The handler of each operation id, then of each slot by the id its row carries.
    std::array<InstructionHandler, kOperationIds> byOperation{};
    for (const auto* group : {&ArithmeticHandlers(), &FlowHandlers(), &MemoryHandlers(),
                              &PinHandlers(), &PeripheralHandlers(), &OutputHandlers()}) {
        for (const HandlerBinding& binding : *group)
            byOperation[static_cast<std::size_t>(binding.operation)] = binding.handler;
    }
    const InstructionRowTable& rows = InstructionRows();
    // Slot 0 is skipped and keeps nullptr, so bytes that decode to no instruction end in
    // RaiseFault in RunHandler.
    for (int slot = 1; slot < kInstructionSlots; ++slot)
        handlers_[slot] = byOperation[static_cast<std::size_t>(rows[slot].operation)];
}

bool Cpu::HasHandler(int slot) const {
    // A negative slot, or one at kInstructionSlots or above, gives false instead of indexing
    // handlers_.
    return slot >= 0 && slot < kInstructionSlots &&
           (handlers_[slot] != nullptr || IsLoopOperation(slot));
}

void Cpu::ForgetWrittenCells(BoardMemory& memory) {
    // Most calls find no ROM written and return here without calling TakeRomWrites.
    if (!memory.RomWritten()) [[likely]]
        return;
    // The instruction at an address is decoded from the four bytes from there on.
    memory.TakeRomWrites([this](std::uint16_t written) {
        // A byte at written belongs to the instructions starting at written, written-1, written-2
        // and written-3. Marking them Undecoded makes the loop decode them again when it reaches
        // them. The mask wraps: a write at 0x0001 also clears the two highest addresses the mask
        // allows.
        for (int back = 0; back < 4; ++back)
            prepared_[(written - back) & kRomAddressMask].operation = Operation::Undecoded;
    });
}

void Cpu::Decode(const BoardMemory& memory, std::uint16_t address) {
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = memory.CodeByte(static_cast<std::uint16_t>(address + i));
    // decoded_ is filled first because Prepare builds the loop's form from that entry.
    decoded_[address] = decoder_.Decode(bytes, address);
    prepared_[address] = Prepare(decoded_[address], address);
}

std::uint16_t Cpu::RunHandler(Machine& machine, std::uint16_t address) {
    const PreparedInstruction& instruction = prepared_[address];
    // A handler that jumps replaces nextAddress. programCounterWritten is cleared so that only a
    // write made during this handler counts.
    machine.instructionAddress = address;
    machine.nextAddress = instruction.next;
    machine.programCounterWritten = false;
    machine.memory.SetProgramCounter(address);
    // A null handler, slot 0's included, raises a fault instead; only Operation::Handler cells of
    // the loop come here.
    if (const InstructionHandler handler = handlers_[instruction.slot])
        handler(machine, decoded_[address]);
    else
        RaiseFault(machine, decoded_[address]);
    // A write to the program counter's cells wins over nextAddress, even over a jump made by the
    // same handler. It is masked into the ROM range.
    if (machine.programCounterWritten)
        return static_cast<std::uint16_t>(machine.memory.ProgramCounter() & kRomAddressMask);
    return machine.nextAddress;
}

// The hot loop: the program counter, the count and the flags live in locals here, which no
// write into RAM can touch. They go to their cells before a handler runs and when the run
// ends, and come back after a handler. The switch has no range check, so the compiler is made
// to insist on a case for every operation.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch-enum"
std::uint64_t Cpu::Run(Machine& machine, std::uint64_t most, std::size_t eventLimit) {
    // Zero asks for nothing. It returns before stop and waitMilliseconds are reset, so they keep
    // what the last run left.
    if (most == 0)
        return 0;
    BoardMemory& memory = machine.memory;
    // Catches ROM writes made between runs, such as a download or the host's writes, before any
    // prepared instruction is used.
    ForgetWrittenCells(memory);
    machine.stop = ExecutionStop::None;
    machine.waitMilliseconds = 0;
    // The flags live in locals for the whole loop. Every way out writes them back through
    // LeaveLoop.
    bool carry = memory.Carry();
    bool zero = memory.Zero();
    LoopState state{memory.RamCells(), carry, zero};
    const PreparedInstruction* const cells = prepared_.data();
    // Masked so that a program counter written past the ROM still indexes prepared_ in range.
    std::size_t pc = memory.ProgramCounter() & kRomAddressMask;
    std::uint64_t left = most;
    for (;;) {
        const PreparedInstruction& instruction = cells[pc];
        switch (instruction.operation) {
        // Decodes and comes round to the same pc without counting, so decoding uses none of most.
        case Operation::Undecoded:
            Decode(memory, static_cast<std::uint16_t>(pc));
            continue;
        case Operation::Handler:
            // Handlers read and write the flags in RAM, so the locals go out first and are read
            // back after. A flag the handler changed is then seen by the following loop
            // operations.
            memory.SetCarry(carry);
            memory.SetZero(zero);
            pc = RunHandler(machine, static_cast<std::uint16_t>(pc));
            carry = memory.Carry();
            zero = memory.Zero();
            // A writerom in this handler may have overwritten instructions that are already
            // prepared, the next one among them.
            ForgetWrittenCells(memory); // what writerom wrote
            // Loop operations get only state, never the machine, so only a handler can set stop or
            // push events, and these checks sit here alone. Example: with most 10 and eventLimit
            // 4, a third instruction that is a handler and leaves 4 events waiting ends the run,
            // which returns 3.
            if (--left != 0 && machine.stop == ExecutionStop::None &&
                machine.events.Size() < eventLimit)
                continue;
            LeaveLoop(memory, pc, carry, zero);
            // left was already decremented for this handler, so most - left counts it.
            return most - left;

        case Operation::MoveByte:
            // Each loop operation returns the address where the program goes on. The template
            // arguments pick the operation, the width, and whether the source is a register or the
            // instruction's constant.
            pc = RunTwoOperand<TwoOperand::Move, ByteWidth, RegisterSource>(state, instruction);
            break;
        case Operation::MoveByteConstant:
            pc = RunTwoOperand<TwoOperand::Move, ByteWidth, ConstantSource>(state, instruction);
            break;
        case Operation::MoveWord:
            pc = RunTwoOperand<TwoOperand::Move, WordWidth, RegisterSource>(state, instruction);
            break;
        case Operation::MoveWordConstant:
            pc = RunTwoOperand<TwoOperand::Move, WordWidth, ConstantSource>(state, instruction);
            break;
        case Operation::AddByte:
            pc = RunTwoOperand<TwoOperand::Add, ByteWidth, RegisterSource>(state, instruction);
            break;
        case Operation::AddByteConstant:
            pc = RunTwoOperand<TwoOperand::Add, ByteWidth, ConstantSource>(state, instruction);
            break;
        case Operation::AddWord:
            pc = RunTwoOperand<TwoOperand::Add, WordWidth, RegisterSource>(state, instruction);
            break;
        case Operation::AddWordConstant:
            pc = RunTwoOperand<TwoOperand::Add, WordWidth, ConstantSource>(state, instruction);
            break;
        case Operation::SubtractByte:
            pc = RunTwoOperand<TwoOperand::Subtract, ByteWidth, RegisterSource>(state, instruction);
            break;
        case Operation::SubtractByteConstant:
            pc = RunTwoOperand<TwoOperand::Subtract, ByteWidth, ConstantSource>(state, instruction);
            break;
        case Operation::SubtractWord:
            pc = RunTwoOperand<TwoOperand::Subtract, WordWidth, RegisterSource>(state, instruction);
            break;
        case Operation::SubtractWordConstant:
            pc = RunTwoOperand<TwoOperand::Subtract, WordWidth, ConstantSource>(state, instruction);
            break;
        case Operation::CompareByte:
            pc = RunTwoOperand<TwoOperand::Compare, ByteWidth, RegisterSource>(state, instruction);
            break;
        case Operation::CompareByteConstant:
            pc = RunTwoOperand<TwoOperand::Compare, ByteWidth, ConstantSource>(state, instruction);
            break;
        case Operation::CompareWord:
            pc = RunTwoOperand<TwoOperand::Compare, WordWidth, RegisterSource>(state, instruction);
            break;
        case Operation::CompareWordConstant:
            pc = RunTwoOperand<TwoOperand::Compare, WordWidth, ConstantSource>(state, instruction);
            break;
        case Operation::AndByte:
            pc = RunTwoOperand<TwoOperand::And, ByteWidth, RegisterSource>(state, instruction);
            break;
        case Operation::AndByteConstant:
            pc = RunTwoOperand<TwoOperand::And, ByteWidth, ConstantSource>(state, instruction);
            break;
        case Operation::AndWord:
            pc = RunTwoOperand<TwoOperand::And, WordWidth, RegisterSource>(state, instruction);
            break;
        case Operation::AndWordConstant:
            pc = RunTwoOperand<TwoOperand::And, WordWidth, ConstantSource>(state, instruction);
            break;
        case Operation::OrByte:
            pc = RunTwoOperand<TwoOperand::Or, ByteWidth, RegisterSource>(state, instruction);
            break;
        case Operation::OrByteConstant:
            pc = RunTwoOperand<TwoOperand::Or, ByteWidth, ConstantSource>(state, instruction);
            break;
        case Operation::OrWord:
            pc = RunTwoOperand<TwoOperand::Or, WordWidth, RegisterSource>(state, instruction);
            break;
        case Operation::OrWordConstant:
            pc = RunTwoOperand<TwoOperand::Or, WordWidth, ConstantSource>(state, instruction);
            break;
        case Operation::XorByte:
            pc = RunTwoOperand<TwoOperand::Xor, ByteWidth, RegisterSource>(state, instruction);
            break;
        case Operation::XorByteConstant:
            pc = RunTwoOperand<TwoOperand::Xor, ByteWidth, ConstantSource>(state, instruction);
            break;
        case Operation::XorWord:
            pc = RunTwoOperand<TwoOperand::Xor, WordWidth, RegisterSource>(state, instruction);
            break;
        case Operation::XorWordConstant:
            pc = RunTwoOperand<TwoOperand::Xor, WordWidth, ConstantSource>(state, instruction);
            break;

        case Operation::IncrementByte:
            pc = RunOneOperand<OneOperand::Increment, ByteWidth>(state, instruction);
            break;
        case Operation::IncrementWord:
            pc = RunOneOperand<OneOperand::Increment, WordWidth>(state, instruction);
            break;
        case Operation::DecrementByte:
            pc = RunOneOperand<OneOperand::Decrement, ByteWidth>(state, instruction);
            break;
        case Operation::DecrementWord:
            pc = RunOneOperand<OneOperand::Decrement, WordWidth>(state, instruction);
            break;
        case Operation::InvertByte:
            pc = RunOneOperand<OneOperand::Invert, ByteWidth>(state, instruction);
            break;
        case Operation::InvertWord:
            pc = RunOneOperand<OneOperand::Invert, WordWidth>(state, instruction);
            break;
        case Operation::ClearByte:
            pc = RunOneOperand<OneOperand::Clear, ByteWidth>(state, instruction);
            break;
        case Operation::ClearWord:
            pc = RunOneOperand<OneOperand::Clear, WordWidth>(state, instruction);
            break;
        case Operation::RotateRightByte:
            pc = RunOneOperand<OneOperand::RotateRight, ByteWidth>(state, instruction);
            break;
        case Operation::RotateRightWord:
            pc = RunOneOperand<OneOperand::RotateRight, WordWidth>(state, instruction);
            break;
        case Operation::RotateLeftByte:
            pc = RunOneOperand<OneOperand::RotateLeft, ByteWidth>(state, instruction);
            break;
        case Operation::RotateLeftWord:
            pc = RunOneOperand<OneOperand::RotateLeft, WordWidth>(state, instruction);
            break;

        case Operation::Jump:
            // The prepared target is taken as it stands, with no handler call and no RAM access.
            pc = instruction.value;
            break;
        case Operation::JumpIfZero:
            // The local flags are read, not RAM, because inside the loop the flags reach RAM only
            // around handlers and at LeaveLoop.
            pc = JumpIf(zero, instruction);
            break;
        case Operation::JumpIfNotZero:
            pc = JumpIf(!zero, instruction);
            break;
        case Operation::JumpIfCarry:
            pc = JumpIf(carry, instruction);
            break;
        case Operation::JumpIfNoCarry:
            pc = JumpIf(!carry, instruction);
            break;
        case Operation::DecrementJumpIfNotZero:
            // The bool picks the condition: false for DecrementJumpIfNotZero, true for
            // DecrementJumpIfZero.
            pc = DecrementAndJump<false>(state, instruction);
            break;
        case Operation::DecrementJumpIfZero:
            pc = DecrementAndJump<true>(state, instruction);
            break;

        case Operation::SetCarry:
            // Only the local changes. It reaches RAM before the next handler runs or when the run
            // ends.
            carry = true;
            pc = instruction.next;
            break;
        case Operation::ClearCarry:
            carry = false;
            pc = instruction.next;
            break;
        case Operation::SetZero:
            zero = true;
            pc = instruction.next;
            break;
        case Operation::ClearZero:
            zero = false;
            pc = instruction.next;
            break;
        default:
            // Every operation has its case: no range check before the jump to it.
            __builtin_unreachable();
        }
        // Counted once per loop operation. Reaching zero means exactly most instructions ran.
        // Example: most 1 with a move returns 1 after that move.
        if (--left == 0) {
            LeaveLoop(memory, pc, carry, zero);
            return most;
        }
    }
}
#pragma GCC diagnostic pop

ExecutionStop Cpu::Step(Machine& machine) {
    // With most 1 the run ends after one instruction whatever the events, so SIZE_MAX keeps the
    // event limit out of it. An Undecoded cell is decoded first without counting.
    Run(machine, 1, SIZE_MAX);
    return machine.stop;
}

} // namespace voklink
