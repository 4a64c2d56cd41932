// PreparedInstruction: which instructions the CPU's loop carries out itself, and the operands
// resolved once per ROM cell.
#include "board/PreparedInstruction.h"

#include "assembler/InstructionTable.h"
#include "board/BoardMemory.h"

#include <array>

namespace voklink {
namespace {

// Links an instruction-table id to the operation the loop runs for it; register operations name
// their byte-register form, and Prepare moves on to the form the decoded layout asks for.
struct LoopInstruction {
    OperationId id;      // as the instruction table's rows carry it
    Operation operation; // register operations: the first of their forms
};

// An id without a row here maps to Handler, so its instructions go to their slot's handler; if an
// id appears twice, the later row wins in SlotOperations.
constexpr LoopInstruction kLoopInstructions[] = {
    {OperationId::Move, Operation::MoveByte},
    {OperationId::Add, Operation::AddByte},
    {OperationId::Subtract, Operation::SubtractByte},
    {OperationId::Compare, Operation::CompareByte},
    {OperationId::And, Operation::AndByte},
    {OperationId::Or, Operation::OrByte},
    {OperationId::Xor, Operation::XorByte},
    {OperationId::Increment, Operation::IncrementByte},
    {OperationId::Decrement, Operation::DecrementByte},
    {OperationId::Invert, Operation::InvertByte},
    {OperationId::Clear, Operation::ClearByte},
    {OperationId::RotateRight, Operation::RotateRightByte},
    {OperationId::RotateLeft, Operation::RotateLeftByte},
    {OperationId::Jump, Operation::Jump},
    {OperationId::JumpIfZero, Operation::JumpIfZero},
    {OperationId::JumpIfNotZero, Operation::JumpIfNotZero},
    {OperationId::JumpIfCarry, Operation::JumpIfCarry},
    {OperationId::JumpIfNoCarry, Operation::JumpIfNoCarry},
    {OperationId::DecrementJumpIfNotZero, Operation::DecrementJumpIfNotZero},
    {OperationId::DecrementJumpIfZero, Operation::DecrementJumpIfZero},
    {OperationId::SetCarry, Operation::SetCarry},
    {OperationId::ClearCarry, Operation::ClearCarry},
    {OperationId::SetZero, Operation::SetZero},
    {OperationId::ClearZero, Operation::ClearZero},
};

// Per slot: the loop's operation for the id its row carries, or Handler.
const std::array<Operation, kInstructionSlots>& SlotOperations() {
    // Built on the first call and then kept: ids are mapped first, then each slot is looked up
    // through the id its instruction row carries.
    static const std::array<Operation, kInstructionSlots> operations = [] {
        std::array<Operation, kOperationIds> byId{};
        byId.fill(Operation::Handler);
        for (const LoopInstruction& instruction : kLoopInstructions)
            byId[static_cast<std::size_t>(instruction.id)] = instruction.operation;
        std::array<Operation, kInstructionSlots> table{};
        const InstructionRowTable& rows = InstructionRows();
        // Slots whose rows carry the same id get the same operation here; Prepare later picks the
        // form from the decoded instruction's operand layout.
        for (int slot = 0; slot < kInstructionSlots; ++slot)
            table[slot] = byId[static_cast<std::size_t>(rows[slot].operation)];
        return table;
    }();
    return operations;
}

bool IsRegisterOperation(Operation operation) {
    // Covers MoveByte up to XorWordConstant, the four forms of every two-operand operation;
    // Undecoded and Handler lie below MoveByte and stay out.
    return operation >= Operation::MoveByte && operation < Operation::IncrementByte;
}

bool IsOneRegisterOperation(Operation operation) {
    // Each byte form here sits right before its word form, and the range ends just ahead of Jump;
    // a new one-register operation must keep that pairing inside the range.
    return operation >= Operation::IncrementByte && operation <= Operation::RotateLeftWord;
}

std::uint8_t ByteCell(int number) {
    // Byte register n is the RAM cell at TargetRam::Registers + n, with n taken modulo 32:
    // register 33 lands on Registers + 1.
    return static_cast<std::uint8_t>(TargetRam::Registers + (number & 31));
}

std::uint8_t WordCell(int number) {
    // Word register n takes two cells starting at Registers + 2n, with n taken modulo 32: word 3
    // starts at Registers + 6, and so does word 35.
    return static_cast<std::uint8_t>(TargetRam::Registers + 2 * (number & 31));
}

// Sets the form and the register cells of a two-operand register operation; false for a
// layout it does not have.
bool PrepareRegisterOperation(const DecodedInstruction& instruction, Operation first,
                              PreparedInstruction& prepared) {
    // The layout picks the offset added to the first form: AddByte with WordValue gives AddByte +
    // 3, which is AddWordConstant. Constant forms leave source at 0, because their constant is the
    // value Prepare has already copied.
    switch (instruction.layout) {
    case OperandLayout::BytePair:
        prepared.operation = first + FormOffset::ByteRegister;
        prepared.target = ByteCell(instruction.first);
        prepared.source = ByteCell(instruction.second);
        return true;
    case OperandLayout::ByteValue:
        prepared.operation = first + FormOffset::ByteConstant;
        prepared.target = ByteCell(instruction.first);
        return true;
    case OperandLayout::WordPair:
        prepared.operation = first + FormOffset::WordRegister;
        prepared.target = WordCell(instruction.first);
        prepared.source = WordCell(instruction.second);
        return true;
    case OperandLayout::WordValue:
        prepared.operation = first + FormOffset::WordConstant;
        prepared.target = WordCell(instruction.first);
        return true;
    default:
        return false;
    }
}

// One-register operations: the byte form, then the word form.
bool PrepareOneRegisterOperation(const DecodedInstruction& instruction, Operation byteForm,
                                 PreparedInstruction& prepared) {
    switch (instruction.layout) {
    case OperandLayout::ByteRegister:
        prepared.operation = byteForm;
        prepared.target = ByteCell(instruction.first);
        return true;
    case OperandLayout::WordRegister:
        // The word form is the next enumerator after the byte form: DecrementByte + 1 is
        // DecrementWord.
        prepared.operation = static_cast<Operation>(static_cast<std::uint8_t>(byteForm) + 1);
        prepared.target = WordCell(instruction.first);
        return true;
    default:
        return false;
    }
}

} // namespace

bool IsLoopOperation(int slot) {
    // Judged by the slot alone, since Prepare may still send such a slot's instruction to its
    // handler when its layout has no loop form; a slot out of range is false before the table is
    // read.
    return slot >= 0 && slot < kInstructionSlots && SlotOperations()[slot] != Operation::Handler;
}

PreparedInstruction Prepare(const DecodedInstruction& instruction, std::uint16_t address) {
    PreparedInstruction prepared;
    prepared.operation = Operation::Handler;
    // A slot of 0 or below, which means bytes that decode to no instruction, is kept as 0 and
    // resolves to Handler.
    prepared.slot = static_cast<std::uint8_t>(instruction.slot > 0 ? instruction.slot : 0);
    prepared.value = instruction.value;
    // Address + length is masked into the ROM, so the successor of an instruction at the ROM's end
    // wraps round instead of pointing past it.
    prepared.next = static_cast<std::uint16_t>((address + instruction.length) & kRomAddressMask);
    const Operation operation =
        instruction.slot > 0 ? SlotOperations()[instruction.slot] : Operation::Handler;
    if (IsRegisterOperation(operation)) {
        if (!PrepareRegisterOperation(instruction, operation, prepared))
            prepared.operation = Operation::Handler;
    } else if (IsOneRegisterOperation(operation)) {
        if (!PrepareOneRegisterOperation(instruction, operation, prepared))
            prepared.operation = Operation::Handler;
    } else if (operation != Operation::Handler) {
        prepared.operation = operation;
        // Jumps lead into the ROM: the target's bits past it are dropped.
        prepared.value = static_cast<std::uint16_t>(instruction.value & kRomAddressMask);
        // Decrement-and-jump also counts down a byte register, so it needs that register's cell;
        // the other jumps and the flag operations leave target at 0.
        if (operation == Operation::DecrementJumpIfNotZero ||
            operation == Operation::DecrementJumpIfZero)
            prepared.target = ByteCell(instruction.first);
    }
    return prepared;
}

} // namespace voklink
