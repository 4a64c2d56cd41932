// Symbol pass: DEFINE gives names to byte registers, word registers and pins and defines
// constants; at END no name may stand for two registers of one kind.
#include "assembler/Assembler.h"

namespace voklink {
namespace {

constexpr std::int32_t kLargestConstant = 32767; // a constant is a signed 16-bit value

} // namespace

bool Assembler::prep() {
    SourcePos = 0;
    const std::string text = SourceText;
    const auto length = static_cast<std::int32_t>(text.size());
    for (;;) {
        const std::string line = StripComment(NextLine(text));
        if (!line.empty()) {
            TraceLine("prep :" + line);
            FieldPos = 0;
            const std::string first = UpperCase(NextField(line));
            if (first == "DEFINE") {
                const std::string name = NextField(line);
                const std::string value = NextField(line);
                if (name.empty() || value.empty())
                    return Fail("Missing parameter(s) " + line);
                if (ParsePin(value)) {
                    if (!PinNames[OperandValue].empty())
                        return Fail("multiple definition of " + value);
                    PinNames[OperandValue] = name;
                } else if (ParseByteRegister(value)) {
                    if (!ByteSymbols[OperandValue].empty())
                        return Fail("multiple definition of " + value);
                    ByteSymbols[OperandValue] = name;
                } else if (ParseWordRegister(value)) {
                    if (!WordSymbols[OperandValue].empty())
                        return Fail("multiple definition of " + value);
                    WordSymbols[OperandValue] = name;
                } else if (!ParseNumber(value)) {
                    return Fail("Value not allowed :" + value);
                } else {
                    if (OperandValue > kLargestConstant)
                        Abandon("constant above 32767 not allowed :" + value);
                    if (!AddConstant(name, static_cast<std::int16_t>(OperandValue)))
                        return Fail("not allowed :" + value);
                }
            } else if (first == "END") {
                return EndCheck();
            }
        }
        if (SourcePos > length)
            return Fail("missing END");
    }
}

bool Assembler::EndCheck() {
    for (int i = 0; i < kRegisterSlots; ++i) {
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

bool Assembler::AddConstant(const std::string& name, std::int16_t value) {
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

} // namespace voklink
