// AnalyseRoad: the Analyse sequence, each step run whatever happened in the one before.
#include "analysis/AnalyseRoad.h"

#include "analysis/MemoryAnalysis.h"
#include "assembler/Assembler.h"
#include "debugger/Debugger.h"

namespace voklink {
namespace {

template <typename Step> void PassOver(Step step) {
    try {
        step();
    } catch (...) {
    }
}

} // namespace

AnalyseRoad::AnalyseRoad(Assembler& assembler, Debugger& debugger, MemoryAnalysis& analysis)
    : assembler_(assembler), debugger_(debugger), analysis_(analysis) {}

bool AnalyseRoad::Open(const std::string& sourceText, AnalyseWindow& window,
                       const std::function<void()>& showWindow) {
    // From its creation on, the new window is the one the memory window's output goes to.
    analysis_.AttachWindow(&window);
    PassOver([&] { assembler_.SourceText = sourceText; });
    // The disassembler looks its mnemonics up in the instruction table.
    PassOver([&] { assembler_.InitAssemblerTables(); });
    bool ready = false;
    PassOver([&] { ready = debugger_.ResetTarget(Debugger::ResetProgress::Silent); });
    if (showWindow)
        PassOver(showWindow);
    return ready;
}

} // namespace voklink
