// LinkWatch: watches the link from below — whether the board is connected, and when it was
// lost — without changing what is sent or read; and closes the way to the board for good when
// the application ends, so that a sequence still running finishes at once against nothing.
#pragma once

#include "link/HidBackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace voklink {

enum class LinkState {
    NotSearched, // nothing has looked for the board yet
    Connected,   // the last search opened the board
    NotFound,    // no search has found the board yet
    Lost,        // the board was connected; since LostAt no search has found it
};

struct LinkStatus {
    LinkState state = LinkState::NotSearched;
    std::string lostAt;     // time of day "HH:MM:SS" of the first failed read before the loss
    bool simulated = false; // the simulated board is the target, not a board on USB
    bool operator==(const LinkStatus&) const = default;
};

// The status line's text, saying which board: "Simulated board", "USB board connected",
// "USB: no board found", "USB board lost at 14:03:27".
std::string LinkStatusText(const LinkStatus& status);

// Sits between the link and the HID access it uses. A read that times out closes the link and
// the next command searches again; that alone is no loss: the board counts as lost only when a
// search after a failed read does not find it.
class LinkWatch final : public HidBackend {
  public:
    explicit LinkWatch(HidBackend& inner);
    ~LinkWatch() override;

    // Called on the link's thread at each change of the status.
    std::function<void(const LinkStatus&)> StatusChanged;
    // The time of day as the status shows it; by default the local time, "HH:MM:SS".
    std::function<std::string()> TimeOfDay;

    LinkStatus Status() const;

    // The target becomes the simulated board or the board on USB: the status starts again as
    // not searched, so the switch itself is no loss. Published when it changes.
    void SetTarget(bool simulated);

    // From any thread, once: from now on no board is found, nothing is written and every read
    // fails at once. A read already waiting ends when its time-out does.
    void Close();
    bool Closed() const;

    std::vector<HidInterfaceInfo> EnumerateInterfaces() override;
    std::unique_ptr<HidDevice> Open(const std::string& path) override;
    HidAccess CheckAccess(const std::string& path) override;

  private:
    class WatchedDevice;
    void ReadEnded(HidReadStatus status);
    void SearchFailed();
    void Publish(const LinkStatus& status);

    HidBackend& inner_;
    mutable std::mutex mutex_;
    LinkStatus status_;
    std::string failedReadAt_; // the first failed read since the last good one; "" none
    bool closed_ = false;
};

} // namespace voklink
