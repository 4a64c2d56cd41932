// StepHistory: what each recorded step changed, kept by the host so that step back can write
// the board's earlier state again over the ordinary RAM commands.
#pragma once

#include "debugger/SnapshotHistory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace voklink {

// One RAM cell outside the dump's cells that the step's instruction wrote (a `writeram` or a
// `poke` to a computed address), with the byte it held before the step.
struct WrittenCell {
    std::uint8_t address = 0;
    std::uint8_t before = 0;
};

// The state before one step, as far as the host can restore it.
struct StepRecord {
    static constexpr int kHistoryRows = 11;
    // RAM 0x40..0x46: program counter high and low, stack pointer, flags, 0x44..0x46.
    std::array<std::uint8_t, 8> status{};
    // RAM 0xA0..0xEF: the registers and the stack.
    std::array<std::uint8_t, 80> registers{};
    std::array<std::uint8_t, 8> portLevels{};
    std::array<std::uint8_t, 8> portMarks{};
    // The register view's history rows before the step.
    SnapshotHistory<8, kHistoryRows> statusRows;
    SnapshotHistory<80, kHistoryRows> ramRows;
    SnapshotHistory<8, kHistoryRows> levelRows;
    SnapshotHistory<8, kHistoryRows> markRows;
    std::vector<WrittenCell> written;
    // A `writerom` the host could not undo: the ROM cell's address, -1 none.
    std::int32_t romWritten = -1;
    std::uint8_t romBefore = 0;
    bool romBeforeKnown = false;
    int outputLines = 0; // output lines the step sent
};

// The recorded steps, oldest first, at most Capacity: a step beyond drops the oldest.
class StepHistory {
  public:
    static constexpr std::size_t kCapacity = 10000;

    bool Empty() const { return steps_.empty(); }
    std::size_t Size() const { return steps_.size(); }
    void Push(StepRecord record) {
        if (steps_.size() == kCapacity)
            steps_.pop_front();
        steps_.push_back(std::move(record));
    }
    StepRecord& Newest() { return steps_.back(); }
    const StepRecord& Newest() const { return steps_.back(); }
    void DropNewest() { steps_.pop_back(); }
    // The history starts anew; why says what the step-back button shows while it is empty.
    void Clear(std::string why) {
        steps_.clear();
        whyEmpty_ = std::move(why);
    }
    const std::string& WhyEmpty() const { return whyEmpty_; }

  private:
    std::deque<StepRecord> steps_;
    std::string whyEmpty_ = "Step back: no step recorded yet";
};

} // namespace voklink
