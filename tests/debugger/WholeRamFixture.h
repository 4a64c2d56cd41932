// WholeRamFixture: the debugger on the simulated board with the memory window's road beside it,
// to read the whole RAM as a user would see it after steps, step overs and steps back.
#pragma once

#include "DebuggerFixture.h"

#include "analysis/AnalyseWindow.h"
#include "analysis/MemoryAnalysis.h"

#include <sstream>

namespace voklink::testing {

class TextOutput : public AnalyseWindow {
  public:
    std::string text;
    void SetOutputText(const std::string& value) override { text = value; }
    void AppendOutput(const std::string& value) override { text += value; }
};

class WholeRamTest : public SimulatedBoardTest {
  protected:
    TextOutput memoryWindow;
    MemoryAnalysis memory{link, assembler, debugger, dialogs, clock};

    WholeRamTest() {
        CountEvents();
        memory.AttachWindow(&memoryWindow);
    }

    // RAM 0xA0..0xFF as the memory window's read button shows it, after the cells below it as
    // the board holds them (the road does not read those).
    std::vector<int> WholeRam() {
        std::vector<int> ram;
        ram.reserve(256);
        for (int a = 0; a < 0xA0; ++a)
            ram.push_back(board.Memory().Ram(static_cast<std::uint8_t>(a)));
        memory.ReadRamClick();
        std::istringstream text(memoryWindow.text.substr(std::string("read ram").size()));
        std::string value;
        while (text >> value)
            ram.push_back(std::stoi(value, nullptr, 16));
        EXPECT_EQ(ram.size(), 256U);
        return ram;
    }

    std::vector<std::string> Messages() const { return dialogs.Texts(); }
};

} // namespace voklink::testing
