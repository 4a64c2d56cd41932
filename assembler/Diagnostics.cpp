// Diagnostics: every message of an assembly kept as a value with its line and columns, and
// how a failing line ends the assembly or, going on, is skipped.
#include "assembler/Assembler.h"

#include "platform/Dialogs.h"
#include "platform/Windows1252.h"

#include <functional>

namespace voklink {
namespace {

// True when the view lies inside the line (views into other texts do not).
bool Inside(std::string_view line, std::string_view view) {
    if (view.empty() || line.empty())
        return false;
    const std::less_equal<const char*> notAfter;
    return notAfter(line.data(), view.data()) &&
           notAfter(view.data() + view.size(), line.data() + line.size());
}

} // namespace

void Assembler::Report(std::string text, std::string_view about) {
    if (!inPass_) {
        // Messages repeat source text, which is Windows-1252; the boxes take UTF-8.
        if (dialogs_ != nullptr)
            dialogs_->ShowMessage(Windows1252ToUtf8(text));
        return;
    }
    const SourceSpan span = SpanOf(about);
    // A warning until the line fails.
    diagnostics_.push_back(
        {DiagnosticSeverity::Warning, std::move(text), span.Line, span.Column, span.EndColumn});
}

SourceSpan Assembler::SpanOf(std::string_view about) const {
    SourceSpan place;
    place.Line = LineNo;
    const std::string_view span = Inside(rawLine_, about) ? about : currentLine_;
    if (Inside(rawLine_, span)) {
        place.Column = static_cast<int>(span.data() - rawLine_.data()) + 1;
        place.EndColumn = place.Column + static_cast<int>(span.size());
    }
    return place;
}

bool Assembler::Fail(std::string message, std::string_view about) {
    Report(std::move(message), about);
    return false;
}

void Assembler::Abandon(std::string message, std::string_view about) {
    Report(message, about);
    if (!inPass_) // a classifier called by the debugger: no line to select
        throw AssemblyAbandoned(std::move(message), {}, 0);
    const LineSelection selection = ReportFailingLine();
    LineFailed();
    throw AssemblyAbandoned(std::move(message), selection, LineNo);
}

void Assembler::AbandonAssembly(std::string message) {
    Report(message);
    const LineSelection selection = ReportFailingLine();
    LineFailed();
    throw AssemblyAbandoned(std::move(message), selection, LineNo, true);
}

void Assembler::LineFailed() {
    for (std::size_t at = lineDiagnostics_; at < diagnostics_.size(); ++at)
        diagnostics_[at].Severity = DiagnosticSeverity::Error;
    if (LineNo >= 0 && LineNo < static_cast<int>(failedLines_.size()))
        failedLines_[LineNo] = true;
    if (failingLine_ == 0) {
        FailingSelection = ReportFailingLine();
        failingLine_ = LineNo;
    }
}

} // namespace voklink
