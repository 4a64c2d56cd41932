// AssemblerProbe: the passes, the scanner and the working tables of an Assembler, which are its
// own, for the tests of its parts. It reads and writes them under their own names.
#pragma once

#include "assembler/Assembler.h"

namespace voklink {

class AssemblerProbe {
  public:
    explicit AssemblerProbe(Assembler& assembler)
        : CodeImage(assembler.CodeImage), LineAddress(assembler.LineAddress),
          LineStart(assembler.LineStart), LineBytes(assembler.LineBytes),
          ByteSymbols(assembler.ByteSymbols), WordSymbols(assembler.WordSymbols),
          PinNames(assembler.PinNames), Constants(assembler.Constants), Labels(assembler.Labels),
          InstructionTable(assembler.InstructionTable), SourceText(assembler.SourceText),
          LineNo(assembler.LineNo), SourcePos(assembler.SourcePos), FieldPos(assembler.FieldPos),
          LocationCounter(assembler.LocationCounter), OperandValue(assembler.OperandValue),
          MnemonicIndex(assembler.MnemonicIndex), LineCount(assembler.LineCount),
          FailingSelection(assembler.FailingSelection), TraceSink(assembler.TraceSink),
          Diagnostics(assembler.diagnostics_), assembler_(assembler) {}

    // The tables and the state.
    decltype(Assembler::CodeImage)& CodeImage;
    decltype(Assembler::LineAddress)& LineAddress;
    decltype(Assembler::LineStart)& LineStart;
    decltype(Assembler::LineBytes)& LineBytes;
    decltype(Assembler::ByteSymbols)& ByteSymbols;
    decltype(Assembler::WordSymbols)& WordSymbols;
    decltype(Assembler::PinNames)& PinNames;
    decltype(Assembler::Constants)& Constants;
    decltype(Assembler::Labels)& Labels;
    decltype(Assembler::InstructionTable)& InstructionTable;
    std::string& SourceText;
    std::int16_t& LineNo;
    std::int32_t& SourcePos;
    std::int32_t& FieldPos;
    std::int32_t& LocationCounter;
    std::int32_t& OperandValue;
    std::int16_t& MnemonicIndex;
    std::int16_t& LineCount;
    std::optional<LineSelection>& FailingSelection;
    std::function<void(const std::string&)>& TraceSink;
    // The diagnostics of the passes run so far (Assemble hands them to its result).
    std::vector<Diagnostic>& Diagnostics;

    // The texts of those diagnostics, in order.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const Diagnostic& diagnostic : Diagnostics)
            texts.push_back(diagnostic.Text);
        return texts;
    }

    // The whole assembly, and the passes one by one.
    std::shared_ptr<const AssemblyResult> Assemble(std::string text) {
        return assembler_.Assemble(std::move(text));
    }
    void InitAssemblerTables() { assembler_.InitAssemblerTables(); }
    bool AssembleSource() { return assembler_.AssembleSource(); }
    bool prep() { return assembler_.prep(); }
    bool prep_pc() { return assembler_.prep_pc(); }
    bool prep_code() { return assembler_.prep_code(); }
    LineSelection ReportFailingLine() { return assembler_.ReportFailingLine(); }

    // The instruction set.
    bool FindMnemonic(std::string_view upperText) { return assembler_.FindMnemonic(upperText); }
    std::string MnemonicForOpcode(std::int32_t value) {
        return assembler_.MnemonicForOpcode(value);
    }
    std::string OpcodeText(std::int32_t value) const { return OpcodeKey(value); }

    // The scanner, each piece copied out of the text it was cut from.
    std::string NextLine(const std::string& text) { return std::string(assembler_.ScanLine(text)); }
    std::string StripComment(const std::string& line) const {
        return std::string(Assembler::CommentStripped(line));
    }
    std::string NextField(const std::string& line) {
        return std::string(assembler_.ScanField(line));
    }
    std::string NextOperand(const std::string& line) {
        return std::string(assembler_.ScanOperand(line));
    }
    std::string QuotedText(const std::string& line) const {
        return std::string(assembler_.ScanQuoted(line));
    }

    // Numbers and operands: the three notations' digits on their own, as the classifiers
    // convert them.
    bool ParseDecimal(std::string_view text) { return Digits(text, 10); }
    bool ParseHex(std::string_view text) { return Digits(text, 16); }
    bool ParseBinary(std::string_view text) { return Digits(text, 2); }
    bool ParseNumber(std::string_view text) { return assembler_.ParseNumber(text); }
    bool ParseByteRegister(std::string_view text) { return assembler_.ParseByteRegister(text); }
    bool ParseWordRegister(std::string_view text) { return assembler_.ParseWordRegister(text); }
    bool ParsePin(std::string_view text) { return assembler_.ParsePin(text); }
    bool ByteOperand(std::string_view text) { return assembler_.ByteOperand(text); }
    bool WordOperand(std::string_view text) { return assembler_.WordOperand(text); }
    bool PinOperand(std::string_view text) { return assembler_.PinOperand(text); }
    bool ConstantOperand(std::string_view text) { return assembler_.ConstantOperand(text); }
    bool FindLabel(std::string_view text) { return assembler_.FindLabel(text); }

  private:
    bool Digits(std::string_view text, int base) {
        return assembler_.ConvertDigits(text, base, text) == Assembler::NumberKind::Valid;
    }

    Assembler& assembler_;
};

} // namespace voklink
