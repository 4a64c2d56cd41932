// FuzzSupport: the quiet doubles the fuzz targets run the product with, and a check that
// stops the run with a message when an expectation fails.
#pragma once

#include "debugger/RunWindow.h"
#include "platform/Dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace voklink::fuzz {

// A finding that is not a memory fault: the fuzzer stores the input that led here.
inline void Expect(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "expectation failed: %s\n", what);
        std::abort();
    }
}

// Answers every box with No (so paged commands stop after a page) and every question with
// nothing; counts the boxes.
class QuietDialogs final : public Dialogs {
  public:
    int shown = 0;
    MessageAnswer ShowMessage(const std::string&, const std::string&, MessageButtons buttons,
                              bool) override {
        ++shown;
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
    }
    std::string InputBox(const std::string&, const std::string&, const std::string&, int,
                         int) override {
        return {};
    }
};

// A debugger window that keeps only the texts, so that the views are built.
class TextOnlyWindow final : public RunWindow {
  public:
    std::string listing;
    std::vector<std::string> echo;
    std::string ListingText() const override { return listing; }
    void SetListingText(const std::string& text) override { listing = text; }
    void SelectListing(int, int) override {}
    void SetHeader(const std::string&) override {}
    void SetRegisters(const std::string&) override {}
    void SetRegisterFontSize(double) override {}
    void SetStack(const std::string&) override {}
    void AddEchoLine(const std::string& line) override {
        if (echo.size() < 64)
            echo.push_back(line);
    }
    void StopMonitor() override {}
    void StartMonitor() override {}
    void ShowWindow() override {}
    void FillRegisterChooser(const std::vector<std::string>&) override {}
};

} // namespace voklink::fuzz
