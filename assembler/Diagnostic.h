// Diagnostic: one message of an assembly, with the place in the source it is about.
#pragma once

#include <string>
#include <string_view>

namespace voklink {

enum class DiagnosticSeverity {
    Error,   // the line failed: the assembly stopped there, or skipped it when going on
    Warning, // the pass went on with the line
};

// "error" or "warning", as editors and the GNU message form spell them.
constexpr std::string_view SeverityName(DiagnosticSeverity severity) {
    return severity == DiagnosticSeverity::Error ? "error" : "warning";
}

// Columns count characters of the source line (one byte each: the source is Windows-1252),
// from 1 at its first character, leading blanks included. The range is Column up to, not
// including, EndColumn; it is empty (EndColumn == Column) only where the line is empty.
struct Diagnostic {
    DiagnosticSeverity Severity = DiagnosticSeverity::Error;
    std::string Text; // exactly as the message box shows it, in Windows-1252
    int Line = 0;     // 1-based; 701 for a line past the limit
    int Column = 1;
    int EndColumn = 1;
    friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

} // namespace voklink
