// Symbol pass: DEFINE gives names to byte registers, word registers and pins and defines
// constants; at END no name may stand for two registers of one kind.
#include "assembler/Assembler.h"
#include "assembler/PassText.h"

namespace voklink {
namespace {

constexpr std::int32_t kLargestConstant = 32767; // a constant is a signed 16-bit value

} // namespace

bool Assembler::prep() {
    const PassScope pass(inPass_);
    IndexNames();
    SourcePos = 0;
    const std::string text = SourceText;
    const auto length = static_cast<std::int32_t>(text.size());
    for (;;) {
        const std::string_view line = CommentStripped(ScanLine(text));
        if (!line.empty()) {
            if (TraceSink)
                TraceLine(Joined("prep :", line));
            FieldPos = 0;
            const std::string_view first = ScanField(line);
            if (IsKeyword(first, "DEFINE")) {
                const std::string_view name = ScanField(line);
                const std::string_view value = ScanField(line);
                if (name.empty() || value.empty())
                    return Fail(Joined("Missing parameter(s) ", line));
                if (ParsePin(value)) {
                    if (!PinNames[OperandValue].empty())
                        return Fail(Joined("multiple definition of ", value));
                    PinNames[OperandValue] = name;
                    pinNameIndex_.Add(PinNames[OperandValue], OperandValue);
                } else if (ParseByteRegister(value)) {
                    if (!ByteSymbols[OperandValue].empty())
                        return Fail(Joined("multiple definition of ", value));
                    ByteSymbols[OperandValue] = name;
                    byteSymbolIndex_.Add(ByteSymbols[OperandValue], OperandValue);
                } else if (ParseWordRegister(value)) {
                    if (!WordSymbols[OperandValue].empty())
                        return Fail(Joined("multiple definition of ", value));
                    WordSymbols[OperandValue] = name;
                    wordSymbolIndex_.Add(WordSymbols[OperandValue], OperandValue);
                } else if (!ParseNumber(value)) {
                    return Fail(Joined("Value not allowed :", value));
                } else {
                    if (OperandValue > kLargestConstant)
                        Abandon(Joined("constant above 32767 not allowed :", value));
                    if (!AddConstant(std::string(name), static_cast<std::int16_t>(OperandValue)))
                        return Fail(Joined("not allowed :", value));
                }
            } else if (IsKeyword(first, "END")) {
                return EndCheck();
            }
        }
        if (SourcePos > length)
            return Fail("missing END");
    }
}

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
bool Assembler::AddConstant(const std::string& name, std::int16_t value) {
    if (!inPass_ || name.empty()) {
        for (int slot = 0; slot < kUsedSymbolSlots; ++slot) {
            if (Constants[slot].name == name)
                return Fail("multiple definition of " + name);
            if (Constants[slot].name.empty()) {
                Constants[slot] = {name, value};
                return true;
            }
        }
        return Fail("out of symbolbuffer");
    }
    const int match = constantIndex_.Find(name);
    if (match >= 0 && match < firstFreeConstant_)
        return Fail("multiple definition of " + name);
    if (firstFreeConstant_ >= kUsedSymbolSlots)
        return Fail("out of symbolbuffer");
    const int slot = firstFreeConstant_;
    Constants[slot] = {name, value};
    constantIndex_.Add(Constants[slot].name, slot);
    while (firstFreeConstant_ < kUsedSymbolSlots && !Constants[firstFreeConstant_].name.empty())
        ++firstFreeConstant_;
    return true;
}

} // namespace voklink
