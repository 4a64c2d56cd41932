// DumpRecord: what the host received of a program over time — each dump's pin levels and change
// marks and its registers, with the time it arrived, and the moments the program was stepped,
// broke or stopped — kept in bounded memory for a timeline and a VCD file.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace voklink {

// One dump as it arrived.
struct DumpSample {
    std::int64_t TimeMicroseconds = 0; // since the record began
    std::uint32_t Levels = 0;          // bit n: pin n high
    std::uint32_t Marks = 0;           // bit n: pin n changed since the dump before
    std::uint16_t ProgramCounter = 0;
    std::array<std::uint8_t, 64> Registers{}; // RAM 0xA0..0xDF: B0..B31 = W0..W15, W16..W31
};

// A moment worth a marker on the timeline.
struct RunMarker {
    enum class Kind { Step, Break, Stop };
    Kind What = Kind::Step;
    std::int64_t TimeMicroseconds = 0;
};

// The names the program gave its pins and registers ("" where none), for the traces.
struct TraceNames {
    std::array<std::string, 32> Pins;
    std::array<std::string, 32> Bytes;
    std::array<std::string, 32> Words;
};

// Written by the thread that talks to the board, read by the timeline's window: every member
// function takes the record's lock. When the record is full the oldest samples (and markers
// older than the oldest sample) are dropped first.
class DumpRecord {
  public:
    // About 100 bytes a sample: 100,000 samples are about 10 MB, 2.8 hours of a running
    // program's dumps at ten a second.
    static constexpr std::size_t kMostSamples = 100000;
    static constexpr std::size_t kMostMarkers = 100000;

    explicit DumpRecord(std::size_t mostSamples = kMostSamples) : mostSamples_(mostSamples) {}

    void Add(const DumpSample& sample);
    void Mark(RunMarker marker);
    // Forgets everything: a new program was started.
    void Clear();
    // Forgets everything and takes the names of the program started now.
    void Begin(TraceNames names);
    TraceNames Names() const;
    // Counts the beginnings: a reader that saw another number reads the record anew.
    std::uint64_t Generation() const;

    // The samples from the numbered one on (numbers count every sample ever added, so a
    // reader asks for what is new since it last looked); first is moved on past dropped ones.
    std::vector<DumpSample> SamplesFrom(std::uint64_t& first) const;
    std::vector<DumpSample> Samples() const;
    std::vector<RunMarker> Markers() const;
    // Samples added since the record began or was cleared (dropped ones included).
    std::uint64_t Added() const;

  private:
    mutable std::mutex lock_;
    std::size_t mostSamples_;
    std::deque<DumpSample> samples_;
    std::deque<RunMarker> markers_;
    TraceNames names_;
    std::uint64_t generation_ = 0;
    std::uint64_t dropped_ = 0;
};

// The pins' levels and marks from a dump's port bytes (1..4: pins 0..7 … 24..31).
std::uint32_t PinBits(const std::array<std::uint8_t, 8>& portBytes);

} // namespace voklink
