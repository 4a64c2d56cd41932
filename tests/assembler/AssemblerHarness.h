// AssemblerHarness: assembles a source given as lines and collects bytes, messages and the
// failing line, for the assembler tests.
#pragma once

#include "assembler/Assembler.h"
#include "platform/Windows1252.h"
#include "support/AssemblerProbe.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace voklink::testing {

// Joins lines with CR LF; the last line gets one too unless finalBreak is false.
inline std::string CrLfText(std::initializer_list<std::string> lines, bool finalBreak = true) {
    std::string text;
    std::size_t index = 0;
    for (const auto& line : lines) {
        text += line;
        if (++index < lines.size() || finalBreak)
            text += "\r\n";
    }
    return text;
}

struct AssemblyOutcome {
    bool ok = false;
    bool abandoned = false;
    std::vector<std::string> messages;
    std::optional<LineSelection> selection;
};

class AssemblerHarness {
  public:
    RecordingDialogs dialogs;
    Assembler assembler{dialogs};

    std::shared_ptr<const AssemblyResult> result = std::make_shared<const AssemblyResult>();

    AssemblyOutcome Assemble(const std::string& text) {
        dialogs.shown.clear();
        result = assembler.Assemble(text);
        AssemblyOutcome outcome;
        outcome.ok = result->Assembled();
        outcome.abandoned = result->Status == AssemblyStatus::Abandoned;
        // The caller shows the messages: here they are the boxes' texts (UTF-8), in order.
        for (const Diagnostic& diagnostic : result->Diagnostics)
            outcome.messages.push_back(Windows1252ToUtf8(diagnostic.Text));
        outcome.selection = result->FailingSelection;
        return outcome;
    }

    // The code bytes from address first up to (not including) last.
    std::vector<int> Bytes(std::int32_t first, std::int32_t last) const {
        std::vector<int> bytes;
        for (std::int32_t address = first; address < last; ++address)
            bytes.push_back(result->CodeImage.at(address));
        return bytes;
    }

    // The bytes that line number `line` emitted.
    std::vector<int> LineBytes(int line) const {
        const auto& code = result->LineBytes.at(line);
        return Bytes(code.address, code.address + code.count);
    }
};

// "10 00 22" -> {0x10, 0x00, 0x22}
inline std::vector<int> HexBytes(const std::string& text) {
    std::vector<int> bytes;
    for (std::size_t i = 0; i + 1 < text.size() + 1; i += 3)
        bytes.push_back(std::stoi(text.substr(i, 2), nullptr, 16));
    return bytes;
}

} // namespace voklink::testing
