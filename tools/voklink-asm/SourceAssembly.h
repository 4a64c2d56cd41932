// SourceAssembly: what the command-line tools share — reading a source file and assembling
// it with every message printed as "FILE:LINE: text".
#pragma once

#include "CommandLineDialogs.h"
#include "assembler/Assembler.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>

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

class SourceAssembly {
  public:
    SourceAssembly(const std::string& sourcePath, std::ostream& errors);

    // Assembles the file's content (any line breaks). False when the text is empty or the
    // assembly failed or was abandoned; the reason has been printed. An assembly that puts
    // code past the board's ROM succeeds with a warning naming the line.
    bool Assemble(const std::string& content);

    // What the last Assemble produced; an empty program before the first.
    const AssemblyResult& Result() const { return *result_; }
    std::shared_ptr<const AssemblyResult> Program() const { return result_; }

  private:
    void WarnOfCodePastTheRom();

    std::string sourcePath_;
    std::ostream& errors_;
    CommandLineDialogs dialogs_;
    Assembler assembler_;
    std::shared_ptr<const AssemblyResult> result_ = std::make_shared<const AssemblyResult>();
};

} // namespace voklink
