// AnalyseRoad: the Analyse sequence, each step run whatever happened in the one before.
#include "analysis/AnalyseRoad.h"

#include "analysis/MemoryAnalysis.h"
#include "assembler/Assembler.h"
#include "debugger/Debugger.h"
#include "platform/CaughtError.h"

#include <string>

namespace voklink {
namespace {

// Every step runs whatever befell the one before (PassOver); the log names this road so.
constexpr const char* kRoad = "Analyse";

} // namespace

AnalyseRoad::AnalyseRoad(Assembler& assembler, Debugger& debugger, MemoryAnalysis& analysis)
    : assembler_(assembler), debugger_(debugger), analysis_(analysis) {}

bool AnalyseRoad::Open([[maybe_unused]] const std::string& sourceText, AnalyseWindow& window,
                       const std::function<void()>& showWindow) {
    // From its creation on, the new window is the one the memory window's output goes to.
    analysis_.AttachWindow(&window);
    // The disassembler looks its mnemonics up in the instruction table. The names and line
    // tables of the program on the board stay as they are: an open debugger window shows them.
    PassOver(kRoad, "instruction table", [&] { assembler_.LoadInstructionTable(); });
    bool ready = false;
    PassOver(kRoad, "reset",
             [&] { ready = debugger_.ResetTarget(Debugger::ResetProgress::Silent); });
    if (showWindow)
        PassOver(kRoad, "show", showWindow);
    return ready;
}

} // namespace voklink
