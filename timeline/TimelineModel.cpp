// TimelineModel: the record as traces.
#include "timeline/TimelineModel.h"

#include "timeline/VcdTraces.h"

#include <algorithm>
#include <cstdio>

namespace voklink {

// On a record generation not seen before, the copy, the markers and the names are thrown away and
// next_ restarts at 0. SamplesFrom then moves next_ past any samples the record has already
// dropped. generation_ starts at UINT64_MAX, so the first call takes this path.
bool TimelineModel::Update(const DumpRecord& record) {
    bool changed = false;
    if (const std::uint64_t generation = record.Generation(); generation != generation_) {
        // The record began anew: a new program.
        generation_ = generation;
        samples_.clear();
        markers_.clear();
        next_ = 0;
        names_ = record.Names();
        changed = true;
    }
    // SamplesFrom moves next_ one past the newest sample, so the next call gets only what arrived
    // after this one.
    std::vector<DumpSample> newer = record.SamplesFrom(next_);
    if (!newer.empty()) {
        samples_.insert(samples_.end(), newer.begin(), newer.end());
        // As bounded as the record itself: the oldest go first.
        if (samples_.size() > DumpRecord::kMostSamples)
            samples_.erase(samples_.begin(),
                           samples_.begin() + static_cast<std::ptrdiff_t>(
                                                  samples_.size() - DumpRecord::kMostSamples));
        changed = true;
    }
    // Markers are copied whole rather than by number, and a different count is taken as a change.
    std::vector<RunMarker> markers = record.Markers();
    if (markers.size() != markers_.size()) {
        markers_ = std::move(markers);
        changed = true;
    }
    return changed;
}

std::vector<VcdTrace> TimelineModel::Traces() const {
    std::vector<VcdTrace> traces;
    // With all pins shown, each unnamed pin gets "pin" plus its number. Otherwise only named pins
    // appear, so a program that names none shows no pin traces here.
    if (allPins_) {
        for (int pin = 0; pin < 32; ++pin) {
            const std::string& name = names_.Pins[static_cast<std::size_t>(pin)];
            traces.push_back({VcdTrace::Kind::Pin, pin,
                              name.empty() ? "pin" + std::to_string(pin) : VcdName(name)});
        }
    } else {
        for (int pin = 0; pin < 32; ++pin) {
            const std::string& name = names_.Pins[static_cast<std::size_t>(pin)];
            if (!name.empty())
                traces.push_back({VcdTrace::Kind::Pin, pin, VcdName(name)});
        }
    }
    // Picked registers follow the pins, in the order they were picked.
    traces.insert(traces.end(), registers_.begin(), registers_.end());
    return traces;
}

std::vector<std::string> TimelineModel::RegisterChoices() const {
    std::vector<std::string> choices;
    // Program names come first, byte names before word names, then all 64 plain names. A named
    // register therefore appears twice: once by its name and once as its B or W number.
    for (const auto* names : {&names_.Bytes, &names_.Words})
        for (const std::string& name : *names)
            if (!name.empty())
                choices.push_back(name);
    for (const char letter : {'B', 'W'})
        for (int number = 0; number < 32; ++number)
            choices.push_back(letter + std::to_string(number));
    return choices;
}

bool TimelineModel::PickRegister(const std::string& choice) {
    // Names are searched index by index, the byte name before the word name at the same index.
    // Empty names never match, so an empty choice falls through to the parse below.
    for (std::size_t k = 0; k < names_.Bytes.size(); ++k) {
        if (!names_.Bytes[k].empty() && names_.Bytes[k] == choice) {
            registers_.push_back(
                {VcdTrace::Kind::ByteRegister, static_cast<int>(k), VcdName(choice)});
            return true;
        }
        if (!names_.Words[k].empty() && names_.Words[k] == choice) {
            registers_.push_back(
                {VcdTrace::Kind::WordRegister, static_cast<int>(k), VcdName(choice)});
            return true;
        }
    }
    // Accepts B or W followed by one or two digits, so stoi cannot overflow. "B07" gives 7, and
    // "W45" is refused by the range check. The choice text itself becomes the trace name.
    if (choice.size() >= 2 && (choice[0] == 'B' || choice[0] == 'W') &&
        choice.find_first_not_of("0123456789", 1) == std::string::npos && choice.size() <= 3) {
        const int number = std::stoi(choice.substr(1));
        if (number < 32) {
            registers_.push_back(
                {choice[0] == 'B' ? VcdTrace::Kind::ByteRegister : VcdTrace::Kind::WordRegister,
                 number, choice});
            return true;
        }
    }
    return false;
}

int TimelineModel::SampleAt(std::int64_t time) const {
    // Needs samples_ in time order. upper_bound finds the first sample later than time, and the
    // one before it is the answer. With times 0, 100 and 200, time 150 gives 2 - 1 = 1, and time
    // -5 gives -1.
    const auto after = std::upper_bound(
        samples_.begin(), samples_.end(), time,
        [](std::int64_t t, const DumpSample& sample) { return t < sample.TimeMicroseconds; });
    return static_cast<int>(after - samples_.begin()) - 1;
}

std::string TimelineModel::ValueText(const VcdTrace& trace, std::int64_t time) const {
    const int at = SampleAt(time);
    if (at < 0)
        return {};
    const DumpSample& sample = samples_[static_cast<std::size_t>(at)];
    const auto n = static_cast<std::size_t>(trace.Number);
    if (trace.What == VcdTrace::Kind::Pin)
        return (sample.Levels >> trace.Number & 1U) != 0 ? "1" : "0";
    const bool word = trace.What == VcdTrace::Kind::WordRegister;
    const unsigned value =
        word ? static_cast<unsigned>(sample.Registers[2 * n] << 8 | sample.Registers[2 * n + 1])
             : sample.Registers[n];
    char text[24];
    switch (base_) {
    case TraceBase::Decimal:
        std::snprintf(text, sizeof text, "%u", value);
        return text;
    case TraceBase::Binary: {
        std::string bits;
        for (int bit = word ? 15 : 7; bit >= 0; --bit)
            bits += (value >> bit & 1U) != 0 ? '1' : '0';
        return bits;
    }
    case TraceBase::Hexadecimal:
        // Hexadecimal leaves the switch and is formatted below, padded to 2 digits for a byte or 4
        // for a word.
        break;
    }
    std::snprintf(text, sizeof text, word ? "%04X" : "%02X", value);
    return text;
}

std::string TimelineModel::TimeText(std::int64_t microseconds) {
    char text[32];
    // Example: 12345678 microseconds print as "12.346 s".
    std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(microseconds) / 1e6);
    return text;
}

std::string TimelineModel::Vcd(const std::string& date, const std::string& version) const {
    // Exports every sample held, with the traces as currently shown, including the all-pins choice
    // and the picked registers.
    return VcdText(samples_, Traces(), {date, version});
}

} // namespace voklink
