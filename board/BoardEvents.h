// BoardEvents: the debug events the board queues for the host, and the full state dump.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace voklink {

class BoardMemory;
class BoardPorts;

// Reply bytes 1..8 of one input report; for an event byte 1 is the event code.
using BoardReport = std::array<std::uint8_t, 8>;

// @0 event code; @1..7 data
inline constexpr std::uint8_t EventBreak = 0x00;
inline constexpr std::uint8_t EventByteOut = 0x01;     // register number, value
inline constexpr std::uint8_t EventWordOut = 0x02;     // register number, low, high
inline constexpr std::uint8_t EventText = 0x03;        // up to seven characters, 0-padded
inline constexpr std::uint8_t EventBadCommand = 0x04;  // first two instruction bytes
inline constexpr std::uint8_t EventDivideError = 0x05; // instruction address high, low
inline constexpr std::uint8_t EventUserDefined = 0x06; // two bytes
inline constexpr std::uint8_t EventNet = 0x07;         // from, to, four data bytes, ack
inline constexpr std::uint8_t EventRamBase = 0x80;     // + k: RAM 0xA0 + k .. 0xA6 + k
inline constexpr std::uint8_t EventPortLevels = 0x85;
inline constexpr std::uint8_t EventPortMarks = 0x86; // closes a dump
inline constexpr std::uint8_t EventStatus = 0xC0;    // PC high, PC low, SP, flags, 0x44..0x46

// The RAM events of a dump start at these offsets from 0xA0: entries 0..83.
inline constexpr std::array<std::uint8_t, 12> kDumpRamOffsets = {0,  7,  14, 21, 28, 35,
                                                                 42, 49, 56, 63, 70, 77};
inline constexpr std::size_t kDumpEventCount = kDumpRamOffsets.size() + 3;

// Characters one text event carries.
inline constexpr std::size_t kTextEventCharacters = 7;

// Events waiting for the host's polls, oldest first. When the host stops polling, the queue
// keeps the newest kCapacity events and drops the oldest.
class EventQueue {
  public:
    static constexpr std::size_t kCapacity = 4096;

    void Push(const BoardReport& event);
    std::optional<BoardReport> Pop();
    std::size_t Size() const { return events_.size(); }
    bool Empty() const { return events_.empty(); }
    void Clear() { events_.clear(); }
    std::size_t Dropped() const { return dropped_; }

  private:
    std::deque<BoardReport> events_;
    std::size_t dropped_ = 0;
};

BoardReport MakeEvent(std::uint8_t code, std::uint8_t e2 = 0, std::uint8_t e3 = 0,
                      std::uint8_t e4 = 0, std::uint8_t e5 = 0, std::uint8_t e6 = 0,
                      std::uint8_t e7 = 0, std::uint8_t e8 = 0);

// Queues one full dump: the twelve RAM events, the status event, the port levels and the
// port marks, in that order; then clears the marks.
void QueueFullDump(const BoardMemory& memory, BoardPorts& ports, EventQueue& events);

} // namespace voklink
