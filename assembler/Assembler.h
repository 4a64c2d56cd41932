// Assembler: turns a source text into the target's code image in three passes; each assembly
// is a value, an AssemblyResult that no later assembly changes.
#pragma once

#include "assembler/AssemblyAbandoned.h"
#include "assembler/AssemblyResult.h"
#include "assembler/InstructionTable.h"
#include "assembler/NameIndex.h"
#include "assembler/OperandTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voklink {

class Dialogs;

// How to call it (the editor's Run command and its side assembly, voklink-asm, voklink-sim):
//
//     Assembler assembler;
//     std::shared_ptr<const AssemblyResult> result = assembler.Assemble(text);
//     show result->Diagnostics in order, then, if (!result->Assembled() &&
//     result->FailingSelection), select it in the editor
//
// text is Windows-1252 with CR LF line breaks. The assembly shows nothing itself: every
// message it makes is a Diagnostic in the result, with its line and columns, and the caller
// shows them. By default the first failing line ends the assembly; AssemblyMode::KeepGoing
// skips a failing line and goes on, so that the result holds every error of the text. An
// input beyond the assembler's limits (a 701st line, code past the image, a number beyond 32
// bits, ...) ends the assembly as Abandoned (a keep-going assembly skips the line, unless the
// limit is the whole text's: too many lines, code past the image). The result is a value: the
// next assembly, or Analyse loading the instruction table, leaves it as it is. The passes'
// working tables are the assembler's own.
//
// The debugger's register change uses ByteOperand, WordOperand and ParseNumber over the names
// of the program on the board (LoadSymbols): they show their range messages through the
// Dialogs given to the constructor, and throw AssemblyAbandoned (after their message) for "B"
// or "W" without digits and for digits beyond 32 bits; catch it and send nothing. Outside a
// pass no table is touched.

enum class AssemblyMode {
    StopAtFirstError, // the first failing line ends the assembly
    KeepGoing,        // a failing line is skipped and the assembly goes on
};

class Assembler {
  public:
    static constexpr int kImageCells = AssemblyResult::kImageCells;
    static constexpr int kMaxLines = AssemblyResult::kMaxLines;
    static constexpr int kRegisterSlots = AssemblyResult::kRegisterSlots;
    static constexpr int kSymbolSlots = AssemblyResult::kSymbolSlots;
    static constexpr int kUsedSymbolSlots = 100;

    // Without dialogs the classifiers' messages outside an assembly go nowhere.
    Assembler();
    explicit Assembler(Dialogs& dialogs);

    // --- The one way to assemble (Driver.cpp) ---------------------------------------------
    std::shared_ptr<const AssemblyResult>
    Assemble(std::string sourceText, AssemblyMode mode = AssemblyMode::StopAtFirstError);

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

    // --- Numbers and operands (Operands.cpp) --------------------------------------------
    // Each returns true and leaves the value in OperandValue. Digits beyond 32 bits and a
    // register or pin prefix without digits throw AssemblyAbandoned after a message.
    bool ParseByteRegister(std::string_view text);
    bool ParseWordRegister(std::string_view text);
    bool ParsePin(std::string_view text);
    bool PinOperand(std::string_view text);
    bool ConstantOperand(std::string_view text);
    bool FindLabel(std::string_view text);

    // --- Passes (SymbolPass.cpp, AddressPass.cpp, CodePass.cpp) -------------------------
    // How one line of a pass ended.
    enum class LineOutcome { Done, EndReached, Failed };

    bool prep();
    LineOutcome SymbolLine(std::string_view line);
    bool DefineName(std::string_view name, std::string_view value);
    bool AddConstant(std::string_view name, std::int16_t value);
    bool prep_pc();
    LineOutcome AddressLine(std::string_view line);
    bool CountInstruction(std::string_view line);
    bool AddLabel(std::string_view name);
    bool prep_code();
    LineOutcome CodeLine(std::string_view line);

    // --- Driver (Driver.cpp) ------------------------------------------------------------
    // The passes over SourceText after InitAssemblerTables; Assemble wraps it.
    bool AssembleSource();
    bool AssembleEveryLine(); // the passes of a keep-going assembly
    // The failing line as a selection in SourceText: the line and its CR. Valid right after
    // a pass failed (or was abandoned) and may be called more than once.
    LineSelection ReportFailingLine();
    void ListSymbols();

    enum class NumberKind { NotANumber, Valid, TooLarge };

    // --- Diagnostics (Diagnostics.cpp) --------------------------------------------------
    // A message about the text `about` (a view into the line being read; any other view, an
    // empty one included, stands for the whole line). In a pass it becomes a diagnostic of
    // the line, a warning until the line fails; outside one it goes to the dialogs.
    void Report(std::string text, std::string_view about = {});
    // Where the text `about` lies in the line being read (the whole line for any other view).
    SourceSpan SpanOf(std::string_view about) const;
    // Reports the message, and the line fails: returns false.
    bool Fail(std::string message, std::string_view about = {});
    // Reports the message and abandons the line (ThrowsWholeAssembly: the whole assembly).
    [[noreturn]] void Abandon(std::string message, std::string_view about = {});
    [[noreturn]] void AbandonAssembly(std::string message);
    // The line being read failed: its diagnostics become errors, and the first failure of the
    // assembly is recorded as the failing line.
    void LineFailed();
    // One line of a pass, by `step`; what a keep-going assembly skips or goes on after.
    template <typename Step> LineOutcome RunLine(Step step);
    template <typename OnLabel, typename OnInstruction>
    LineOutcome InstructionLine(std::string_view line, OnLabel onLabel,
                                OnInstruction onInstruction);
    // The next line of the text without its comment, remembered for the diagnostics.
    std::string_view ReadLine(const std::string& text);
    NumberKind ClassifyNumber(std::string_view text, std::string_view shownText);
    NumberKind ConvertDigits(std::string_view digits, int base, std::string_view shownText);
    bool ParseRegister(std::string_view text, char prefix, bool showRange);
    bool EndCheck();

