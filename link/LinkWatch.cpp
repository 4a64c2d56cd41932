// LinkWatch: the board's connection as searches and reads show it, and the closed way.
#include "link/LinkWatch.h"

#include "link/Protocol.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace voklink {
namespace {

// Gives the default TimeOfDay: the current local time with each field zero-padded to two digits,
// so 9:05:03 becomes "09:05:03". localtime_r fills a tm of its own here, not one shared between
// threads.
std::string LocalTimeOfDay() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

} // namespace

// The simulated flag is tested first, so a simulated target never shows USB wording. For the
// simulated board, Connected and NotSearched both read "Simulated board"; for USB, only
// NotSearched reaches the default.
std::string LinkStatusText(const LinkStatus& status) {
    if (status.simulated) {
        switch (status.state) {
        case LinkState::NotFound:
            return "Simulated board: not answering";
        case LinkState::Lost:
            return "Simulated board lost at " + status.lostAt;
        default:
            return "Simulated board";
        }
    }
    switch (status.state) {
    case LinkState::Connected:
        return "USB board connected";
    case LinkState::NotFound:
        return "USB: no board found";
    case LinkState::Lost:
        return "USB board lost at " + status.lostAt;
    default:
        return "USB board (not searched yet)";
    }
}

// Wraps each device that Open returns. The report lengths pass straight through. Before each write
// and read it checks Closed, and it hands every read's outcome to ReadEnded, so the watch learns
// when reads began failing.
class LinkWatch::WatchedDevice final : public HidDevice {
  public:
    WatchedDevice(LinkWatch& watch, std::unique_ptr<HidDevice> inner)
        : watch_(watch), inner_(std::move(inner)) {}
    std::size_t InputReportLength() const override { return inner_->InputReportLength(); }
    std::size_t OutputReportLength() const override { return inner_->OutputReportLength(); }
    bool Write(std::span<const std::uint8_t> report) override {
        if (watch_.Closed())
            return false;
        return inner_->Write(report);
    }
    HidReadResult Read(std::span<std::uint8_t> buffer, int timeoutMs) override {
        if (watch_.Closed())
            return {HidReadStatus::Error, 0};
        const HidReadResult result = inner_->Read(buffer, timeoutMs);
        // A read that was already waiting when Close came still reports its outcome here.
        watch_.ReadEnded(result.status);
        return result;
    }

  private:
    LinkWatch& watch_;
    std::unique_ptr<HidDevice> inner_;
};

// TimeOfDay may be replaced after construction. ReadEnded and SearchFailed fall back to an empty
// text when it is empty.
LinkWatch::LinkWatch(HidBackend& inner) : TimeOfDay(LocalTimeOfDay), inner_(inner) {}

LinkWatch::~LinkWatch() = default;

LinkStatus LinkWatch::Status() const {
    const std::lock_guard lock(mutex_);
    return status_;
}

// A new LinkStatus has state NotSearched and an empty lostAt. Clearing failedReadAt_ keeps a
// failed read on the old target from dating a loss on the new one.
void LinkWatch::SetTarget(bool simulated) {
    LinkStatus status;
    status.simulated = simulated;
    {
        const std::lock_guard lock(mutex_);
        failedReadAt_.clear();
    }
    // Called after the lock is released, because Publish locks the same non-recursive mutex.
    Publish(status);
}

void LinkWatch::Close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
}

bool LinkWatch::Closed() const {
    const std::lock_guard lock(mutex_);
    return closed_;
}

std::vector<HidInterfaceInfo> LinkWatch::EnumerateInterfaces() {
    if (Closed())
        return {};
    // The list is returned unchanged. Only the absence of an entry with both of the board's IDs
    // counts as a failed search.
    std::vector<HidInterfaceInfo> interfaces = inner_.EnumerateInterfaces();
    bool boardListed = false;
    for (const HidInterfaceInfo& candidate : interfaces)
        boardListed = boardListed || (candidate.vendorId == kTargetVendorId &&
                                      candidate.productId == kTargetProductId);
    if (!boardListed)
        SearchFailed();
    return interfaces;
}

std::unique_ptr<HidDevice> LinkWatch::Open(const std::string& path) {
    if (Closed())
        return nullptr;
    std::unique_ptr<HidDevice> device = inner_.Open(path);
    // A board that is listed but cannot be opened also counts as a failed search.
    if (!device) {
        SearchFailed();
        return nullptr;
    }
    LinkStatus connected;
    connected.state = LinkState::Connected;
    {
        const std::lock_guard lock(mutex_);
        failedReadAt_.clear();
        connected.simulated = status_.simulated;
    }
    Publish(connected);
    // The returned device holds a reference to this watch, so the watch must outlive it.
    return std::make_unique<WatchedDevice>(*this, std::move(device));
}

HidAccess LinkWatch::CheckAccess(const std::string& path) {
    return inner_.CheckAccess(path);
}

// Only the first failure since the last good read is timed. With timeouts at 14:03:27 and 14:03:28
// and then a failed search, the status reads "lost at 14:03:27".
void LinkWatch::ReadEnded(HidReadStatus status) {
    const std::lock_guard lock(mutex_);
    if (status == HidReadStatus::Data)
        failedReadAt_.clear();
    else if (failedReadAt_.empty())
        failedReadAt_ = TimeOfDay ? TimeOfDay() : std::string();
}

void LinkWatch::SearchFailed() {
    LinkStatus status;
    {
        const std::lock_guard lock(mutex_);
        // After Close, a failed search publishes nothing, so shutting down never shows as a loss.
        if (closed_)
            return;
        const bool wasThere =
            status_.state == LinkState::Connected || status_.state == LinkState::Lost;
        if (status_.state == LinkState::Lost)
            return; // lost already, at the time first seen
        status.simulated = status_.simulated;
        // From Connected the state becomes Lost; from NotSearched or NotFound it becomes NotFound.
        // lostAt is the first failed read's time, or the present time when no read had failed.
        status.state = wasThere ? LinkState::Lost : LinkState::NotFound;
        if (wasThere)
            status.lostAt =
                !failedReadAt_.empty() ? failedReadAt_ : (TimeOfDay ? TimeOfDay() : std::string());
    }
    Publish(status);
}

void LinkWatch::Publish(const LinkStatus& status) {
    {
        const std::lock_guard lock(mutex_);
        // The comparison covers state, lostAt and simulated, so StatusChanged fires only on a real
        // change. The callback runs outside the lock and may call Status.
        if (status == status_)
            return;
        status_ = status;
    }
    if (StatusChanged)
        StatusChanged(status);
}

} // namespace voklink
