// AssemblerFuzz: the assembler on any source text. A reused assembler must give what a fresh
// one gives, and a failing line's selection must lie inside the text.
#include "FuzzSupport.h"
#include "assembler/Assembler.h"
#include "assembler/SourceFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using voklink::Assembler;
using voklink::AssemblyResult;
using voklink::fuzz::Expect;

std::shared_ptr<const AssemblyResult> Assemble(Assembler& assembler, const std::string& text) {
    auto result = assembler.Assemble(text);
    if (!result->Assembled() && result->FailingSelection) {
        const auto& selection = *result->FailingSelection;
        // A failing line always selects at least one character, also where the text ends
        // (an empty text, a last line without a break): that one may lie past the end.
        Expect(selection.start <= text.size() &&
                   (selection.length <= text.size() - selection.start || selection.length == 1),
               "the failing selection lies inside the text");
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text =
        voklink::WithCrLfLineBreaks(std::string(reinterpret_cast<const char*>(data), size));

    voklink::fuzz::QuietDialogs freshDialogs;
    Assembler fresh(freshDialogs);
    const auto first = Assemble(fresh, text);

    // The same assembler after another program: nothing of that one may show.
    static voklink::fuzz::QuietDialogs reusedDialogs;
    static Assembler reused(reusedDialogs);
    Assemble(reused, "mov B1, 7\r\nloop: jmp loop\r\nstring \"left over\"\r\nEND\r\n");
    const auto second = Assemble(reused, text);

    Expect(first->Status == second->Status, "a reused assembler succeeds or fails as a fresh one");
    if (first->Assembled())
        Expect(first->CodeImage == second->CodeImage, "a reused assembler makes the same image");
    return 0;
}
