// Assembler tables and state: clearing, storing code bytes, the trace, mnemonic lookups.
#include "assembler/Assembler.h"

#include "link/HexText.h"

namespace voklink {

Assembler::Assembler() = default;

Assembler::Assembler(Dialogs& dialogs) : dialogs_(&dialogs) {}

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
    FailingSelection.reset();
    diagnostics_.clear();
    lineDiagnostics_ = 0;
    failingLine_ = 0;
    lineAbandoned_ = false;
    failedLines_.fill(false);
    recordingUses_ = false;
    ClearNamePlaces();
    LoadInstructionTable();
}

void Assembler::LoadInstructionTable() {
    InstructionTable = InstructionRows();
    if (!TraceSink)
        return;
    TraceLine("CPU Befehle");
    for (int slot = 1; slot < kInstructionSlots - 1; ++slot) {
        if (!InstructionTable[slot].mnemonic.empty())
            TraceLine(std::string(InstructionTable[slot].mnemonic));
    }
}

void Assembler::LoadSymbols(const AssemblyResult& result) {
    ByteSymbols = result.ByteSymbols;
    WordSymbols = result.WordSymbols;
    PinNames = result.PinNames;
    Constants = result.Constants;
    Labels = result.Labels;
}

void Assembler::EmitByte(std::int32_t value) {
    if (LocationCounter < 0 || LocationCounter >= kImageCells) {
        AbandonAssembly("code does not fit: byte at address " + std::to_string(LocationCounter) +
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

// The loaded table holds the instruction set's rows, so the set's own lookups answer for it;
// before InitAssemblerTables the table is empty and nothing is found.
bool Assembler::FindMnemonic(std::string_view upperText) {
    const int slot = FindInstructionSlot(upperText);
    if (slot < 0 || InstructionTable[slot].mnemonic.empty())
        return false;
    MnemonicIndex = static_cast<std::int16_t>(slot);
    return true;
}

std::string Assembler::MnemonicForOpcode(std::int32_t value) {
    const int slot = SlotForOpcode(value);
    // The trace names every slot the search passes, up to the one found.
    if (TraceSink) {
        const int last = slot < 0 ? kInstructionSlots - 2 : slot;
        for (int passed = 1; passed <= last; ++passed)
            TraceLine(std::to_string(passed) + " " +
                      std::string(InstructionTable[passed].mnemonic));
    }
    if (slot < 0 || InstructionTable[slot].mnemonic.empty())
        return {};
    return std::string(InstructionTable[slot].mnemonic);
}

std::string Assembler::UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        const auto byte = static_cast<unsigned char>(c);
        // a..z, and à..þ except ÷
        if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
            c = static_cast<char>(byte - 0x20);
        else if (byte == 0x9A || byte == 0x9C || byte == 0x9E)
            c = static_cast<char>(byte - 0x10); // š œ ž
        else if (byte == 0xFF)
            c = static_cast<char>(0x9F); // ÿ
    }
    return upper;
}

} // namespace voklink
