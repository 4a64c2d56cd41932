// DebuggerWindowProxy: gathering the debugger's texts and handing them to the window.
#include "debugger/DebuggerWindowProxy.h"

#include "platform/Clock.h"
#include "platform/UiBridge.h"

#include <utility>

namespace voklink {

bool DebuggerWindowProxy::Frame::Empty() const {
    return !listing && !listingLines && !selection && !markedLines && !sourcePosition && !header &&
           !registers && !registerFontSize && !stack && echoLines.empty() && !stepBack &&
           !stepBackNote && chooserEntries.empty() && !addressed && !waitingFor &&
           !monitorRunning && !show && !redrawLater;
}

// Takes the window's listing text once, here on the user-interface thread, so that ListingText on
// the board thread answers from listing_ and never calls into the window. Shared lives behind a
// shared_ptr so that a delivery already posted still has its mutex and frame after the proxy is
// gone.
DebuggerWindowProxy::DebuggerWindowProxy(UiBridge& ui, RunWindow& window, Clock* clock)
    : ui_(ui), shared_(std::make_shared<Shared>()), listing_(window.ListingText()), clock_(clock) {
    shared_->window = &window;
}

DebuggerWindowProxy::~DebuggerWindowProxy() = default;

// Clears monitorRunning_ before taking the lock, so MonitorRunning reads false at once. Under the
// lock it drops the window and any undelivered frame: a delivery already posted then finds no
// window, and every later Update returns before touching the frame.
void DebuggerWindowProxy::Detach() {
    monitorRunning_ = false;
    const std::lock_guard lock(shared_->mutex);
    shared_->window = nullptr;
    shared_->frame = {};
}

bool DebuggerWindowProxy::Attached() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->window != nullptr;
}

// Only the first change after a delivery has run posts a new one; later changes merge into the
// same frame. Example: SetRegisters("a"), SetRegisters("b") and SetStack("s") before the delivery
// runs give one post, and the window draws "b" and "s".
template <typename Change> void DebuggerWindowProxy::Update(Change change) {
    bool post = false;
    {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->window == nullptr)
            return;
        change(shared_->frame);
        post = !shared_->delivery;
        shared_->delivery = true;
    }
    // Posts outside the lock; the lambda holds its own copy of shared_, not this.
    if (post)
        ui_.Post([shared = shared_] { Deliver(shared); });
}

// Swaps the whole frame out and clears delivery under the lock, then draws without it. An Update
// that comes while the window draws therefore posts a fresh delivery instead of being lost, and
// the board thread never waits on window calls.
void DebuggerWindowProxy::Deliver(const std::shared_ptr<Shared>& shared) {
    Frame frame;
    RunWindow* window = nullptr;
    {
        const std::lock_guard lock(shared->mutex);
        std::swap(frame, shared->frame);
        shared->delivery = false;
        window = shared->window;
    }
    if (window == nullptr)
        return;
    // Listing text comes before its first line, selection and breakpoint marks, and the font size
    // before the register text, as the Frame order requires.
    if (frame.listing)
        window->SetListingText(*frame.listing);
    if (frame.listingLines)
        window->SetListingLines(*frame.listingLines);
    if (frame.selection)
        window->SelectListing(frame.selection->first, frame.selection->second);
    if (frame.markedLines)
        window->MarkBreakpointLines(*frame.markedLines);
    if (frame.sourcePosition)
        window->ShowSourcePosition(*frame.sourcePosition);
    if (frame.header)
        window->SetHeader(*frame.header);
    if (frame.registerFontSize)
        window->SetRegisterFontSize(*frame.registerFontSize);
    if (frame.registers)
        window->SetRegisters(*frame.registers);
    if (frame.stack)
        window->SetStack(*frame.stack);
    // Lines and undone marks go out in arrival order, since a mark counts the lines sent before
    // it.
    for (const Frame::EchoEntry& entry : frame.echoLines) {
        if (entry.undone > 0)
            window->MarkEchoLinesUndone(entry.undone);
        else
            window->AddEchoLine(entry.line);
    }
    if (frame.stepBack)
        window->SetStepBack(*frame.stepBack);
    if (frame.stepBackNote)
        window->SetStepBackNote(*frame.stepBackNote);
    for (const std::vector<std::string>& entries : frame.chooserEntries)
        window->FillRegisterChooser(entries);
    if (frame.addressed)
        window->SetAddressed(*frame.addressed);
    if (frame.waitingFor)
        window->SetWaitingFor(*frame.waitingFor);
    if (frame.monitorRunning) {
        if (*frame.monitorRunning)
            window->StartMonitor();
        else
            window->StopMonitor();
    }
    if (frame.show)
        window->ShowWindow();
    if (frame.redrawLater)
        window->RedrawLater();
}

