// TargetConnection: the one link the application talks through, to the board on USB or to
// the simulated board, switchable while the application runs.
#pragma once

#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "link/HidBackend.h"
#include "link/LinkWatch.h"
#include "link/TargetLink.h"
#include "platform/Clock.h"

#include <atomic>
#include <functional>
#include <memory>

namespace voklink {

enum class TargetKind { UsbBoard, SimulatedBoard };

class TargetConnection {
  public:
    // usbBackend: the real HID access; nullptr makes a HidapiBackend. boardClock: the time
    // the simulated board keeps; nullptr makes a SystemClock, so it runs in real time.
    explicit TargetConnection(TargetKind kind, std::unique_ptr<HidBackend> usbBackend = nullptr,
                              std::unique_ptr<Clock> boardClock = nullptr);
    ~TargetConnection();
    TargetConnection(const TargetConnection&) = delete;
    TargetConnection& operator=(const TargetConnection&) = delete;

    TargetLink& Link() { return link_; }
    // Watches the link from below: the board's status, and the way closed at the end.
    LinkWatch& Watch() { return watch_; }
    // The interfaces of whichever target is chosen, as the link sees them.
    HidBackend& Backend() { return chosenBackend_; }
    TargetKind Kind() const { return kind_; }

    // Talks to the other target from the next command on. The link lets go of the board it
    // had open, so the next command searches among the new target's interfaces.
    void UseTarget(TargetKind kind);
    // Where the link is used, when that is a thread of its own: UseTarget's switch is handed
    // to it, so that it comes between two sequences. Unset: the switch happens at once.
    std::function<void(std::function<void()>)> OnLinkThread;

    SimulatedBoard& Simulator() { return board_; }

  private:
    // Lists and opens the interfaces of whichever target is chosen.
    class ChosenBackend final : public HidBackend {
      public:
        explicit ChosenBackend(TargetConnection& owner) : owner_(owner) {}
        std::vector<HidInterfaceInfo> EnumerateInterfaces() override;
        std::unique_ptr<HidDevice> Open(const std::string& path) override;
        HidAccess CheckAccess(const std::string& path) override;

      private:
        HidBackend& Current();
        TargetConnection& owner_;
    };

    std::atomic<TargetKind> kind_;
    std::unique_ptr<HidBackend> usbBackend_;
    std::unique_ptr<Clock> boardClock_;
    SimulatedBoard board_;
    SimulatedBoardBackend boardBackend_{board_};
    ChosenBackend chosenBackend_{*this};
    LinkWatch watch_{chosenBackend_};
    TargetLink link_{watch_};
};

} // namespace voklink
