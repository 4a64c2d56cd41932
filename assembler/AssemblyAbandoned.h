// AssemblyAbandoned: an input beyond the assembler's limits, thrown out of AssembleSource.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <utility>

namespace voklink {

// A stretch of the source text: start is a 0-based index into the CR LF text, length counts
// characters (a line and its CR).
struct LineSelection {
    std::size_t start = 0;
    std::size_t length = 0;
    friend bool operator==(const LineSelection&, const LineSelection&) = default;
};

// The message has already been shown when this is thrown. selection is the line being
// processed at that moment; lineNumber its number (701 for a line past the limit).
// wholeAssembly: the limit is the whole text's (too many lines, code past the image), so that
// not even a keep-going assembly can go on after it.
class AssemblyAbandoned : public std::exception {
  public:
    AssemblyAbandoned(std::string message, LineSelection selection, int lineNumber,
                      bool wholeAssembly = false)
        : message_(std::move(message)), selection_(selection), lineNumber_(lineNumber),
          wholeAssembly_(wholeAssembly) {}

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const { return message_; }
    LineSelection Selection() const { return selection_; }
    int LineNumber() const { return lineNumber_; }
    bool WholeAssembly() const { return wholeAssembly_; }

  private:
    std::string message_;
    LineSelection selection_;
    int lineNumber_;
    bool wholeAssembly_;
};

} // namespace voklink
