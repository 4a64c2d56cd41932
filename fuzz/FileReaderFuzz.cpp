// FileReaderFuzz: any file read by the tools and by the editor's line-end rules. What is read
// is every byte on disk, and writing it back gives the same bytes.
#include "FuzzSupport.h"
#include "SourceAssembly.h"
#include "assembler/SourceFile.h"
#include "editor/LineEnds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using voklink::fuzz::Expect;

namespace {

// One file in a directory of this process's own, rewritten for every input.
const std::string& FilePath() {
    static const std::string path = [] {
        std::string directory =
            (std::filesystem::temp_directory_path() / "voklink-fuzz-XXXXXX").string();
        Expect(::mkdtemp(directory.data()) != nullptr, "a temporary directory");
        return directory + "/source.vok";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << bytes;

    std::ostringstream errors;
    const auto read = voklink::ReadSourceFile("fuzz", FilePath(), errors);
    Expect(read.has_value() && *read == bytes, "the tools read every byte of the file");

    const voklink::TextWithLineEnds split = voklink::SplitLineEnds(bytes);
    Expect(split.text.find('\r') == std::string::npos, "the editor text has no CR");
    Expect(voklink::JoinLineEnds(split.text, split.ends) == bytes,
           "a file read and written unchanged keeps every byte");

    const std::string source = voklink::WithCrLfLineBreaks(bytes);
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\r')
            Expect(i + 1 < source.size() && source[i + 1] == '\n', "every CR is followed by LF");
        else if (source[i] == '\n')
            Expect(i > 0 && source[i - 1] == '\r', "every LF follows a CR");
    }
    return 0;
}
