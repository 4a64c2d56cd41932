// SourceAssembly: reading a source file and assembling it for the command-line tools.
#include "SourceAssembly.h"

#include "assembler/SourceFile.h"
#include "link/HexText.h"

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

SourceAssembly::SourceAssembly(const std::string& sourcePath, std::ostream& errors)
    : sourcePath_(sourcePath), errors_(errors),
      dialogs_(sourcePath, errors, [this] { return assembler_.CurrentLine(); }),
      assembler_(dialogs_) {}

bool SourceAssembly::Assemble(const std::string& content) {
    if (content.empty()) {
        dialogs_.ShowMessage("source is missing", {}, MessageButtons::Ok, false);
        return false;
    }
    if (StartsWithUtf8Mark(content)) {
        dialogs_.ShowMessage(kUtf8SourceMessage, {}, MessageButtons::Ok, false);
        return false;
    }
    // An abandoned assembly has printed its message as a failed one has.
    result_ = assembler_.Assemble(WithCrLfLineBreaks(content));
    const bool assembled = result_->Assembled();
    if (!assembled && dialogs_.MessagesShown() == 0)
        dialogs_.ShowMessage("assembly failed", {}, MessageButtons::Ok, false);
    if (assembled)
        WarnOfCodePastTheRom();
    return assembled;
}

// The assembler fills one cell past the 2048 bytes of ROM, which the board cannot keep: the
// first line with code there is named.
void SourceAssembly::WarnOfCodePastTheRom() {
    for (int line = 1; line <= Assembler::kMaxLines; ++line) {
        const LineCode& code = result_->LineBytes[static_cast<std::size_t>(line)];
        if (code.count > 0 && code.address + code.count > kRomSize) {
            const auto past = static_cast<std::int16_t>(std::max(code.address, kRomSize));
            errors_ << sourcePath_ << ":" << line << ": warning: code at " << HexText(past, 4)
                    << " lies past the ROM's end (07FF): the board cannot store it\n";
            return;
        }
    }
    // An ORG past the ROM's end with no code after it: the line after the ORG starts there.
    for (int line = 1; line < result_->LineCount && line < Assembler::kMaxLines; ++line) {
        if (result_->LineBytes[static_cast<std::size_t>(line) + 1].address > kRomSize) {
            errors_ << sourcePath_ << ":" << line
                    << ": warning: code at 0800 lies past the ROM's end (07FF): the board "
                       "cannot store it\n";
            return;
        }
    }
}

} // namespace voklink
