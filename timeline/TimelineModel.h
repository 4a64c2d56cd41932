// TimelineModel: the traces a timeline draws from the record — which pins and registers, their
// values at any time, and the view's span of time — Qt-free, so tests read what the window
// would draw.
#pragma once

#include "timeline/DumpRecord.h"
#include "timeline/Vcd.h"

#include <cstdint>
#include <string>
#include <vector>

namespace voklink {

enum class TraceBase { Hexadecimal, Decimal, Binary };

class TimelineModel {
  public:
    // Takes the samples that came since the last look, and the names when a program started.
    // True when anything changed.
    bool Update(const DumpRecord& record);

    const std::vector<DumpSample>& Samples() const { return samples_; }
    const std::vector<RunMarker>& Markers() const { return markers_; }
    // The pins the program names (all 32 on request), then the registers the user picked.
    std::vector<VcdTrace> Traces() const;
    void ShowAllPins(bool all) { allPins_ = all; }
    bool AllPins() const { return allPins_; }
    // Registers to choose from: "B0".."B31", "W0".."W31", with the program's names first.
    std::vector<std::string> RegisterChoices() const;
    // Adds a register trace by its choice text; false when there is no such register.
    bool PickRegister(const std::string& choice);
    void DropRegisters() { registers_.clear(); }
    void SetBase(TraceBase base) { base_ = base; }

    // The index of the newest sample at or before time; -1 before the first.
    int SampleAt(std::int64_t time) const;
    // "1", "0", or a register's value in the chosen base; "" before the first sample.
    std::string ValueText(const VcdTrace& trace, std::int64_t time) const;
    // Times relative to the first sample, in microseconds.
    std::int64_t Start() const { return samples_.empty() ? 0 : samples_.front().TimeMicroseconds; }
    std::int64_t End() const { return samples_.empty() ? 0 : samples_.back().TimeMicroseconds; }
    // "12.345 s" for a time since the start.
    static std::string TimeText(std::int64_t microseconds);

    std::string Vcd(const std::string& date, const std::string& version) const;

  private:
    std::vector<DumpSample> samples_;
    std::vector<RunMarker> markers_;
    std::uint64_t next_ = 0;
    std::uint64_t generation_ = UINT64_MAX; // of the record when last read
    TraceNames names_;
    bool allPins_ = false;
    std::vector<VcdTrace> registers_;
    TraceBase base_ = TraceBase::Hexadecimal;
};

} // namespace voklink
