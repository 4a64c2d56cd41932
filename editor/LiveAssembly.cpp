// LiveAssembly: the one place where the editor's side assembly talks to the assembler.
#include "editor/LiveAssembly.h"

#include "assembler/Assembler.h"
#include "link/HexText.h"
#include "platform/Dialogs.h"

#include <algorithm>

namespace voklink {

// Takes note of the first message instead of showing it: the user is typing, and a box would
// take the keyboard away.
class NoteTakingDialogs final : public Dialogs {
  public:
    std::string firstMessage;
    bool anyMessage = false;

    MessageAnswer ShowMessage(const std::string& text, const std::string&, MessageButtons,
                              bool) override {
        if (!anyMessage)
            firstMessage = text;
        anyMessage = true;
        return MessageAnswer::Ok;
    }
    std::string InputBox(const std::string&, const std::string&, const std::string&, int,
                         int) override {
        return {};
    }
};

namespace {

constexpr int kRomBytes = 2048;
// Stands in for a failure the assembler reports with no message of its own.
const char* const kSilentFailure = "assembly failed";

int LineOfPosition(const std::string& text, std::size_t position) {
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(position, text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

std::string CodeText(const Assembler& assembler, const LineCode& code) {
    std::string text = HexText(static_cast<std::int16_t>(code.address), 4) + " ";
    const int shown = std::min(code.count, LiveAssembly::kShownBytes);
    for (int k = 0; k < shown; ++k) {
        const int at = code.address + k;
        const int value = at >= 0 && at < Assembler::kImageCells ? assembler.CodeImage[at] : 0;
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

LiveAssembly::LiveAssembly()
    : dialogs_(std::make_unique<NoteTakingDialogs>()),
      assembler_(std::make_unique<Assembler>(*dialogs_)) {}

LiveAssembly::~LiveAssembly() = default;

LiveOutcome LiveAssembly::Assemble(const std::string& sourceText) {
    LiveOutcome outcome;
    if (sourceText.empty())
        return outcome; // the Run command does not assemble an empty text either
    *dialogs_ = NoteTakingDialogs();
    Assembler& assembler = *assembler_;
    assembler.SourceText = sourceText;
    assembler.InitAssemblerTables();
    try {
        if (assembler.AssembleSource()) {
            outcome.kind = LiveOutcome::Kind::Assembled;
            outcome.bytesUsed = assembler.LocationCounter;
            const int lines = std::clamp<int>(assembler.LineCount, 0, Assembler::kMaxLines);
            outcome.lineCode.resize(static_cast<std::size_t>(lines));
            for (int line = 1; line <= lines; ++line) {
                const LineCode& code = assembler.LineBytes[static_cast<std::size_t>(line)];
                if (code.count > 0)
                    outcome.lineCode[static_cast<std::size_t>(line - 1)] =
                        CodeText(assembler, code);
            }
            return outcome;
        }
        outcome.kind = LiveOutcome::Kind::Failed;
        outcome.failingLine = assembler.FailingSelection
                                  ? LineOfPosition(sourceText, assembler.FailingSelection->start)
                                  : assembler.LineNo;
    } catch (const AssemblyAbandoned& abandoned) {
        outcome.kind = LiveOutcome::Kind::Abandoned;
        outcome.failingLine = abandoned.LineNumber();
    }
    // The message as the box would have shown it (UTF-8; the source's own text is not).
    outcome.message = OneLine(dialogs_->anyMessage ? dialogs_->firstMessage : kSilentFailure);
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
