// AnalyseRoad: the toolbar's Analyse command without its window — the new memory window gets
// the output from now on, the instruction table is loaded, the board reset, the window shown.
#pragma once

#include "analysis/AnalyseWindow.h"

#include <functional>
#include <string>

namespace voklink {

class Assembler;
class Debugger;
class MemoryAnalysis;

class AnalyseRoad {
  public:
    AnalyseRoad(Assembler& assembler, Debugger& debugger, MemoryAnalysis& analysis);

    // Runs the sequence for the editor's text (Windows-1252, CR LF), which it neither checks,
    // assembles nor hands to the assembler, and the new window, which showWindow shows. Every step
    // runs whatever befell the one before: a failed reset has told the user, and the window opens
    // all the same. True when the board reported ready.
    bool Open(const std::string& sourceText, AnalyseWindow& window,
              const std::function<void()>& showWindow);

  private:
    Assembler& assembler_;
    Debugger& debugger_;
    MemoryAnalysis& analysis_;
};

} // namespace voklink
