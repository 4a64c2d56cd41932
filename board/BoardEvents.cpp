// BoardEvents: the event queue and the dump of RAM, status and ports.
#include "board/BoardEvents.h"

#include "board/BoardMemory.h"
#include "board/BoardPorts.h"

#include <algorithm>

namespace voklink {

// Push calls this only when the ring is full. It moves first_ past the oldest event, wrapping at
// kCapacity (4095 becomes 0), and counts the event in dropped_. Push then writes the new event
// into the freed slot.
void EventQueue::DropOldest() {
    first_ = (first_ + 1) % kCapacity;
    --size_;
    ++dropped_;
}

BoardReport MakeEvent(std::uint8_t code, std::uint8_t e2, std::uint8_t e3, std::uint8_t e4,
                      std::uint8_t e5, std::uint8_t e6, std::uint8_t e7, std::uint8_t e8) {
    return {code, e2, e3, e4, e5, e6, e7, e8};
}

namespace {

// Event code in byte 1, then exactly seven bytes read from data, so the caller must supply seven
// readable bytes.
BoardReport SevenBytes(std::uint8_t code, const std::uint8_t* data) {
    BoardReport event{code};
    std::copy_n(data, 7, event.begin() + 1);
    return event;
}

// The code is EventRamBase plus offset, so the host can tell from the code alone which seven
// register cells, starting at Registers + offset, the event carries.
BoardReport RamEvent(const std::uint8_t* ram, std::uint8_t offset) {
    return SevenBytes(static_cast<std::uint8_t>(EventRamBase + offset),
                      ram + TargetRam::Registers + offset);
}

} // namespace

void QueueFullDump(const BoardMemory& memory, BoardPorts& ports, EventQueue& events) {
    const std::uint8_t* ram = memory.RamImage().data();
    for (std::uint8_t offset : kDumpRamOffsets)
        events.Push(RamEvent(ram, offset));
    events.Push(SevenBytes(EventStatus, ram + TargetRam::ProgramCounterHigh));
    // Marks are queued before being cleared, so each dump reports the marks set since the previous
    // dump.
    events.Push(SevenBytes(EventPortLevels, ports.LevelBytes().data()));
    events.Push(SevenBytes(EventPortMarks, ports.MarkBytes().data()));
    ports.ClearMarks();
}

} // namespace voklink