    // --- One line of each operand type: the steps its description names ------------------
    // Address pass (AddressPass.cpp): the location counter moves past the line.
    friend const OperandTypeDescription& DescribeOperandType(std::int16_t type);
    bool CountRegisterOrValue(std::string_view line, const InstructionEntry& row);
    bool CountWordPairOrValue(std::string_view line, const InstructionEntry& row);
    bool CountOrg(std::string_view line, const InstructionEntry& row);
    bool CountString(std::string_view line, const InstructionEntry& row);
    bool CountData(std::string_view line, const InstructionEntry& row);
    // Code pass (CodePass.cpp, InstructionEncoders.cpp, DirectiveEncoders.cpp): its bytes.
    bool EncodeLine(std::string_view line);
    bool EncodeRegisterOrValue(std::string_view line, const InstructionEntry& row);
    bool EncodeValue8(std::string_view line, const InstructionEntry& row);
    bool EncodeBytePair(std::string_view line, const InstructionEntry& row);
    bool EncodeWordPairOrValue(std::string_view line, const InstructionEntry& row);
    bool EncodeRegisterPair(std::string_view line, const InstructionEntry& row);
    bool EncodeWordValue(std::string_view line, const InstructionEntry& row);
    bool EncodeValue16(std::string_view line, const InstructionEntry& row);
    bool EncodeOneOperand(std::string_view line, const InstructionEntry& row);
    bool EncodeJump(std::string_view line, const InstructionEntry& row);
    bool EncodeNoOperand(std::string_view line, const InstructionEntry& row);
    bool EncodeOrg(std::string_view line, const InstructionEntry& row);
    bool EncodeString(std::string_view line, const InstructionEntry& row);
    bool EncodeData(std::string_view line, const InstructionEntry& row);
    bool EncodeNothing(std::string_view line, const InstructionEntry& row);
    // True when the operand fits the layout's one operand (a byte or word register, a pin),
    // with its number in OperandValue.
    bool OneOperandFits(OperandLayout layout, std::string_view operand);
    // Writes the row in the form: `first` is the first register or pin, `value` the second
    // register, the constant or the jump target.
    void EmitForm(const InstructionEntry& row, const OperandForm& form, std::int32_t first,
                  std::int32_t value);
    void EmitRegisterPair(std::int32_t form, std::int32_t r1, std::int32_t r2);
    void EmitRegisterValue8(std::int32_t form, std::int32_t r1, std::int32_t value);
    void EmitValue8(std::int32_t form, std::int32_t value);
    void EmitRegisterValue16(std::int32_t form, std::int32_t r1, std::int32_t value);
    void EmitOneRegister(std::int32_t form, std::int32_t r);
    void EmitShortForm(std::int32_t form, std::int32_t r);
    void EmitAbsoluteJump(std::int32_t form, std::int32_t target);
    void EmitRelativeJumpRegister(std::int32_t form, std::int32_t r);

    // The result of the working tables as they stand.
    std::shared_ptr<AssemblyResult> Snapshot(AssemblyStatus status) const;

    Dialogs* dialogs_ = nullptr;
    std::int32_t currentLineStart_ = 0; // start of the line being read, also past line 700
    bool inPass_ = false;               // a pass is reading the source

    // Diagnostics of the running assembly; those from lineDiagnostics_ on are the line's.
    std::vector<Diagnostic> diagnostics_;
    std::size_t lineDiagnostics_ = 0;
    std::string_view rawLine_;     // the line being read as the text has it
    std::string_view currentLine_; // the same without blanks at the ends and comment
    int failingLine_ = 0;          // the first line that failed; 0 while none has

    // A keep-going assembly: the lines that failed (later passes skip them), whether a line
    // was abandoned, and the address after each line as the address pass counted it, where
    // the code pass goes on after a failing line.
    bool keepGoing_ = false;
    bool lineAbandoned_ = false;
    bool lineFailedInPass_ = false;
    std::array<bool, kMaxLines + 2> failedLines_{};
    std::array<std::int32_t, kMaxLines + 2> addressAfterLine_{};

    // --- Names with their places (NamePlaces.cpp) ---------------------------------------
    // The entry of names_ for each table slot, -1 for none; uses are recorded while the code
    // pass reads an instruction's operands.
    using RegisterEntries = std::array<int, kRegisterSlots>;
    using SymbolEntries = std::array<int, kSymbolSlots>;
    void ClearNamePlaces();
    void DefinedAt(NameKind kind, int slot, int number, std::string_view name);
    void UsedAt(NameKind kind, int slot, std::string_view text);
    int& EntryOf(NameKind kind, int slot);
    std::vector<NamePlaces> TakeNamePlaces();
    struct RecordedUse {
        int entry;
        SourceSpan span;
    };
    std::vector<NamePlaces> names_;
    std::vector<RecordedUse> uses_;
    RegisterEntries byteNameEntries_{};
    RegisterEntries wordNameEntries_{};
    RegisterEntries pinNameEntries_{};
    SymbolEntries constantEntries_{};
    SymbolEntries labelEntries_{};
    bool recordingUses_ = false;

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

    // --- Scanner (Scanner.cpp): lines, fields and operands as views into the text ------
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
    bool NameNumber(std::array<std::string, kRegisterSlots>& names, RegisterNameIndex& index,
                    NameKind kind, std::string_view name, std::string_view value);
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
