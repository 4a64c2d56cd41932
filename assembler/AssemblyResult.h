// AssemblyResult: everything one assembly produced, kept as a value that no later assembly
// changes — the code image, the line tables, the names, and where a failed one stopped.
#pragma once

#include "assembler/AssemblyAbandoned.h"
#include "assembler/Diagnostic.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace voklink {

struct SymbolEntry {
    std::string name; // "" marks a free slot
    std::int16_t value = 0;
};

// Where one line's code went; kept for listings (the debugger uses LineAddress).
struct LineCode {
    std::int32_t address = 0; // LocationCounter when the code pass began the line
    std::int32_t count = 0;   // bytes the line emitted
};

// A stretch of one source line: Column up to, not including, EndColumn, counted as a
// Diagnostic counts them.
struct SourceSpan {
    int Line = 0;
    int Column = 1;
    int EndColumn = 1;
    friend bool operator==(const SourceSpan&, const SourceSpan&) = default;
};

enum class NameKind { ByteRegister, WordRegister, Pin, Constant, Label };

// A name the program defines, where it is defined (the name in its DEFINE line or label) and
// every operand of an instruction or directive that names it, in the order of the text.
struct NamePlaces {
    NameKind Kind = NameKind::Label;
    std::string Name; // Windows-1252, exactly as written
    int Number = 0;   // the register or pin number, the constant's value, the label's address
    SourceSpan Definition;
    std::vector<SourceSpan> Uses;
};

// How an assembly ended.
enum class AssemblyStatus {
    Assembled,
    Failed,    // a pass reported an error (or stopped silently)
    Abandoned, // an input beyond the assembler's limits
};

// Held through std::shared_ptr<const AssemblyResult>: whoever keeps one (the debugger keeps
// the program it downloaded) sees it unchanged for as long as it holds it. A default result
// is an empty program: nothing assembled, every table empty.
struct AssemblyResult {
    static constexpr int kImageCells = 2049;  // 0..2047 the image, 2048 one spare cell
    static constexpr int kMaxLines = 700;     // lines 1..700
    static constexpr int kRegisterSlots = 33; // 0..31 named, 32 never named
    static constexpr int kSymbolSlots = 101;  // 0..99 used

    AssemblyStatus Status = AssemblyStatus::Failed;

    // The text the lines were cut from: Windows-1252 with CR LF line breaks. Every position
    // below counts in it.
    std::string SourceText;

    // Code bytes can reach the spare cell 2048, and an ORG after the last code byte may leave
    // LocationCounter anywhere up to 65535: whoever walks the image up to LocationCounter
    // stops at kImageCells.
    std::array<std::uint8_t, kImageCells> CodeImage{};
    std::int32_t LocationCounter = 0; // the address after the last code byte (or a later ORG)

    // By line number 1..700 (index 0 belongs to no line).
    std::array<std::int16_t, kMaxLines + 1> LineAddress{}; // address of the line's last byte
    std::array<std::int32_t, kMaxLines + 1> LineStart{};   // 1-based position of its first char
    std::array<LineCode, kMaxLines + 1> LineBytes{};       // first address and byte count
    std::int16_t LineCount = 0; // lines the code pass read, END line included

    // Register and pin names by number; "" when unnamed.
    std::array<std::string, kRegisterSlots> ByteSymbols;
    std::array<std::string, kRegisterSlots> WordSymbols;
    std::array<std::string, kRegisterSlots> PinNames;
    std::array<SymbolEntry, kSymbolSlots> Constants;
    std::array<SymbolEntry, kSymbolSlots> Labels;

    // Every name the passes defined, in the order of their definitions, with its uses as the
    // code pass read them (a failed assembly: as far as it got).
    std::vector<NamePlaces> Names;

    // Every message of the assembly, in the order made. A default assembly stops at its
    // first failing line, so only that line's messages are errors (warnings are messages after
    // which a pass went on); a keep-going one holds the errors of every failing line.
    std::vector<Diagnostic> Diagnostics;

    // A failed or abandoned assembly: the (first) failing line (the line and its CR; the start
    // may lie at the very end of the text) and its number (701 for a line past the limit).
    std::optional<LineSelection> FailingSelection;
    int FailingLine = 0;

    bool Assembled() const { return Status == AssemblyStatus::Assembled; }
};

} // namespace voklink
