// Vcd: the file's header and its value changes.
#include "timeline/Vcd.h"

#include <map>

namespace voklink {
namespace {

// Identifiers are printable ASCII from '!' on, in base 94.
std::string Identifier(std::size_t index) {
    // Digits are written least significant first. Index 0 is "!", 93 is "~", and 94 is the two
    // characters '!' then '"'. No two indexes give the same string, so every trace gets its own
    // identifier.
    std::string id;
    do {
        id += static_cast<char>('!' + index % 94);
        index /= 94;
    } while (index > 0);
    return id;
}

int Width(const VcdTrace& trace) {
    switch (trace.What) {
    case VcdTrace::Kind::Pin:
        return 1;
    case VcdTrace::Kind::ByteRegister:
        return 8;
    case VcdTrace::Kind::WordRegister:
        return 16;
    }
    return 1;
}

unsigned Value(const VcdTrace& trace, const DumpSample& sample) {
    const auto n = static_cast<std::size_t>(trace.Number);
    switch (trace.What) {
    case VcdTrace::Kind::Pin:
        return sample.Levels >> trace.Number & 1U;
    case VcdTrace::Kind::ByteRegister:
        return sample.Registers[n];
    case VcdTrace::Kind::WordRegister:
        // A word is read with the lower-addressed byte high, the same as the timeline's value
        // text, so exported and displayed values agree.
        return static_cast<unsigned>(sample.Registers[2 * n] << 8 | sample.Registers[2 * n + 1]);
    }
    return 0;
}

std::string ValueText(const VcdTrace& trace, unsigned value, const std::string& id) {
    // A pin is written as a scalar change, with the value directly followed by the identifier. A
    // register is written as "b", its bits padded to the full width, a space, then the identifier.
    if (trace.What == VcdTrace::Kind::Pin)
        return std::string(1, value != 0 ? '1' : '0') + id + "\n";
    std::string bits = "b";
    for (int bit = Width(trace) - 1; bit >= 0; --bit)
        bits += (value >> bit & 1U) != 0 ? '1' : '0';
    return bits + " " + id + "\n";
}

} // namespace

std::string VcdText(const std::vector<DumpSample>& samples, const std::vector<VcdTrace>& traces,
                    const VcdHeader& header) {
    std::string text = "$date\n   " + header.Date + "\n$end\n$version\n   " + header.Version +
                       "\n$end\n$timescale 1us $end\n$scope module board $end\n";
    for (std::size_t k = 0; k < traces.size(); ++k)
        text += "$var wire " + std::to_string(Width(traces[k])) + " " + Identifier(k) + " " +
                traces[k].Name + " $end\n";
    text += "$upscope $end\n$enddefinitions $end\n";
    if (samples.empty())
        return text;

    // File times are offsets from the first sample, whose values are written at #0 as the initial
    // $dumpvars.
    const std::int64_t start = samples.front().TimeMicroseconds;
    // Time -> the changes written at it, in the order of the traces.
    std::map<std::int64_t, std::string> changes;
    text += "#0\n$dumpvars\n";
    for (std::size_t k = 0; k < traces.size(); ++k)
        text += ValueText(traces[k], Value(traces[k], samples.front()), Identifier(k));
    text += "$end\n";
    // Changes collect in a map keyed by time, so pulse midpoints, which fall between sample times,
    // come out in ascending order among them.
    for (std::size_t s = 1; s < samples.size(); ++s) {
        const DumpSample& before = samples[s - 1];
        const DumpSample& now = samples[s];
        const std::int64_t at = now.TimeMicroseconds - start;
        const std::int64_t earlier = before.TimeMicroseconds - start;
        for (std::size_t k = 0; k < traces.size(); ++k) {
            const VcdTrace& trace = traces[k];
            const unsigned value = Value(trace, now);
            const unsigned old = Value(trace, before);
            // A pin whose change mark is set while its level matches the sample before toggled and
            // came back between the two dumps.
            const bool pulsed = trace.What == VcdTrace::Kind::Pin &&
                                (now.Marks >> trace.Number & 1U) != 0 && value == old;
            // Example: samples at 100 and 200 with a pin low in both but marked write the pin high
            // at 150 and low again at 200. Under 2 us apart there is no whole microsecond between
            // the samples, so no pulse is written.
            if (pulsed && at - earlier >= 2) {
                changes[earlier + (at - earlier) / 2] +=
                    ValueText(trace, value ^ 1U, Identifier(k));
                changes[at] += ValueText(trace, value, Identifier(k));
            } else if (value != old) {
                changes[at] += ValueText(trace, value, Identifier(k));
            }
        }
    }
    for (const auto& [time, lines] : changes)
        text += "#" + std::to_string(time) + "\n" + lines;
    return text;
}

} // namespace voklink
