// SourceAssembly: reading a source file and assembling it for the command-line tools.
#include "SourceAssembly.h"

#include "assembler/SourceFile.h"
#include "link/HexText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace voklink {

namespace {

constexpr std::int32_t kRomSize = 2048; // the board's ROM, 0x000..0x7FF

bool ReadWhole(const std::string& path, std::string& content, std::string& problem) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        problem = "is a directory";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        problem = std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        problem = "read error";
        return false;
    }
    content = text.str();
    return true;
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
      dialogs_(sourcePath, errors, [this] { return assembler_.LineNo; }), assembler_(dialogs_) {}

bool SourceAssembly::Assemble(const std::string& content) {
    if (content.empty()) {
        dialogs_.ShowMessage("source is missing", {}, MessageButtons::Ok, false);
        return false;
    }
    assembler_.SourceText = WithCrLfLineBreaks(content);
    assembler_.InitAssemblerTables();
    bool assembled = false;
    try {
        assembled = assembler_.AssembleSource();
    } catch (const AssemblyAbandoned&) {
        // Its message has been printed.
    }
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
        const LineCode& code = assembler_.LineBytes[static_cast<std::size_t>(line)];
        if (code.count > 0 && code.address + code.count > kRomSize) {
            const auto past = static_cast<std::int16_t>(std::max(code.address, kRomSize));
            errors_ << sourcePath_ << ":" << line << ": warning: code at " << HexText(past, 4)
                    << " lies past the ROM's end (07FF): the board cannot store it\n";
            return;
        }
    }
}

} // namespace voklink
