// Assembly driver: runs the three passes and tells where a failed assembly stopped.
#include "assembler/Assembler.h"

#include "link/HexText.h"

#include <algorithm>

namespace voklink {

std::shared_ptr<const AssemblyResult> Assembler::Assemble(std::string sourceText,
                                                          AssemblyMode mode) {
    SourceText = std::move(sourceText);
    keepGoing_ = mode == AssemblyMode::KeepGoing;
    InitAssemblerTables();
    AssemblyStatus status = AssemblyStatus::Failed;
    try {
        if (AssembleSource())
            status = AssemblyStatus::Assembled;
        else if (lineAbandoned_)
            status = AssemblyStatus::Abandoned; // a keep-going assembly skipped such a line
    } catch (const AssemblyAbandoned&) {
        // Its message is a diagnostic and FailingSelection is set.
        status = AssemblyStatus::Abandoned;
    }
    auto result = Snapshot(status);
    result->Diagnostics = std::move(diagnostics_);
    result->Names = TakeNamePlaces();
    // The passes found them pass by pass; the reader goes through the text line by line.
    if (keepGoing_) {
        std::stable_sort(result->Diagnostics.begin(), result->Diagnostics.end(),
                         [](const Diagnostic& a, const Diagnostic& b) { return a.Line < b.Line; });
    }
    keepGoing_ = false;
    diagnostics_.clear();
    return result;
}

std::shared_ptr<AssemblyResult> Assembler::Snapshot(AssemblyStatus status) const {
    auto result = std::make_shared<AssemblyResult>();
    result->Status = status;
    result->SourceText = SourceText;
    result->CodeImage = CodeImage;
    result->LocationCounter = LocationCounter;
    result->LineAddress = LineAddress;
    result->LineStart = LineStart;
    result->LineBytes = LineBytes;
    result->LineCount = LineCount;
    result->ByteSymbols = ByteSymbols;
    result->WordSymbols = WordSymbols;
    result->PinNames = PinNames;
    result->Constants = Constants;
    result->Labels = Labels;
    if (status != AssemblyStatus::Assembled) {
        result->FailingSelection = FailingSelection;
        result->FailingLine = failingLine_ != 0 ? failingLine_ : LineNo;
    }
    return result;
}

// A failing pass has recorded the failing line (LineFailed) before it returns.
bool Assembler::AssembleSource() {
    InitAssemblerTables();
    if (keepGoing_)
        return AssembleEveryLine();
    std::string outcome;
    if (!prep()) {
        outcome = "Symbol error";
    } else if (!prep_pc()) {
        outcome = "label error";
    } else {
        ListSymbols();
        if (prep_code())
            return true;
        outcome = "code is not availabe";
    }
    TraceLine(outcome);
    return false;
}

// Every pass over the whole text, whatever the passes before found, so that the errors of
// every line are reported; the lines that failed are skipped by the passes after.
bool Assembler::AssembleEveryLine() {
    const bool symbols = prep();
    const bool labels = prep_pc();
    ListSymbols();
    const bool code = prep_code();
    return symbols && labels && code && failingLine_ == 0;
}

LineSelection Assembler::ReportFailingLine() {
    // The failing line runs from its first character up to the start of the line that
    // follows it, which begins just after the line feed where the failing pass stopped.
    const std::int32_t start = std::max<std::int32_t>(currentLineStart_, 1);
    const std::int32_t nextStart = std::max<std::int32_t>(SourcePos, 0) + 1;
    if (LineNo >= 0 && LineNo + 1 <= kMaxLines)
        LineStart[LineNo + 1] = nextStart;
    std::int32_t length = nextStart - start - 1;
    if (length <= 0)
        length = 1;
    return {static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)};
}

void Assembler::ListSymbols() {
    if (!TraceSink)
        return; // the listing is built only for somebody who receives it
    TraceLine("Word and bytesymbols");
    for (int n = 0; n < kRegisterSlots - 1; ++n) {
        if (!ByteSymbols[n].empty())
            TraceLine("B" + std::to_string(n) + " " + ByteSymbols[n]);
        if (!WordSymbols[n].empty())
            TraceLine("W" + std::to_string(n) + " " + WordSymbols[n]);
    }
    TraceLine("Konstans");
    for (int slot = 0; slot < kUsedSymbolSlots && !Constants[slot].name.empty(); ++slot)
        TraceLine(Constants[slot].name + " " + std::to_string(Constants[slot].value));
    TraceLine("labels");
    for (int slot = 0; slot < kUsedSymbolSlots && !Labels[slot].name.empty(); ++slot)
        TraceLine(Labels[slot].name + " " + HexText(Labels[slot].value, 4));
}

} // namespace voklink
