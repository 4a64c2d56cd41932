// Numbers and operands: the four number notations, register and pin designators, and the
// names that DEFINE and labels introduce. Each leaves its result in OperandValue.
#include "assembler/Assembler.h"

#include <algorithm>
#include <cstdint>

namespace voklink {
namespace {

// Once a running value passes this, the text is abandoned rather than converted. For example,
// decimal "2147483648" abandons at its last digit.
constexpr std::int64_t kLargestConvertible = 2147483647; // what a 32-bit conversion holds
// Above this a number is still converted and left in OperandValue, but it is classed TooLarge
// rather than Valid.
constexpr std::int32_t kLargestNumber = 65535;
// Registers and pins are numbered 0 to 31, for both literal designators and pin numbers given as
// numbers.
constexpr std::int32_t kRegisterCount = 32;

// Folds only ASCII a to z. Every other byte, including Windows-1252 letters, passes unchanged.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
}

// The prefix must be given in upper case, and only the text is folded. So "0xff" matches "0X" and
// "pin3" matches "PIN".
bool StartsWithUpper(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Upper(text[i]) != prefix[i])
            return false;
    }
    return true;
}

// Any character that is not a hex digit gives 99. That is at least every base used (2, 10, 16), so
// ConvertDigits turns it into NotANumber.
int DigitValue(char c) {
    c = Upper(c);
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// This is true for an empty text, so callers test for emptiness separately where it matters.
bool AllDecimalDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first slot, from 0, whose name equals the text: an empty text finds the first free slot.
template <std::size_t N>
int ScanNames(const std::array<std::string, N>& names, std::string_view text) {
    for (std::size_t slot = 0; slot < N; ++slot) {
        if (names[slot] == text)
            return static_cast<int>(slot);
    }
    return -1;
}

template <std::size_t N>
int ScanSymbols(const std::array<SymbolEntry, N>& table, std::string_view text) {
    for (std::size_t slot = 0; slot < N - 1; ++slot) { // the last entry is never used
        if (table[slot].name == text)
            return static_cast<int>(slot);
    }
    return -1;
}

} // namespace

// A pass keeps the indexes in step with the tables; anybody else may have changed a table
// since, so outside a pass the tables are scanned. An empty text is looked for as a free slot.
int Assembler::NameSlot(const std::array<std::string, kRegisterSlots>& names,
                        const RegisterNameIndex& index, std::string_view text) const {
    if (inPass_ && !text.empty())
        return index.Find(text);
    return ScanNames(names, text);
}

int Assembler::SymbolSlot(const std::array<SymbolEntry, kSymbolSlots>& table,
                          const SymbolNameIndex& index, std::string_view text) const {
    if (inPass_ && !text.empty())
        return index.Find(text);
    return ScanSymbols(table, text);
}

// Rebuilds all five indexes from the tables as they stand. Empty names are added too, one per
// slot.
void Assembler::IndexNames() {
    const auto indexNames = [](const auto& names, RegisterNameIndex& index) {
        index.Clear();
        for (int slot = 0; slot < kRegisterSlots; ++slot)
            index.Add(names[slot], slot);
    };
    indexNames(ByteSymbols, byteSymbolIndex_);
    indexNames(WordSymbols, wordSymbolIndex_);
    indexNames(PinNames, pinNameIndex_);
    const auto indexSymbols = [](const auto& table, SymbolNameIndex& index, int& firstFree) {
        index.Clear();
        // Starting at kUsedSymbolSlots means the table is full. The loop lowers it to the lowest
        // slot with an empty name.
        firstFree = kUsedSymbolSlots;
        for (int slot = 0; slot < kUsedSymbolSlots; ++slot) {
            index.Add(table[slot].name, slot);
            if (table[slot].name.empty() && slot < firstFree)
                firstFree = slot;
        }
    };
    indexSymbols(Constants, constantIndex_, firstFreeConstant_);
    indexSymbols(Labels, labelIndex_, firstFreeLabel_);
}

Assembler::NumberKind Assembler::ConvertDigits(std::string_view digits, int base,
                                               std::string_view shownText) {
    // In base 10 a non-digit is caught here, before the empty check, so "LED" is NotANumber and
    // only an empty text abandons.
    if (base == 10) {
        if (!AllDecimalDigits(digits))
            return NumberKind::NotANumber;
        if (digits.empty()) // only an empty operand gets here (PIN alone is caught before)
            Abandon("number missing: the operand is empty");
    }
    // The value is accumulated in 64 bits and tested after each digit, so it cannot wrap before
    // the limit is seen. For example, "70000" converts and leaves 70000 in OperandValue, classed
    // TooLarge.
    std::int64_t value = 0;
    for (char c : digits) {
        const int digit = DigitValue(c);
        if (digit >= base)
            return NumberKind::NotANumber;
        value = value * base + digit;
        if (value > kLargestConvertible)
            Abandon("number too large for 32 bits :" + std::string(shownText), shownText);
    }
    OperandValue = static_cast<std::int32_t>(value);
    return value <= kLargestNumber ? NumberKind::Valid : NumberKind::TooLarge;
}

