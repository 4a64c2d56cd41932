// SilentRunWindow: a debugger window for the command-line tools, which show only the output
// lines: it draws nothing, so the debugger builds no display texts.
#pragma once

#include "debugger/RunWindow.h"

#include <string>
#include <vector>

namespace voklink {

class SilentRunWindow final : public RunWindow {
  public:
    std::string ListingText() const override { return listing_; }
    void SetListingText(const std::string& text) override { listing_ = text; }
    void SelectListing(int, int) override {}
    void SetHeader(const std::string&) override {}
    void SetRegisters(const std::string&) override {}
    void SetRegisterFontSize(double) override {}
    void SetStack(const std::string&) override {}
    void AddEchoLine(const std::string&) override {}
    void StopMonitor() override {}
    void StartMonitor() override {}
    void ShowWindow() override {}
    bool DrawsNow() override { return false; }
    void FillRegisterChooser(const std::vector<std::string>&) override {}

  private:
    std::string listing_; // the reset's progress is written after what it reads back
};

} // namespace voklink