// With no clock, an attached window always draws. Example: the last redraw at 1000 ms and a call
// at 1030 ms gives 30 < 40, so the answer is false and the window is asked for a redraw; a call at
// 1040 ms lets the redraw through. drawAtOnce_ is spent by the call that reads it.
bool DebuggerWindowProxy::DrawsNow() {
    if (!Attached())
        return false;
    if (clock_ == nullptr)
        return true;
    const std::int64_t now = clock_->NowMilliseconds();
    if (std::exchange(drawAtOnce_, false) || !drawn_ || now - lastDrawn_ >= kRedrawPauseMs) {
        drawn_ = true;
        lastDrawn_ = now;
        redrawAsked_ = false;
        return true;
    }
    // Asks for redrawLater once per put-off stretch; redrawAsked_ is cleared only when a redraw is
    // let through.
    if (!std::exchange(redrawAsked_, true))
        Update([](Frame& frame) { frame.redrawLater = true; });
    return false;
}

std::string DebuggerWindowProxy::ListingText() const {
    return listing_;
}

void DebuggerWindowProxy::SetListingText(const std::string& text) {
    // Kept on the board thread so that ListingText returns the newest text even before the window
    // has drawn it; ResetTarget appends to that text.
    listing_ = text;
    Update([&](Frame& frame) {
        frame.listing = text;
        // A new text drops the selection and the lines of the old one.
        frame.selection.reset();
        frame.listingLines.reset();
    });
}

void DebuggerWindowProxy::SelectListing(int start, int length) {
    Update([&](Frame& frame) { frame.selection = std::pair(start, length); });
}

void DebuggerWindowProxy::SetListingLines(int firstLine) {
    Update([&](Frame& frame) { frame.listingLines = firstLine; });
}

void DebuggerWindowProxy::MarkBreakpointLines(const std::vector<int>& lines) {
    Update([&](Frame& frame) { frame.markedLines = lines; });
}

void DebuggerWindowProxy::ShowSourcePosition(const SourcePosition& position) {
    Update([&](Frame& frame) { frame.sourcePosition = position; });
}

void DebuggerWindowProxy::SetHeader(const std::string& caption) {
    Update([&](Frame& frame) { frame.header = caption; });
}

void DebuggerWindowProxy::SetRegisters(const std::string& text) {
    Update([&](Frame& frame) { frame.registers = text; });
}

void DebuggerWindowProxy::SetRegisterFontSize(double points) {
    Update([&](Frame& frame) { frame.registerFontSize = points; });
}

void DebuggerWindowProxy::SetStack(const std::string& text) {
    Update([&](Frame& frame) { frame.stack = text; });
}

void DebuggerWindowProxy::AddEchoLine(const std::string& line) {
    Update([&](Frame& frame) { frame.echoLines.push_back({.line = line, .undone = 0}); });
}

void DebuggerWindowProxy::MarkEchoLinesUndone(int count) {
    // A count of zero or less sends nothing, so every mark entry has undone > 0, which Deliver
    // uses to tell a mark from a line.
    if (count > 0)
        Update([&](Frame& frame) { frame.echoLines.push_back({.line = {}, .undone = count}); });
}

void DebuggerWindowProxy::SetStepBack(const std::string& whyOff) {
    Update([&](Frame& frame) { frame.stepBack = whyOff; });
}

void DebuggerWindowProxy::SetStepBackNote(const std::string& note) {
    Update([&](Frame& frame) { frame.stepBackNote = note; });
}

void DebuggerWindowProxy::SetAddressed(bool addressed) {
    Update([&](Frame& frame) { frame.addressed = addressed; });
}

void DebuggerWindowProxy::SetWaitingFor(const std::string& reason) {
    Update([&](Frame& frame) { frame.waitingFor = reason; });
}

void DebuggerWindowProxy::StopMonitor() {
    // Clears the flag before the window hears of it, so a timer tick already queued sees the
    // monitor stopped.
    monitorRunning_ = false;
    Update([](Frame& frame) { frame.monitorRunning = false; });
}

void DebuggerWindowProxy::StartMonitor() {
    if (!Attached())
        return; // a closed window's monitor stays stopped
    monitorRunning_ = true;
    Update([](Frame& frame) { frame.monitorRunning = true; });
}

void DebuggerWindowProxy::ShowWindow() {
    Update([](Frame& frame) { frame.show = true; });
}

void DebuggerWindowProxy::FillRegisterChooser(const std::vector<std::string>& entries) {
    // Each fill is kept in a list and replayed in order, not replaced by the next one.
    Update([&](Frame& frame) { frame.chooserEntries.push_back(entries); });
}

} // namespace voklink