// Prefixes are tried in the order 0X, H, 0B, then plain decimal. For example, "H1F" gives 31,
// "0b101" gives 5 and "42" gives 42. shownText is what any message quotes.
Assembler::NumberKind Assembler::ClassifyNumber(std::string_view text, std::string_view shownText) {
    if (StartsWithUpper(text, "0X"))
        return ConvertDigits(text.substr(2), 16, shownText);
    if (StartsWithUpper(text, "H"))
        return ConvertDigits(text.substr(1), 16, shownText);
    if (StartsWithUpper(text, "0B"))
        return ConvertDigits(text.substr(2), 2, shownText);
    return ConvertDigits(text, 10, shownText);
}

// Only Valid counts. A TooLarge number gives false here without a message.
bool Assembler::ParseNumber(std::string_view text) {
    return ClassifyNumber(text, text) == NumberKind::Valid;
}

// The prefix letter is matched in either case. A non-digit after it, as in "Bx", returns false
// quietly so the text can be tried as something else, but the letter alone abandons. For example,
// "w7" gives 7.
bool Assembler::ParseRegister(std::string_view text, char prefix, bool showRange) {
    if (text.empty() || Upper(text[0]) != prefix)
        return false;
    const std::string_view digits = text.substr(1);
    if (!AllDecimalDigits(digits))
        return false;
    if (digits.empty())
        Abandon("register number missing :" + std::string(text), text);
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > kLargestConvertible)
            Abandon("number too large for 32 bits :" + std::string(text), text);
    }
    if (value < kRegisterCount) {
        OperandValue = static_cast<std::int32_t>(value);
        return true;
    }
    // Byte registers report an out-of-range number, while ParseWordRegister passes false and stays
    // silent. For example, "B40" reports but "W40" does not.
    if (showRange)
        Report("value is out of range :" + std::string(text), text);
    return false;
}

bool Assembler::ParseByteRegister(std::string_view text) {
    return ParseRegister(text, 'B', true);
}

bool Assembler::ParseWordRegister(std::string_view text) {
    return ParseRegister(text, 'W', false);
}

// Any of the four notations may follow "PIN". "PIN0x1F" gives 31, "PIN40" reports out of range,
// and "PINX" returns false quietly.
bool Assembler::ParsePin(std::string_view text) {
    if (!StartsWithUpper(text, "PIN"))
        return false;
    const std::string_view rest = text.substr(3);
    if (rest.empty())
        Abandon("pin number missing :" + std::string(text), text);
    const NumberKind kind = ClassifyNumber(rest, text);
    if (kind == NumberKind::NotANumber)
        return false;
    if (kind == NumberKind::Valid && OperandValue < kRegisterCount)
        return true;
    Report("value is out of range :" + std::string(text), text);
    return false;
}

// A name from DEFINE is looked up before the B-number form, so a matching name wins. The use is
// recorded through UsedAt.
bool Assembler::ByteOperand(std::string_view text) {
    if (const int slot = NameSlot(ByteSymbols, byteSymbolIndex_, text); slot >= 0) {
        UsedAt(NameKind::ByteRegister, slot, text);
        OperandValue = slot;
        return true;
    }
    return ParseByteRegister(text);
}

bool Assembler::WordOperand(std::string_view text) {
    if (const int slot = NameSlot(WordSymbols, wordSymbolIndex_, text); slot >= 0) {
        UsedAt(NameKind::WordRegister, slot, text);
        OperandValue = slot;
        return true;
    }
    return ParseWordRegister(text);
}

// Unlike ParsePin, this also takes a bare number after the names. For example, "5" gives pin 5,
// while "40" or "70000" report out of range.
bool Assembler::PinOperand(std::string_view text) {
    if (const int slot = NameSlot(PinNames, pinNameIndex_, text); slot >= 0) {
        UsedAt(NameKind::Pin, slot, text);
        OperandValue = slot;
        return true;
    }
    const NumberKind kind = ClassifyNumber(text, text);
    if (kind == NumberKind::NotANumber)
        return false;
    if (kind == NumberKind::Valid && OperandValue < kRegisterCount)
        return true;
    Report("Value is out of range :" + std::string(text), text);
    return false;
}

// Constant names come first, then a literal from 0 to 65535. A literal above that is reported, and
// a non-number returns false with no message.
bool Assembler::ConstantOperand(std::string_view text) {
    if (const int slot = SymbolSlot(Constants, constantIndex_, text); slot >= 0) {
        UsedAt(NameKind::Constant, slot, text);
        OperandValue = Constants[slot].value;
        return true;
    }
    const NumberKind kind = ClassifyNumber(text, text);
    if (kind == NumberKind::Valid)
        return true;
    if (kind == NumberKind::TooLarge)
        Report("Value is out of range :" + std::string(text), text);
    return false;
}

// A missing label is not reported here; the caller decides what its absence means.
bool Assembler::FindLabel(std::string_view text) {
    if (const int slot = SymbolSlot(Labels, labelIndex_, text); slot >= 0) {
        UsedAt(NameKind::Label, slot, text);
        OperandValue = Labels[slot].value;
        return true;
    }
    return false;
}

} // namespace voklink
