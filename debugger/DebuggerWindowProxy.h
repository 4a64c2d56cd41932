// DebuggerWindowProxy: the debugger window as the board thread sees it. It copies every text
// the debugger core draws and hands it to the window on the user-interface thread; when the
// window closes, what is still drawn goes nowhere.
#pragma once

#include "debugger/RunWindow.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace voklink {

class Clock;
class UiBridge;

// Made on the user-interface thread for a new window; used by the debugger on the board
// thread. Texts that the window has not taken yet are gathered: a later text of a control
// replaces an earlier one, echo lines all arrive in order, so a window that is slow to draw
// draws only the newest state. With a clock, the debugger builds its display texts at most
// once a redraw pause, whatever the board's dump rate; a redraw put off is asked for by the
// window when its own pause ends.
class DebuggerWindowProxy final : public RunWindow {
  public:
    DebuggerWindowProxy(UiBridge& ui, RunWindow& window, Clock* clock = nullptr);
    ~DebuggerWindowProxy() override;

    // User-interface thread, when the window goes: nothing more reaches it, and its monitor
    // counts as stopped.
    void Detach();
    bool Attached() const;

    // Whether the monitor runs as the debugger last set it. A tick queued before the
    // debugger stopped it finds it stopped, so no poll comes after the stop.
    bool MonitorRunning() const { return monitorRunning_.load() && Attached(); }

    // RunWindow, on the board thread.
    std::string ListingText() const override;
    void SetListingText(const std::string& text) override;
    void SelectListing(int start, int length) override;
    void SetListingLines(int firstLine) override;
    void MarkBreakpointLines(const std::vector<int>& lines) override;
    void ShowSourcePosition(const SourcePosition& position) override;
    void SetHeader(const std::string& caption) override;
    void SetRegisters(const std::string& text) override;
    void SetRegisterFontSize(double points) override;
    void SetStack(const std::string& text) override;
    void AddEchoLine(const std::string& line) override;
    void MarkEchoLinesUndone(int count) override;
    void SetStepBack(const std::string& whyOff) override;
    void SetStepBackNote(const std::string& note) override;
    void SetAddressed(bool addressed) override;
    void SetWaitingFor(const std::string& reason) override;
    void StopMonitor() override;
    void StartMonitor() override;
    void ShowWindow() override;
    void FillRegisterChooser(const std::vector<std::string>& entries) override;
    // False for a closed window, and within a redraw pause after the last redraw.
    bool DrawsNow() override;
    void DrawNextAtOnce() override { drawAtOnce_ = true; }

  private:
    // What the window has still to take, in the order it takes it.
    struct Frame {
        std::optional<std::string> listing;
        std::optional<int> listingLines;              // after listing
        std::optional<std::pair<int, int>> selection; // after listing
        std::optional<std::vector<int>> markedLines;  // after listing
        std::optional<SourcePosition> sourcePosition;
        std::optional<std::string> header;
        std::optional<std::string> registers;
        std::optional<double> registerFontSize;
        std::optional<std::string> stack;
        // Output lines and the marks of undone ones, oldest first, in the order they came: a
        // mark counts the lines before it.
        struct EchoEntry {
            std::string line;
            int undone = 0; // > 0: a mark of that many lines, no line
        };
        std::vector<EchoEntry> echoLines;
        std::optional<std::string> stepBack;
        std::optional<std::string> stepBackNote;
        std::vector<std::vector<std::string>> chooserEntries;
        std::optional<bool> addressed;
        std::optional<std::string> waitingFor;
        std::optional<bool> monitorRunning;
        bool show = false;
        bool redrawLater = false;
        bool Empty() const;
    };
    struct Shared {
        std::mutex mutex;
        RunWindow* window = nullptr; // read and cleared on the user-interface thread only
        Frame frame;
        bool delivery = false; // a delivery is posted and has not run yet
    };

    // Adds to the frame under the lock and posts a delivery unless one is on its way.
    template <typename Change> void Update(Change change);
    static void Deliver(const std::shared_ptr<Shared>& shared);

    UiBridge& ui_;
    std::shared_ptr<Shared> shared_;
    std::atomic<bool> monitorRunning_{false};
    std::string listing_; // the board thread's copy of dt's text
    // The redraw pause, on the board thread.
    Clock* clock_;
    bool drawn_ = false; // a redraw was let through since the proxy was made
    std::int64_t lastDrawn_ = 0;
    bool drawAtOnce_ = false;
    bool redrawAsked_ = false; // the window has been asked for a redraw after its pause
};

} // namespace voklink
