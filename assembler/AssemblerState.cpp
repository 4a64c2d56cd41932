// Assembler tables and state: clearing, storing code bytes, the trace, mnemonic lookups.
#include "assembler/Assembler.h"

#include "link/HexText.h"
#include "platform/Dialogs.h"
#include "platform/Windows1252.h"

namespace voklink {
namespace {

// The stored mnemonics are ASCII; compare them in upper case without building a string.
bool EqualsUpper(std::string_view mnemonic, std::string_view upperText) {
    if (mnemonic.size() != upperText.size())
        return false;
    for (std::size_t i = 0; i < mnemonic.size(); ++i) {
        char c = mnemonic[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 0x20);
        if (c != upperText[i])
            return false;
    }
    return true;
}

} // namespace

Assembler::Assembler(Dialogs& dialogs) : dialogs_(dialogs) {}

void Assembler::InitAssemblerTables() {
    LineNo = 0;
    // The whole tables, spare entries included: a stale last line address or spare image
    // cell from an earlier assembly would otherwise reach the debugger and the download.
    LineAddress.fill(0);
    LineBytes.fill({});
    CodeImage.fill(0);
    for (auto* names : {&ByteSymbols, &WordSymbols, &PinNames})
        names->fill("");
    Constants.fill({});
    Labels.fill({});
    InstructionTable = InstructionRows();
    FailingSelection.reset();

    if (!TraceSink)
        return;
    TraceLine("CPU Befehle");
    for (int slot = 1; slot < kInstructionSlots - 1; ++slot) {
        if (!InstructionTable[slot].mnemonic.empty())
            TraceLine(std::string(InstructionTable[slot].mnemonic));
    }
}

void Assembler::EmitByte(std::int32_t value) {
    if (LocationCounter < 0 || LocationCounter >= kImageCells) {
        Abandon("code does not fit: byte at address " + std::to_string(LocationCounter) +
                ", the code image ends at address " + std::to_string(kImageCells - 1));
    }
    CodeImage[LocationCounter] = static_cast<std::uint8_t>(value & 0xFF);
    if (LineNo >= 1 && LineNo <= kMaxLines) {
        LineAddress[LineNo] = static_cast<std::int16_t>(LocationCounter);
        if (LineBytes[LineNo].count == 0)
            LineBytes[LineNo].address = LocationCounter;
        ++LineBytes[LineNo].count;
    }
    ++LocationCounter;
}

void Assembler::TraceLine(const std::string& text) {
    if (TraceSink)
        TraceSink(text);
}

bool Assembler::FindMnemonic(std::string_view upperText) {
    if (upperText.empty())
        return false;
    for (int slot = 0; slot < kInstructionSlots - 1; ++slot) {
        const auto& mnemonic = InstructionTable[slot].mnemonic;
        if (!mnemonic.empty() && EqualsUpper(mnemonic, upperText)) {
            MnemonicIndex = static_cast<std::int16_t>(slot);
            return true;
        }
    }
    return false;
}

std::string Assembler::OpcodeText(std::int32_t value) const {
    return HexText32(value, 4);
}

std::string Assembler::MnemonicForOpcode(std::int32_t value) {
    // Two values have the same four-digit OpcodeText exactly when their low 16 bits agree.
    const auto key = static_cast<std::uint16_t>(value);
    for (int slot = 1; slot < kInstructionSlots - 1; ++slot) {
        const InstructionEntry& entry = InstructionTable[slot];
        if (TraceSink)
            TraceLine(std::to_string(slot) + " " + std::string(entry.mnemonic));
        for (const std::int32_t form :
             {entry.ByteForm, entry.ImmForm, entry.WordForm, entry.WordImmForm}) {
            if (static_cast<std::uint16_t>(form) == key)
                return std::string(entry.mnemonic);
        }
    }
    return {};
}

void Assembler::ShowMessage(const std::string& text) {
    // Messages repeat source text, which is Windows-1252; the boxes take UTF-8.
    dialogs_.ShowMessage(Windows1252ToUtf8(text));
}

bool Assembler::Fail(const std::string& message) {
    ShowMessage(message);
    return false;
}

void Assembler::Abandon(const std::string& message) {
    ShowMessage(message);
    if (!inPass_) // a classifier called by the debugger: no line to select
        throw AssemblyAbandoned(message, {}, 0);
    const LineSelection selection = ReportFailingLine();
    FailingSelection = selection;
    throw AssemblyAbandoned(message, selection, LineNo);
}

std::string Assembler::UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 'a' && byte <= 'z')
            c = static_cast<char>(byte - 0x20);
        else if ((byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
            c = static_cast<char>(byte - 0x20); // à..þ except ÷
        else if (byte == 0x9A || byte == 0x9C || byte == 0x9E)
            c = static_cast<char>(byte - 0x10); // š œ ž
        else if (byte == 0xFF)
            c = static_cast<char>(0x9F); // ÿ
    }
    return upper;
}

} // namespace voklink
