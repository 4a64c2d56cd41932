// TestTarget: the board a test runs on — the simulated board, or a real one over USB — and
// what only the simulated board can tell (the instructions it executed, the addresses it ran).
#pragma once

#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "platform/Clock.h"

#include <cstdint>
#include <optional>

namespace voklink {

class HidBackend;

class TestTarget {
  public:
    virtual ~TestTarget() = default;
    virtual HidBackend& Backend() = 0;
    virtual Clock& TargetClock() = 0;
    // Instructions executed since the board was created; nothing when the board cannot tell.
    virtual std::optional<std::uint64_t> InstructionsExecuted() const = 0;
    // A running board executes nothing once InstructionsExecuted reaches total, until it is
    // stopped. A board that cannot count ignores it.
    virtual void LimitInstructions(std::uint64_t total) = 0;
};

// A fresh simulated board in virtual time, as fast as it can run.
class SimulatedTestTarget final : public TestTarget {
  public:
    SimulatedTestTarget() { board_.SetClock(nullptr); }
    HidBackend& Backend() override { return backend_; }
    Clock& TargetClock() override { return clock_; }
    std::optional<std::uint64_t> InstructionsExecuted() const override {
        return board_.InstructionsExecuted();
    }
    void LimitInstructions(std::uint64_t total) override { board_.LimitInstructions(total); }
    SimulatedBoard& Board() { return board_; }

  private:
    SimulatedBoard board_;
    SimulatedBoardBackend backend_{board_};
    VirtualClock clock_;
};

} // namespace voklink
