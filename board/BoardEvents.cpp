// BoardEvents: the event queue and the dump of RAM, status and ports.
#include "board/BoardEvents.h"

#include "board/BoardMemory.h"
#include "board/BoardPorts.h"

namespace voklink {

void EventQueue::Push(const BoardReport& event) {
    if (size_ == kCapacity) {
        first_ = (first_ + 1) % kCapacity;
        --size_;
        ++dropped_;
    }
    events_[(first_ + size_) % kCapacity] = event;
    ++size_;
}

std::optional<BoardReport> EventQueue::Pop() {
    if (size_ == 0)
        return std::nullopt;
    const BoardReport event = events_[first_];
    first_ = (first_ + 1) % kCapacity;
    --size_;
    return event;
}

BoardReport MakeEvent(std::uint8_t code, std::uint8_t e2, std::uint8_t e3, std::uint8_t e4,
                      std::uint8_t e5, std::uint8_t e6, std::uint8_t e7, std::uint8_t e8) {
    return {code, e2, e3, e4, e5, e6, e7, e8};
}

namespace {

BoardReport SevenBytes(std::uint8_t code, const std::uint8_t* data) {
    BoardReport event{code};
    for (int i = 0; i < 7; ++i)
        event[1 + i] = data[i];
    return event;
}

BoardReport RamEvent(const BoardMemory& memory, std::uint8_t offset) {
    BoardReport event{static_cast<std::uint8_t>(EventRamBase + offset)};
    for (int i = 0; i < 7; ++i)
        event[1 + i] = memory.Ram(static_cast<std::uint8_t>(TargetRam::Registers + offset + i));
    return event;
}

} // namespace

void QueueFullDump(const BoardMemory& memory, BoardPorts& ports, EventQueue& events) {
    for (std::uint8_t offset : kDumpRamOffsets)
        events.Push(RamEvent(memory, offset));

    BoardReport status{EventStatus};
    for (int i = 0; i < 7; ++i)
        status[1 + i] = memory.Ram(static_cast<std::uint8_t>(TargetRam::ProgramCounterHigh + i));
    events.Push(status);

    events.Push(SevenBytes(EventPortLevels, ports.LevelBytes().data()));
    events.Push(SevenBytes(EventPortMarks, ports.MarkBytes().data()));
    ports.ClearMarks();
}

} // namespace voklink
