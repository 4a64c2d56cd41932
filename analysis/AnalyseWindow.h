// AnalyseWindow: the text box of the memory window as the memory analysis core writes into it.
// The Qt window implements it; voklink-sim implements it for a terminal.
#pragma once

#include <string>

namespace voklink {

// Texts are Windows-1252 with CR LF line breaks, as the core builds them. Every append the
// core makes holds whole CR LF pairs.
class AnalyseWindow {
  public:
    virtual ~AnalyseWindow() = default;

    // at: receives all output of the window's buttons and of the disassembler.
    virtual void SetOutputText(const std::string& text) = 0;
    virtual void AppendOutput(const std::string& text) = 0;
};

} // namespace voklink
