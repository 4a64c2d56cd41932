// DebugEventFuzz: the debugger's event handler fed any reports by a scripted board while it
// follows a loaded program, and its views built from whatever the events left behind.
#include "FuzzSupport.h"
#include "assembler/Assembler.h"
#include "debugger/Debugger.h"
#include "link/ScriptedHidBackend.h"
#include "link/TargetLink.h"
#include "support/RecordingClock.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using voklink::fuzz::Expect;

namespace {

// A program with bytes, words, a string and labels, so that events land among its lines.
constexpr const char* kProgram = "DEFINE LIMIT 10\r\n"
                                 "start: mov B1, 0\r\n"
                                 "mov W2, 0x1234\r\n"
                                 "loop: inc B1\r\n"
                                 "cmp B1, LIMIT\r\n"
                                 "jnz loop\r\n"
                                 "call sub\r\n"
                                 "break\r\n"
                                 "sub: ret\r\n"
                                 "string \"text\"\r\n"
                                 "END\r\n";

} // namespace

// The input: reports of eight bytes each (the last one padded), answered to the debugger's
// reads in order; a report whose first byte is 0xEE becomes a read that times out instead.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    voklink::fuzz::QuietDialogs dialogs;
    voklink::testing::RecordingClock clock;
    voklink::Assembler assembler(dialogs);
    const auto program = assembler.Assemble(kProgram);
    Expect(program->Assembled(), "the program assembles");

    voklink::testing::ScriptedHidBackend backend;
    backend.AddBoard("/dev/hidraw-board");
    voklink::TargetLink link(backend);
    link.FindTarget();
    voklink::Debugger debugger(link, assembler, dialogs, clock);
    debugger.KeepProgram(program);
    voklink::fuzz::TextOnlyWindow window;
    debugger.AttachWindow(&window);
    debugger.NumberBase = static_cast<voklink::OutputBase>(1 + size % 3);
    debugger.RefreshDebugView();

    for (std::size_t at = 0; at < size; at += 8) {
        std::vector<std::uint8_t> report(9, 0);
        for (std::size_t k = 0; k < 8 && at + k < size; ++k)
            report[k + 1] = data[at + k];
        if (report[1] == 0xEE)
            backend.answers.push_back(voklink::testing::ScriptedAnswer::TimeOut());
        else
            backend.answers.push_back(voklink::testing::ScriptedAnswer::Report(report));
    }
    // Polls as the monitor timer does, until the script runs dry.
    for (int tick = 0; !backend.answers.empty() && tick < 1000; ++tick) {
        debugger.PollTarget();
        if (!backend.answers.empty() && !link.DeviceFound())
            link.FindTarget();
    }
    debugger.RefreshDebugView();
    debugger.RegisterViewText();
    debugger.StackText();
    debugger.BuildSymbolView();
    return 0;
}
