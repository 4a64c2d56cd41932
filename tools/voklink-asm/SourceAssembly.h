// SourceAssembly: what the command-line tools share — reading a source file and assembling
// it with every message printed as editors and CI read it: "FILE:LINE:COLUMN: error: text"
// (GNU form), or all of them as one JSON array.
#pragma once

#include "assembler/Assembler.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace voklink {

// A command line that cannot be used; the tools print it with their usage.
struct UsageError {
    std::string text;
};

// The largest source file the tools read: far more than 700 lines can hold.
inline constexpr long long kLargestSource = 1024LL * 1024;

// Reads the whole file as it is on disk; only a regular file of at most kLargestSource bytes. On
// failure prints "PROGRAM: cannot read PATH: why" to errors and returns nothing.
std::optional<std::string> ReadSourceFile(const std::string& program, const std::string& path,
                                          std::ostream& errors);

enum class DiagnosticsFormat {
    Text, // one "FILE:LINE:COLUMN: error: text" a message ("FILE: error: text" without a line)
    Json, // one JSON array of every message, written when the assembly is over
};

// One message as the tools print it: the assembler's diagnostics, and the tools' own messages
// about the file as a whole (line 0, columns 0).
struct PrintedDiagnostic {
    DiagnosticSeverity severity = DiagnosticSeverity::Error;
    std::string text; // UTF-8
    int line = 0;
    int column = 0;
    int endColumn = 0;
};

// "FILE:LINE:COLUMN: error: text" ("FILE: error: text" for line 0), with the text made safe
// for a terminal (MessageText); no line break.
std::string GnuDiagnosticLine(const std::string& fileName, const PrintedDiagnostic& diagnostic);

// The diagnostics as one JSON array of objects with the fields of Diagnostic: "severity"
// ("error" or "warning"), "text", "line", "column", "endColumn"; no line break.
std::string JsonDiagnostics(const std::vector<PrintedDiagnostic>& diagnostics);

class SourceAssembly {
  public:
    SourceAssembly(const std::string& sourcePath, std::ostream& errors,
                   DiagnosticsFormat format = DiagnosticsFormat::Text,
                   AssemblyMode mode = AssemblyMode::StopAtFirstError);

    // Assembles the file's content (any line breaks). False when the text is empty or the
    // assembly failed or was abandoned (a keep-going one: when any line failed); the reason has
    // been printed. An assembly that puts code past the board's ROM succeeds with a warning
    // naming the line.
    bool Assemble(const std::string& content);

    // What the last Assemble produced; an empty program before the first.
    const AssemblyResult& Result() const { return *result_; }
    std::shared_ptr<const AssemblyResult> Program() const { return result_; }

  private:
    bool AssembleText(const std::string& content);
    void WarnOfCodePastTheRom();
    int LineLength(int line) const;
    void Print(PrintedDiagnostic diagnostic);

    std::string sourcePath_;
    std::ostream& errors_;
    DiagnosticsFormat format_;
    AssemblyMode mode_;
    std::vector<PrintedDiagnostic> printed_; // the JSON form's, until the assembly is over
    Assembler assembler_;
    std::shared_ptr<const AssemblyResult> result_ = std::make_shared<const AssemblyResult>();
};

} // namespace voklink
