// Symbol pass: DEFINE gives names to byte registers, word registers and pins and defines
// constants; at END no name may stand for two registers of one kind.
#include "assembler/Assembler.h"
#include "assembler/PassText.h"
#include "assembler/RunLine.h"

namespace voklink {
namespace {

// Checked in DefineName after ParseNumber, which already refuses values above 65535.
constexpr std::int32_t kLargestConstant = 32767; // a constant is a signed 16-bit value

} // namespace

bool Assembler::prep() {
    const PassScope pass(inPass_);
    // Indexing first makes the lookups and firstFreeConstant_ match the tables before any DEFINE
    // of this pass runs.
    IndexNames();
    // Restarts ScanLine at the first character of the source.
    SourcePos = 0;
    const std::string& text = SourceText; // nothing changes it while the passes run
    const auto length = static_cast<std::int32_t>(text.size());
    for (;;) {
        const std::string_view line = ReadLine(text);
        if (!line.empty()) {
            if (TraceSink)
                TraceLine(Joined("prep :", line));
            // Each line's fields are scanned from its first character.
            FieldPos = 0;
            const LineOutcome outcome = RunLine([&] { return SymbolLine(line); });
            if (outcome == LineOutcome::Failed)
                return false;
            if (outcome == LineOutcome::EndReached) {
                if (EndCheck())
                    return true;
                // EndCheck runs outside RunLine, so a duplicate name ends the pass even when
                // keepGoing_ is set.
                LineFailed();
                return false;
            }
        }
        // This is tested after the line is handled, so a last line without a line feed still
        // counts before END is found missing.
        if (SourcePos > length) {
            Fail("missing END");
            LineFailed();
            return false;
        }
    }
}

// Only the first field is looked at, so label and instruction lines pass untouched.
Assembler::LineOutcome Assembler::SymbolLine(std::string_view line) {
    const std::string_view first = ScanField(line);
    if (IsKeyword(first, "END"))
        return LineOutcome::EndReached;
    if (!IsKeyword(first, "DEFINE"))
        return LineOutcome::Done; // the later passes' business
    const std::string_view name = ScanField(line);
    const std::string_view value = ScanField(line);
    if (name.empty() || value.empty()) {
        Fail(Joined("Missing parameter(s) ", line), line);
        return LineOutcome::Failed;
    }
    return DefineName(name, value) ? LineOutcome::Done : LineOutcome::Failed;
}

// The order is pin, byte register, word register, then number. "PIN3", "B3", "W3" and "3" name pin
// 3, byte register 3, word register 3 and the constant 3. "B40" reports out of range, then fails
// here as "Value not allowed".
bool Assembler::DefineName(std::string_view name, std::string_view value) {
    if (ParsePin(value))
        return NameNumber(PinNames, pinNameIndex_, NameKind::Pin, name, value);
    if (ParseByteRegister(value))
        return NameNumber(ByteSymbols, byteSymbolIndex_, NameKind::ByteRegister, name, value);
    if (ParseWordRegister(value))
        return NameNumber(WordSymbols, wordSymbolIndex_, NameKind::WordRegister, name, value);
    if (!ParseNumber(value))
        return Fail(Joined("Value not allowed :", value), value);
    // For example, 40000 abandons here, while 70000 has already failed ParseNumber as "Value not
    // allowed".
    if (OperandValue > kLargestConstant)
        Abandon(Joined("constant above 32767 not allowed :", value), value);
    if (!AddConstant(name, static_cast<std::int16_t>(OperandValue)))
        return Fail(Joined("not allowed :", value), value);
    return true;
}

// Register or pin number OperandValue of one table gets the name, unless it has one already.
bool Assembler::NameNumber(std::array<std::string, kRegisterSlots>& names, RegisterNameIndex& index,
                           NameKind kind, std::string_view name, std::string_view value) {
    // A slot that is already named is refused. One name given to two slots is caught only at END,
    // by EndCheck.
    if (!names[OperandValue].empty())
        return Fail(Joined("multiple definition of ", value), value);
    names[OperandValue] = name;
    index.Add(names[OperandValue], OperandValue);
    DefinedAt(kind, OperandValue, OperandValue, name);
    return true;
}

// Compares every named slot with every other within the byte names and within the word names. Pins
// are not checked, and a byte name may equal a word name.
bool Assembler::EndCheck() {
    for (int i = 0; i < kRegisterSlots; ++i) {
        if (ByteSymbols[i].empty() && WordSymbols[i].empty())
            continue; // nothing here can be defined twice
        for (int j = 0; j < kRegisterSlots; ++j) {
            if (j == i)
                continue;
            if (!ByteSymbols[i].empty() && ByteSymbols[j] == ByteSymbols[i])
                return Fail("Multiple definition of " + ByteSymbols[i]);
            if (!WordSymbols[i].empty() && WordSymbols[j] == WordSymbols[i])
                return Fail("Multiple definition of " + WordSymbols[i]);
        }
    }
    return true;
}

// The name is refused when a slot before the first free one holds it already.
bool Assembler::AddConstant(std::string_view name, std::int16_t value) {
    // Outside a pass, or for an empty name, the scan stops at the first empty slot. Duplicates
    // lying past a gap are not seen, and DefinedAt is not called.
    if (!inPass_ || name.empty()) {
        for (int slot = 0; slot < kUsedSymbolSlots; ++slot) {
            if (Constants[slot].name == name)
                return Fail(Joined("multiple definition of ", name), name);
            if (Constants[slot].name.empty()) {
                Constants[slot] = {std::string(name), value};
                return true;
            }
        }
        return Fail("out of symbolbuffer");
    }
    const int match = constantIndex_.Find(name);
    if (match >= 0 && match < firstFreeConstant_)
        return Fail(Joined("multiple definition of ", name), name);
    if (firstFreeConstant_ >= kUsedSymbolSlots)
        return Fail("out of symbolbuffer");
    const int slot = firstFreeConstant_;
    Constants[slot] = {std::string(name), value};
    constantIndex_.Add(Constants[slot].name, slot);
    DefinedAt(NameKind::Constant, slot, value, name);
    // Steps past the occupied slots so the next constant lands in the next empty one. It reaches
    // kUsedSymbolSlots when the table is full.
    while (firstFreeConstant_ < kUsedSymbolSlots && !Constants[firstFreeConstant_].name.empty())
        ++firstFreeConstant_;
    return true;
}

} // namespace voklink
