// DumpRecord: the bounded record of dumps and markers.
#include "timeline/DumpRecord.h"

namespace voklink {

// Appends under the lock, then trims the oldest samples until at most mostSamples_ remain,
// counting each one in dropped_ so that sample numbers stay stable for SamplesFrom.
void DumpRecord::Add(const DumpSample& sample) {
    const std::lock_guard guard(lock_);
    samples_.push_back(sample);
    // Markers are pruned only after samples were dropped, so while the record is not full every
    // marker is kept.
    if (samples_.size() <= mostSamples_)
        return;
    while (samples_.size() > mostSamples_) {
        samples_.pop_front();
        ++dropped_;
    }
    // What happened before the oldest sample kept has no trace left to mark.
    const std::int64_t oldest = samples_.front().TimeMicroseconds;
    // Markers arrive in time order, so popping from the front stops at the first one at or after
    // the oldest kept sample.
    while (!markers_.empty() && markers_.front().TimeMicroseconds < oldest)
        markers_.pop_front();
}

void DumpRecord::Mark(RunMarker marker) {
    const std::lock_guard guard(lock_);
    markers_.push_back(marker);
    while (markers_.size() > kMostMarkers)
        markers_.pop_front();
}

void DumpRecord::Clear() {
    const std::lock_guard guard(lock_);
    samples_.clear();
    markers_.clear();
    dropped_ = 0;
    // The generation changes each time numbering restarts from zero, so readers know that the
    // sample numbers they hold no longer match.
    ++generation_;
}

void DumpRecord::Begin(TraceNames names) {
    const std::lock_guard guard(lock_);
    samples_.clear();
    markers_.clear();
    dropped_ = 0;
    ++generation_;
    // The reset and the new names happen under one lock, so a reader never sees the new generation
    // with the old names.
    names_ = std::move(names);
}

std::uint64_t DumpRecord::Generation() const {
    const std::lock_guard guard(lock_);
    return generation_;
}

TraceNames DumpRecord::Names() const {
    const std::lock_guard guard(lock_);
    return names_;
}

std::vector<DumpSample> DumpRecord::SamplesFrom(std::uint64_t& first) const {
    const std::lock_guard guard(lock_);
    // Example: with 5 dropped and 10 kept, asking from 3 moves first to 5 and returns all 10, and
    // first becomes 15. Asking again from 15 returns nothing.
    if (first < dropped_)
        first = dropped_;
    const std::uint64_t end = dropped_ + samples_.size();
    if (first >= end) {
        first = end;
        return {};
    }
    std::vector<DumpSample> newer(samples_.begin() + static_cast<std::ptrdiff_t>(first - dropped_),
                                  samples_.end());
    first = end;
    return newer;
}

std::vector<DumpSample> DumpRecord::Samples() const {
    const std::lock_guard guard(lock_);
    return {samples_.begin(), samples_.end()};
}

std::vector<RunMarker> DumpRecord::Markers() const {
    const std::lock_guard guard(lock_);
    return {markers_.begin(), markers_.end()};
}

std::uint64_t DumpRecord::Added() const {
    const std::lock_guard guard(lock_);
    return dropped_ + samples_.size();
}

std::uint32_t PinBits(const std::array<std::uint8_t, 8>& portBytes) {
    // Bytes 1..4 become bits 0..31, lowest byte first, and bytes 0 and 5..7 are ignored. Byte 1 =
    // 0x01 and byte 4 = 0x80 give 0x80000001.
    return static_cast<std::uint32_t>(portBytes[1]) |
           static_cast<std::uint32_t>(portBytes[2]) << 8 |
           static_cast<std::uint32_t>(portBytes[3]) << 16 |
           static_cast<std::uint32_t>(portBytes[4]) << 24;
}

} // namespace voklink
