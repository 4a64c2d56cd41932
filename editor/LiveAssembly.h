// LiveAssembly: assembles the editor's text on the side while the user types, with an assembler
// of its own that shows nothing, and tells the outcome in texts for the editor.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace voklink {

class Assembler;

struct LiveOutcome {
    enum class Kind { Empty, Assembled, Failed, Abandoned };
    Kind kind = Kind::Empty;
    int bytesUsed = 0;   // after success: the ROM the download would fill
    int failingLine = 0; // 1-based; 0 unless the assembly failed or was abandoned
    std::string message; // the assembler's own message (UTF-8), or what stood in for it
    // By line (index 0 is line 1): "0006  40 05" for a line with code, "" for one without.
    // Filled only after success.
    std::vector<std::string> lineCode;
};

// The status line's text: "412 of 2048 bytes", "line 7: <message>", or "" for an empty text.
std::string LiveStatusText(const LiveOutcome& outcome);

class LiveAssembly {
  public:
    LiveAssembly();
    ~LiveAssembly();
    LiveAssembly(const LiveAssembly&) = delete;
    LiveAssembly& operator=(const LiveAssembly&) = delete;

    // sourceText as the Run command hands it over: Windows-1252, CR LF line breaks.
    LiveOutcome Assemble(const std::string& sourceText);

    // Bytes of code shown after an address; a longer line ends in "…".
    static constexpr int kShownBytes = 4;

  private:
    std::unique_ptr<Assembler> assembler_;
};

} // namespace voklink
