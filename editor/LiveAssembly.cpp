// LiveAssembly: the one place where the editor's side assembly talks to the assembler.
#include "editor/LiveAssembly.h"

#include "assembler/Assembler.h"
#include "link/HexText.h"
#include "platform/Windows1252.h"

#include <algorithm>

namespace voklink {

namespace {

constexpr int kRomBytes = 2048;
// Stands in for a failure the assembler reports with no message of its own.
const char* const kSilentFailure = "assembly failed";

int LineOfPosition(const std::string& text, std::size_t position) {
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(position, text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

std::string CodeText(const AssemblyResult& result, const LineCode& code) {
    std::string text = HexText(static_cast<std::int16_t>(code.address), 4) + " ";
    const int shown = std::min(code.count, LiveAssembly::kShownBytes);
    for (int k = 0; k < shown; ++k) {
        const int at = code.address + k;
        const int value = at >= 0 && at < Assembler::kImageCells ? result.CodeImage[at] : 0;
        text += " " + HexText(static_cast<std::int16_t>(value), 2);
    }
    if (code.count > shown)
        text += " \u2026";
    return text;
}

// A message box text on one line.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

LiveAssembly::LiveAssembly() : assembler_(std::make_unique<Assembler>()) {}

LiveAssembly::~LiveAssembly() = default;

LiveOutcome LiveAssembly::Assemble(const std::string& sourceText) {
    LiveOutcome outcome;
    if (sourceText.empty())
        return outcome; // the Run command does not assemble an empty text either
    const std::shared_ptr<const AssemblyResult> result = assembler_->Assemble(sourceText);
    switch (result->Status) {
    case AssemblyStatus::Assembled: {
        outcome.kind = LiveOutcome::Kind::Assembled;
        outcome.bytesUsed = result->LocationCounter;
        const int lines = std::clamp<int>(result->LineCount, 0, Assembler::kMaxLines);
        outcome.lineCode.resize(static_cast<std::size_t>(lines));
        for (int line = 1; line <= lines; ++line) {
            const LineCode& code = result->LineBytes[static_cast<std::size_t>(line)];
            if (code.count > 0)
                outcome.lineCode[static_cast<std::size_t>(line - 1)] = CodeText(*result, code);
        }
        return outcome;
    }
    case AssemblyStatus::Failed:
        outcome.kind = LiveOutcome::Kind::Failed;
        outcome.failingLine = result->FailingSelection
                                  ? LineOfPosition(sourceText, result->FailingSelection->start)
                                  : result->FailingLine;
        break;
    case AssemblyStatus::Abandoned:
        outcome.kind = LiveOutcome::Kind::Abandoned;
        outcome.failingLine = result->FailingLine;
        break;
    }
    // The first message as the box would have shown it (UTF-8; the source's own text is not):
    // it says what went wrong. No box is shown: the user is typing.
    outcome.message =
        OneLine(result->Diagnostics.empty() ? std::string(kSilentFailure)
                                            : Windows1252ToUtf8(result->Diagnostics.front().Text));
    return outcome;
}

std::string LiveStatusText(const LiveOutcome& outcome) {
    switch (outcome.kind) {
    case LiveOutcome::Kind::Empty:
        return {};
    case LiveOutcome::Kind::Assembled:
        return std::to_string(outcome.bytesUsed) + " of " + std::to_string(kRomBytes) + " bytes";
    case LiveOutcome::Kind::Failed:
    case LiveOutcome::Kind::Abandoned:
        break;
    }
    return "line " + std::to_string(outcome.failingLine) + ": " + outcome.message;
}

} // namespace voklink
