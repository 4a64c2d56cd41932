// Assembler: turns a source text into the target's code image in three passes; each assembly
// is a value, an AssemblyResult that no later assembly changes.
#pragma once

#include "assembler/AssemblyAbandoned.h"
#include "assembler/AssemblyResult.h"
#include "assembler/InstructionTable.h"
#include "assembler/NameIndex.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace voklink {

class Dialogs;

// How to call it (the editor's Run command and its side assembly, voklink-asm, voklink-sim):
//
//     Assembler assembler(dialogs);
//     std::shared_ptr<const AssemblyResult> result = assembler.Assemble(text);
//     if (!result->Assembled() && result->FailingSelection) select it in the editor
//
// text is Windows-1252 with CR LF line breaks. Every failure has shown its message through
// Dialogs before Assemble returns; an input beyond the assembler's limits (a 701st line,
// code past the image, a number beyond 32 bits, ...) ends the assembly as Abandoned. The
// result is a value: the next assembly, or Analyse loading the instruction table, leaves it
// as it is. The passes' working tables are the assembler's own.
//
// The debugger's register change uses ByteOperand, WordOperand and ParseNumber over the names
// of the program on the board (LoadSymbols): they throw AssemblyAbandoned (after their
// message) for "B" or "W" without digits and for digits beyond 32 bits; catch it and send
// nothing. Outside a pass no table is touched.

class Assembler {
  public:
    static constexpr int kImageCells = AssemblyResult::kImageCells;
    static constexpr int kMaxLines = AssemblyResult::kMaxLines;
    static constexpr int kRegisterSlots = AssemblyResult::kRegisterSlots;
    static constexpr int kSymbolSlots = AssemblyResult::kSymbolSlots;
    static constexpr int kUsedSymbolSlots = 100;

    explicit Assembler(Dialogs& dialogs);

    // --- The one way to assemble (Driver.cpp) ---------------------------------------------
    std::shared_ptr<const AssemblyResult> Assemble(std::string sourceText);

    // The number of the line the running assembly reads, for whoever shows its messages.
    std::int16_t CurrentLine() const { return LineNo; }

    // Receives every trace line; empty by default, so the trace shows nothing.
    std::function<void(const std::string&)> TraceSink;

    // --- The disassembler's lookups (AssemblerState.cpp) -----------------------------------
    // The instruction table alone; the other tables stay as they are.
    void LoadInstructionTable();
    // The mnemonic of an opcode in the loaded table; "" for none.
    std::string MnemonicForOpcode(std::int32_t value);

    // --- The debugger's register change (AssemblerState.cpp, Operands.cpp) ---------------
    // The register, pin and constant names of a result, for the classifiers below.
    void LoadSymbols(const AssemblyResult& result);
    // Each returns true and leaves the value for ClassifiedValue. Digits beyond 32 bits and a
    // register prefix without digits throw AssemblyAbandoned after a message.
    bool ParseNumber(std::string_view text);
    bool ByteOperand(std::string_view text);
    bool WordOperand(std::string_view text);
    // The value the last classification found.
    std::int32_t ClassifiedValue() const { return OperandValue; }

    // Upper case as the source's character set has it (Windows-1252).
    static std::string UpperCase(std::string_view text);

  private:
    // The assembler's own tests reach the passes and their tables through it (tests/support).
    friend class AssemblerProbe;

    // --- Tables -------------------------------------------------------------------------
    std::array<std::uint8_t, kImageCells> CodeImage{};
    std::array<std::int16_t, kMaxLines + 1> LineAddress{}; // by line: address of its last byte
    // By line: 1-based position of its first character; never cleared. 32 bits, so that
    // positions in texts longer than 32767 characters stay exact.
    std::array<std::int32_t, kMaxLines + 1> LineStart{};
    std::array<LineCode, kMaxLines + 1> LineBytes{}; // by line: first address and count
    std::array<std::string, kRegisterSlots> ByteSymbols;
    std::array<std::string, kRegisterSlots> WordSymbols;
    std::array<std::string, kRegisterSlots> PinNames;
    std::array<SymbolEntry, kSymbolSlots> Constants;
    std::array<SymbolEntry, kSymbolSlots> Labels;
    InstructionRowTable InstructionTable{};

    // --- State --------------------------------------------------------------------------
    std::string SourceText;           // the text assembled; Windows-1252 with CR LF
    std::int16_t LineNo = 0;          // the line being processed, from 1 in each pass
    std::int32_t SourcePos = 0;       // 1-based position of the LF that ended the last line
    std::int32_t FieldPos = 0;        // scan cursor inside the current line
    std::int32_t LocationCounter = 0; // address of the next code byte
    std::int32_t OperandValue = 0;    // result of the last number or operand classification
    std::int16_t MnemonicIndex = 0;   // slot found by the last successful FindMnemonic
    std::int16_t LineCount = 0;       // lines the code pass read, END line included

    // Set by AssembleSource when it fails or is abandoned; empty after success.
    std::optional<LineSelection> FailingSelection;

    // --- Tables and state (AssemblerState.cpp) ------------------------------------------
    void InitAssemblerTables();
    void EmitByte(std::int32_t value);
    void TraceLine(const std::string& text);

