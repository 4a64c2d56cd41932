// DisassemblerFuzz: the memory window's disassembler reading any ROM from the simulated board
// over the link, instruction after instruction to the end of ROM.
#include "FuzzSupport.h"
#include "analysis/MemoryAnalysis.h"
#include "assembler/Assembler.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "debugger/Debugger.h"
#include "link/TargetLink.h"
#include "support/RecordingClock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

using voklink::fuzz::Expect;

namespace {

class TextOnlyAnalyseWindow final : public voklink::AnalyseWindow {
  public:
    std::size_t length = 0;
    void SetOutputText(const std::string& text) override { length = text.size(); }
    void AppendOutput(const std::string& text) override { length += text.size(); }
};

} // namespace

// The input is the ROM from address 0 (at most 2 KB); the rest of ROM stays 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    voklink::SimulatedBoard board;
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 2048); ++i)
        board.Memory().SetRom(static_cast<std::uint16_t>(i), data[i]);
    voklink::SimulatedBoardBackend backend(board);
    voklink::TargetLink link(backend);
    voklink::fuzz::QuietDialogs dialogs;
    voklink::testing::RecordingClock clock;
    voklink::Assembler assembler(dialogs);
    assembler.LoadInstructionTable();
    voklink::Debugger debugger(link, assembler, dialogs, clock);
    voklink::MemoryAnalysis analysis(link, assembler, debugger, dialogs, clock);
    TextOnlyAnalyseWindow window;
    analysis.AttachWindow(&window);
    link.FindTarget();

    // Only as far as the input reaches: the zeros after it decode alike.
    const std::int32_t end = static_cast<std::int32_t>(std::min<std::size_t>(size, 2048)) + 4;
    analysis.RomAddress = 0;
    while (analysis.RomAddress < end) {
        const std::int32_t before = analysis.RomAddress;
        analysis.InstrAddress = static_cast<std::uint16_t>(analysis.RomAddress);
        analysis.DisassembleOne();
        Expect(analysis.RomAddress > before && analysis.RomAddress <= before + 4,
               "an instruction takes one to four bytes");
    }
    Expect(dialogs.shown == 0, "every ROM byte is answered by the board");
    return 0;
}
