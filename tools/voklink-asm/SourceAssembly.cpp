// SourceAssembly: reading a source file and assembling it for the command-line tools.
#include "SourceAssembly.h"

#include "MessageText.h"
#include "assembler/SourceFile.h"
#include "link/HexText.h"
#include "platform/Windows1252.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace voklink {

namespace {

constexpr std::int32_t kRomSize = 2048; // the board's ROM, 0x000..0x7FF

// Why a file cannot be a source, or nothing when it can.
std::string Refusal(const struct stat& status) {
    if (S_ISDIR(status.st_mode))
        return "is a directory";
    if (!S_ISREG(status.st_mode))
        return "not a regular file";
    if (status.st_size > kLargestSource)
        return "too large (" + std::to_string(status.st_size) + " bytes; a source has at most " +
               std::to_string(kLargestSource) + ")";
    return {};
}

// Opens without waiting (a FIFO with no writer would block the open) and reads only a
// regular file, at most kLargestSource bytes.
bool ReadWhole(const std::string& path, std::string& content, std::string& problem) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        problem = std::strerror(errno);
        return false;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        problem = std::strerror(errno);
    else
        problem = Refusal(status);
    bool read = problem.empty();
    char buffer[16384];
    while (read) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            problem = std::strerror(errno);
            read = false;
        } else if (count == 0) {
            break;
        } else if (content.size() + static_cast<std::size_t>(count) > kLargestSource) {
            problem = "too large (it grew while being read; a source has at most " +
                      std::to_string(kLargestSource) + " bytes)";
            read = false;
        } else {
            content.append(buffer, static_cast<std::size_t>(count));
        }
    }
    ::close(descriptor);
    return read;
}

} // namespace

std::optional<std::string> ReadSourceFile(const std::string& program, const std::string& path,
                                          std::ostream& errors) {
    std::string content;
    std::string problem;
    if (!ReadWhole(path, content, problem)) {
        errors << program << ": cannot read " << path << ": " << problem << "\n";
        return std::nullopt;
    }
    return content;
}

std::string GnuDiagnosticLine(const std::string& fileName, const PrintedDiagnostic& diagnostic) {
    std::string line = fileName;
    if (diagnostic.line > 0) // a message about the file as a whole names no line
        line += ":" + std::to_string(diagnostic.line) + ":" + std::to_string(diagnostic.column);
    line += ": ";
    line += SeverityName(diagnostic.severity);
    line += ": " + MessageText(diagnostic.text); // UTF-8, as the terminal shows it
    return line;
}

std::string JsonDiagnostics(const std::vector<PrintedDiagnostic>& diagnostics) {
    auto array = nlohmann::json::array();
    for (const PrintedDiagnostic& diagnostic : diagnostics) {
        array.push_back({{"severity", SeverityName(diagnostic.severity)},
                         {"text", diagnostic.text},
                         {"line", diagnostic.line},
                         {"column", diagnostic.column},
                         {"endColumn", diagnostic.endColumn}});
    }
    return array.dump();
}

SourceAssembly::SourceAssembly(const std::string& sourcePath, std::ostream& errors,
                               DiagnosticsFormat format, AssemblyMode mode)
    : sourcePath_(sourcePath), errors_(errors), format_(format), mode_(mode) {}

bool SourceAssembly::Assemble(const std::string& content) {
    printed_.clear();
    const bool assembled = AssembleText(content);
    if (format_ == DiagnosticsFormat::Json)
        errors_ << JsonDiagnostics(printed_) << "\n";
    return assembled;
}

bool SourceAssembly::AssembleText(const std::string& content) {
    if (content.empty()) {
        Print({DiagnosticSeverity::Error, "source is missing"});
        return false;
    }
    if (StartsWithUtf8Mark(content)) {
        Print({DiagnosticSeverity::Error, kUtf8SourceMessage});
        return false;
    }
    result_ = assembler_.Assemble(WithCrLfLineBreaks(content), mode_);
    for (const Diagnostic& diagnostic : result_->Diagnostics) {
        // Messages repeat source text, which is Windows-1252.
        Print({diagnostic.Severity, Windows1252ToUtf8(diagnostic.Text), diagnostic.Line,
               diagnostic.Column, diagnostic.EndColumn});
    }
    const bool assembled = result_->Assembled();
    if (!assembled && result_->Diagnostics.empty())
        Print({DiagnosticSeverity::Error, "assembly failed"});
    if (assembled)
        WarnOfCodePastTheRom();
    return assembled;
}

void SourceAssembly::Print(PrintedDiagnostic diagnostic) {
    if (format_ == DiagnosticsFormat::Json)
        printed_.push_back(std::move(diagnostic));
    else
        errors_ << GnuDiagnosticLine(sourcePath_, diagnostic) << "\n";
}

// The characters of a line of the assembled text, its line break not counted.
int SourceAssembly::LineLength(int line) const {
    const std::string& text = result_->SourceText;
    const auto start = static_cast<std::size_t>(std::max(result_->LineStart[line], 1) - 1);
    if (start >= text.size())
        return 0;
    const std::size_t end = text.find_first_of("\r\n", start);
    return static_cast<int>((end == std::string::npos ? text.size() : end) - start);
}

// The assembler fills one cell past the 2048 bytes of ROM, which the board cannot keep: the
// first line with code there is named.
void SourceAssembly::WarnOfCodePastTheRom() {
    for (int line = 1; line <= Assembler::kMaxLines; ++line) {
        const LineCode& code = result_->LineBytes[static_cast<std::size_t>(line)];
        if (code.count > 0 && code.address + code.count > kRomSize) {
            const auto past = static_cast<std::int16_t>(std::max(code.address, kRomSize));
            Print({DiagnosticSeverity::Warning,
                   "code at " + HexText(past, 4) +
                       " lies past the ROM's end (07FF): the board cannot store it",
                   line, 1, LineLength(line) + 1});
            return;
        }
    }
    // An ORG past the ROM's end with no code after it: the line after the ORG starts there.
    for (int line = 1; line < result_->LineCount && line < Assembler::kMaxLines; ++line) {
        if (result_->LineBytes[static_cast<std::size_t>(line) + 1].address > kRomSize) {
            Print({DiagnosticSeverity::Warning,
                   "code at 0800 lies past the ROM's end (07FF): the board cannot store it", line,
                   1, LineLength(line) + 1});
            return;
        }
    }
}

} // namespace voklink