    // --- Instruction set (AssemblerState.cpp) -------------------------------------------
    bool FindMnemonic(std::string_view upperText);
    std::string OpcodeText(std::int32_t value) const;

    // --- Scanner (Scanner.cpp) ----------------------------------------------------------
    std::string NextLine(const std::string& text);
    std::string StripComment(const std::string& line) const;
    std::string NextField(const std::string& line);
    std::string NextOperand(const std::string& line);
    std::string QuotedText(const std::string& line) const;

    // --- Numbers and operands (Operands.cpp) --------------------------------------------
    // Each returns true and leaves the value in OperandValue. Digits beyond 32 bits and a
    // register or pin prefix without digits throw AssemblyAbandoned after a message.
    bool ParseDecimal(std::string_view text);
    bool ParseHex(std::string_view text);
    bool ParseBinary(std::string_view text);
    bool ParseByteRegister(std::string_view text);
    bool ParseWordRegister(std::string_view text);
    bool ParsePin(std::string_view text);
    bool PinOperand(std::string_view text);
    bool ConstantOperand(std::string_view text);
    bool FindLabel(std::string_view text);

    // --- Passes (SymbolPass.cpp, AddressPass.cpp, CodePass.cpp) -------------------------
    bool prep();
    bool AddConstant(const std::string& name, std::int16_t value);
    bool prep_pc();
    bool AddLabel(const std::string& name);
    bool prep_code();

    // --- Driver (Driver.cpp) ------------------------------------------------------------
    // The passes over SourceText after InitAssemblerTables; Assemble wraps it.
    bool AssembleSource();
    // The failing line as a selection in SourceText: the line and its CR. Valid right after
    // a pass failed (or was abandoned) and may be called more than once.
    LineSelection ReportFailingLine();
    void ListSymbols();

    enum class NumberKind { NotANumber, Valid, TooLarge };

    void ShowMessage(const std::string& text);
    [[noreturn]] void Abandon(const std::string& message);
    NumberKind ClassifyNumber(std::string_view text, std::string_view shownText);
    NumberKind ConvertDigits(std::string_view digits, int base, std::string_view shownText);
    bool ParseRegister(std::string_view text, char prefix, bool showRange);
    bool EndCheck();

    // Code pass helpers (CodePass.cpp, Encodings.cpp).
    bool EncodeLine(std::string_view line);
    bool EncodeDataDirective(std::string_view line, std::int16_t type);
    void EmitRegisterPair(std::int32_t form, std::int32_t r1, std::int32_t r2);
    void EmitRegisterValue8(std::int32_t form, std::int32_t r1, std::int32_t value);
    void EmitValue8(std::int32_t form, std::int32_t value);
    void EmitRegisterValue16(std::int32_t form, std::int32_t r1, std::int32_t value);
    void EmitOneRegister(std::int32_t form, std::int32_t r);
    void EmitShortForm(std::int32_t form, std::int32_t r);
    void EmitAbsoluteJump(std::int32_t form, std::int32_t target);
    bool Fail(const std::string& message); // shows the message, returns false

    // The result of the working tables as they stand.
    std::shared_ptr<const AssemblyResult> Snapshot(AssemblyStatus status) const;

    Dialogs& dialogs_;
    std::optional<std::string> firstMessage_; // the first message the assembly showed
    std::string lastMessage_;                 // the last message the assembly showed
    std::int32_t currentLineStart_ = 0;       // start of the line being read, also past line 700
    bool inPass_ = false;                     // a pass is reading the source

    // Marks the time a pass runs, so that an abandonment knows there is a line to select.
    class PassScope {
      public:
        explicit PassScope(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
        ~PassScope() { flag_ = before_; }
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;

      private:
        bool& flag_;
        bool before_;
    };

    // The scanner's work on views, for the passes (Scanner.cpp); the public calls copy.
    std::string_view ScanLine(std::string_view text);
    static std::string_view CommentStripped(std::string_view line);
    std::string_view ScanField(std::string_view line);
    std::string_view ScanOperand(std::string_view line);
    std::string_view ScanQuoted(std::string_view line) const;

    // Name lookups (Operands.cpp). While a pass runs they go through the indexes, which the
    // pass rebuilds from the tables when it starts and updates with every name it enters;
    // they answer what the slot-by-slot scan answers, first match and free slots included.
    using RegisterNameIndex = NameIndex<64>;
    using SymbolNameIndex = NameIndex<256>;
    void IndexNames();
    int NameSlot(const std::array<std::string, kRegisterSlots>& names,
                 const RegisterNameIndex& index, std::string_view text) const;
    int SymbolSlot(const std::array<SymbolEntry, kSymbolSlots>& table, const SymbolNameIndex& index,
                   std::string_view text) const;
    RegisterNameIndex byteSymbolIndex_;
    RegisterNameIndex wordSymbolIndex_;
    RegisterNameIndex pinNameIndex_;
    SymbolNameIndex constantIndex_;
    SymbolNameIndex labelIndex_;
    int firstFreeConstant_ = 0; // the first slot with an empty name while a pass runs
    int firstFreeLabel_ = 0;
};

} // namespace voklink
