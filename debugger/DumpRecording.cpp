// DumpRecording: each dump the monitor closes, and each step, break and stop, into the record.
#include "debugger/Debugger.h"

#include "platform/Clock.h"

#include <algorithm>

namespace voklink {

namespace {
constexpr std::int64_t kMicrosecondsPerMillisecond = 1000;
} // namespace

void Debugger::RecordDump() {
    DumpSample sample;
    sample.TimeMicroseconds =
        RecordTime ? RecordTime() : clock_.NowMilliseconds() * kMicrosecondsPerMillisecond;
    sample.Levels = PinBits(PortLevels);
    sample.Marks = PinBits(PortMarks);
    sample.ProgramCounter =
        static_cast<std::uint16_t>((StatusBytes[0] << 8 | StatusBytes[1]) & 0x7FFF);
    std::copy_n(RamImage.begin(), sample.Registers.size(), sample.Registers.begin());
    Record.Add(sample);
}

void Debugger::RecordMarker(RunMarker::Kind kind) {
    Record.Mark(
        {kind, RecordTime ? RecordTime() : clock_.NowMilliseconds() * kMicrosecondsPerMillisecond});
}

} // namespace voklink
