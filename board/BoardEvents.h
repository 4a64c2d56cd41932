// BoardEvents: the debug events the board queues for the host, and the full state dump.
#pragma once

#include "link/Protocol.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace voklink {

class BoardMemory;
class BoardPorts;

// Reply bytes 1..8 of one input report; for an event byte 1 is the event code.
using BoardReport = std::array<std::uint8_t, 8>;

// Events waiting for the host's polls, oldest first. When the host stops polling, the queue
// keeps the newest kCapacity events and drops the oldest. A ring of fixed size: queuing and
// taking events never allocates.
class EventQueue {
  public:
    static constexpr std::size_t kCapacity = 4096;

    void Push(const BoardReport& event) {
        if (size_ == kCapacity) [[unlikely]]
            DropOldest();
        events_[(first_ + size_) % kCapacity] = event;
        ++size_;
    }
    std::optional<BoardReport> Pop() {
        if (size_ == 0)
            return std::nullopt;
        const BoardReport event = events_[first_];
        first_ = (first_ + 1) % kCapacity;
        --size_;
        return event;
    }
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    void Clear() {
        first_ = 0;
        size_ = 0;
    }
    std::size_t Dropped() const { return dropped_; }

  private:
    void DropOldest();

    std::array<BoardReport, kCapacity> events_{};
    std::size_t first_ = 0; // index of the oldest event
    std::size_t size_ = 0;
    std::size_t dropped_ = 0;
};

BoardReport MakeEvent(std::uint8_t code, std::uint8_t e2 = 0, std::uint8_t e3 = 0,
                      std::uint8_t e4 = 0, std::uint8_t e5 = 0, std::uint8_t e6 = 0,
                      std::uint8_t e7 = 0, std::uint8_t e8 = 0);

// Queues one full dump: the twelve RAM events, the status event, the port levels and the
// port marks, in that order; then clears the marks.
void QueueFullDump(const BoardMemory& memory, BoardPorts& ports, EventQueue& events);

} // namespace voklink
