// RunRoad: the Run sequence step by step, with the rules for failures and thrown errors, and
// the progress text passed on while the board is reset and loaded.
#include "debugger/RunRoad.h"

#include "assembler/Assembler.h"
#include "debugger/Debugger.h"
#include "platform/CaughtError.h"
#include "platform/Dialogs.h"
#include "platform/Windows1252.h"

namespace voklink {
namespace {

constexpr const char* kSourceMissing = "source is missing";
constexpr const char* kStartFailed = "USB kommunikations error";
constexpr const char* kRoad = "Run"; // how the log names this road

// A step whose error counts as its failure.
template <typename Step> bool Succeeds(const char* step, Step run) {
    try {
        return run();
    } catch (const std::exception& error) {
        LogCaughtError(std::string(kRoad) + ": " + step, error);
        return false;
    }
}

// The progress text on one line: line breaks become blanks, blanks at the ends go.
std::string OneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        const bool lineBreak = c == '\r' || c == '\n';
        if (lineBreak || c == ' ') {
            if (!line.empty() && line.back() != ' ')
                line += ' ';
        } else {
            line += c;
        }
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

// Stands for the new window while the board is reset and loaded: passes everything on and
// tells each progress text that differs from the one before.
class ProgressMirror final : public DebuggerWindow {
  public:
    ProgressMirror(DebuggerWindow& window, const std::function<void(const std::string&)>& show)
        : window_(window), show_(show) {}

    std::string ListingText() const override { return window_.ListingText(); }
    void SetListingText(const std::string& text) override {
        window_.SetListingText(text);
        std::string line = OneLine(text);
        if (show_ && line != shown_) {
            shown_ = std::move(line);
            PassOver(kRoad, "progress", [&] { show_(shown_); });
        }
    }
    void SetListingLines(int firstLine) override { window_.SetListingLines(firstLine); }
    void SelectListing(int start, int length) override { window_.SelectListing(start, length); }
    void MarkBreakpointLines(const std::vector<int>& lines) override {
        window_.MarkBreakpointLines(lines);
    }
    void ShowSourcePosition(const SourcePosition& position) override {
        window_.ShowSourcePosition(position);
    }
    void SetHeader(const std::string& caption) override { window_.SetHeader(caption); }
    void SetRegisters(const std::string& text) override { window_.SetRegisters(text); }
    void SetRegisterFontSize(double points) override { window_.SetRegisterFontSize(points); }
    void SetStack(const std::string& text) override { window_.SetStack(text); }
    void AddEchoLine(const std::string& line) override { window_.AddEchoLine(line); }
    void SetAddressed(bool addressed) override { window_.SetAddressed(addressed); }
    void SetWaitingFor(const std::string& reason) override { window_.SetWaitingFor(reason); }
    void StopMonitor() override { window_.StopMonitor(); }
    void StartMonitor() override { window_.StartMonitor(); }
    void ShowWindow() override { window_.ShowWindow(); }
    bool DrawsNow() override { return window_.DrawsNow(); }

  private:
    DebuggerWindow& window_;
    const std::function<void(const std::string&)>& show_;
    std::string shown_;
};

} // namespace

RunRoad::RunRoad(Assembler& assembler, Debugger& debugger, Dialogs& dialogs)
    : assembler_(assembler), debugger_(debugger), dialogs_(dialogs) {}

RunOutcome RunRoad::Run(const std::string& sourceText, RunWindow& window) {
    // From its creation on, the new window is the one the debugger addresses.
    debugger_.AttachWindow(&window);
    if (sourceText.empty()) {
        PassOver(kRoad, "message",
                 [&] { dialogs_.ShowMessage(kSourceMissing, kApplicationTitle); });
        return RunOutcome::SourceMissing;
    }
    bool refused = false;
    if (RefuseSource)
        PassOver(kRoad, "source check", [&] { refused = RefuseSource(); });
    if (refused)
        return RunOutcome::SourceRefused;
    PassOver(kRoad, "monitor", [&] { window.StopMonitor(); });
    // The program the breakpoints were set in goes: the board's ROM holds it as downloaded
    // again, whatever becomes of this Run.
    PassOver(kRoad, "breakpoints", [&] { debugger_.ReleaseBreakpoints(); });
    const std::shared_ptr<const AssemblyResult> program = Assemble(sourceText);
    if (!program)
        return RunOutcome::AssemblyFailed;
    return RunAssembled(program, window);
}

RunOutcome RunRoad::RunAssembled(std::shared_ptr<const AssemblyResult> program, RunWindow& window) {
    debugger_.AttachWindow(&window);
    if (const RunOutcome loaded = ResetAndDownload(window, std::move(program));
        loaded != RunOutcome::Shown)
        return loaded;
    if (!Succeeds("start", [&] { return debugger_.PrepareStart(); })) {
        PassOver(kRoad, "message", [&] { dialogs_.ShowMessage(kStartFailed, kApplicationTitle); });
        return RunOutcome::StartFailed;
    }
    PassOver(kRoad, "chooser",
             [&] { window.FillRegisterChooser(debugger_.RegisterChooserEntries()); });
    PassOver(kRoad, "refresh", [&] { debugger_.RefreshDebugView(); });
    PassOver(kRoad, "monitor", [&] { window.StopMonitor(); });
    debugger_.NumberBase = OutputBase::Hexadecimal;
    PassOver(kRoad, "show", [&] { window.ShowWindow(); });
    return RunOutcome::Shown;
}

// The assembled program; nullptr when the assembly failed or was abandoned. Every message of
// the assembly is shown, in order, and then the failing line is selected in the editor.
std::shared_ptr<const AssemblyResult> RunRoad::Assemble(const std::string& sourceText) {
    std::shared_ptr<const AssemblyResult> result;
    try {
        result = assembler_.Assemble(sourceText);
        // Messages repeat source text, which is Windows-1252; the boxes take UTF-8.
        for (const Diagnostic& diagnostic : result->Diagnostics)
            dialogs_.ShowMessage(Windows1252ToUtf8(diagnostic.Text));
    } catch (const std::exception& error) {
        LogCaughtError("Run: assembly", error);
        return nullptr;
    }
    if (result->Assembled())
        return result;
    if (result->FailingSelection && SelectFailingLine)
        PassOver(kRoad, "selection", [&] { SelectFailingLine(*result->FailingSelection); });
    return nullptr;
}

// The reset and the download, with the window's progress text passed on while they run.
// Shown when both succeeded.
RunOutcome RunRoad::ResetAndDownload(RunWindow& window,
                                     std::shared_ptr<const AssemblyResult> program) {
    ProgressMirror mirror(window, ShowProgress);
    debugger_.AttachWindow(&mirror);
    RunOutcome outcome = RunOutcome::Shown;
    if (!Succeeds("reset", [&] { return debugger_.ResetTarget(); })) {
        outcome = RunOutcome::ResetFailed;
    } else {
        PassOver(kRoad, "monitor", [&] { window.StopMonitor(); });
        if (!Succeeds("download", [&] { return debugger_.DownloadCode(std::move(program)); }))
            outcome = RunOutcome::DownloadFailed;
    }
    debugger_.DetachWindow(&mirror); // the window below it is addressed again
    if (ShowProgress)
        PassOver(kRoad, "progress", [&] { ShowProgress(""); });
    return outcome;
}

} // namespace voklink
