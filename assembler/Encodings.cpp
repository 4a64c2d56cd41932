// Byte layouts of the instructions, one function per Encoding. F is the opcode form, multi-byte
// values go high byte first, and every byte is stored as its low 8 bits.
#include "assembler/Assembler.h"

namespace voklink {

// @0 hi(F); @1 (lo(F) AND 0xFC) + r1 / 8; @2 (r1 AND 7) * 32 + r2
void Assembler::EmitRegisterPair(std::int32_t form, std::int32_t r1, std::int32_t r2) {
    EmitByte(form / 256);
    EmitByte(((form & 0xFF) & 0xFC) + r1 / 8);
    EmitByte((r1 & 7) * 32 + r2);
}

// @0 hi(F); @1 (lo(F) AND 0xE0) + r1; @2 value
void Assembler::EmitRegisterValue8(std::int32_t form, std::int32_t r1, std::int32_t value) {
    EmitByte(form / 256);
    EmitByte(((form & 0xFF) & 0xE0) + r1);
    EmitByte(value);
}

// @0 hi(F); @1 lo(F) AND 0xE1; @2 low 8 bits of the value
void Assembler::EmitValue8(std::int32_t form, std::int32_t value) {
    EmitByte(form / 256);
    EmitByte((form & 0xFF) & 0xE1);
    EmitByte(value & 0xFF);
}

// @0 hi(F); @1 lo(F) + r1; @2 value / 256; @3 value AND 0xFF
void Assembler::EmitRegisterValue16(std::int32_t form, std::int32_t r1, std::int32_t value) {
    EmitByte(form / 256);
    EmitByte((form & 0xFF) + r1);
    EmitByte(value / 256);
    EmitByte(value & 0xFF);
}

// @0 hi(F); @1 (lo(F) AND 0xE0) + r
void Assembler::EmitOneRegister(std::int32_t form, std::int32_t r) {
    EmitByte(form / 256);
    EmitByte(((form & 0xFF) & 0xE0) + r);
}

// @0 F / 16; @1 (F AND 0x0E) * 16 + r
void Assembler::EmitShortForm(std::int32_t form, std::int32_t r) {
    EmitByte(form / 16);
    EmitByte((form & 0x0E) * 16 + r);
}

// @0 ((F / 16) AND 0xF8) + ((target / 256) AND 7); @1 target AND 0xFF
void Assembler::EmitAbsoluteJump(std::int32_t form, std::int32_t target) {
    EmitByte(((form / 16) & 0xF8) + ((target / 256) & 7));
    EmitByte(target & 0xFF);
}

// @0 (F AND 0x0C80) / 16 OR (r * 2 AND 0x30) OR (r AND 7); @1, written by the caller once the
// label is known, the displacement from the next instruction, -128..127, as a byte
void Assembler::EmitRelativeJumpRegister(std::int32_t form, std::int32_t r) {
    EmitByte(((form & kRelativeJumpMask) / 16) | ((r * 2) & 0x30) | (r & 7));
}

void Assembler::EmitForm(const InstructionEntry& row, const OperandForm& form, std::int32_t first,
                         std::int32_t value) {
    const std::int32_t opcode = FormValue(row, form);
    switch (form.encoding) {
    case Encoding::RegisterPair:
        EmitRegisterPair(opcode, first, value);
        return;
    case Encoding::RegisterValue8:
        EmitRegisterValue8(opcode, first, value);
        return;
    case Encoding::Value8:
        EmitValue8(opcode, value);
        return;
    case Encoding::RegisterValue16:
        EmitRegisterValue16(opcode, first, value);
        return;
    case Encoding::OneRegister:
        EmitOneRegister(opcode, first);
        return;
    case Encoding::ShortForm:
        EmitShortForm(opcode, first);
        return;
    case Encoding::AbsoluteJump:
        EmitAbsoluteJump(opcode, value);
        return;
    case Encoding::RelativeJump:
        EmitRelativeJumpRegister(opcode, first);
        EmitByte(value & 0xFF);
        return;
    case Encoding::OneByte:
        EmitByte(opcode & 0xFF);
        return;
    }
}

} // namespace voklink
