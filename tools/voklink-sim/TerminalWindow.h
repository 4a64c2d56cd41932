// TerminalWindow: the debugger window of voklink-sim — each output line printed as it comes;
// the listing, the register views and the stack have no place on a terminal and are dropped.
#pragma once

#include "TerminalText.h"
#include "debugger/DebuggerWindow.h"

#include <ostream>

namespace voklink {

class TerminalWindow final : public DebuggerWindow {
  public:
    explicit TerminalWindow(std::ostream& output) : output_(output) {}

    std::string ListingText() const override { return {}; }
    void SetListingText(const std::string&) override {}
    void SelectListing(int, int) override {}
    void SetHeader(const std::string&) override {}
    void SetRegisters(const std::string&) override {}
    void SetRegisterFontSize(double) override {}
    void SetStack(const std::string&) override {}
    // One line an event, in the order they arrive (the window puts the newest on top), with
    // its control characters shown.
    void AddEchoLine(const std::string& line) override { output_ << TerminalText(line) << "\n"; }
    void StopMonitor() override {}
    void StartMonitor() override {}
    void ShowWindow() override {}
    bool DrawsNow() override { return false; } // so no display text is built for nothing

  private:
    std::ostream& output_;
};

} // namespace voklink
