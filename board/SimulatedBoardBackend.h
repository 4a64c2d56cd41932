// SimulatedBoardBackend: the simulated board as an HID backend, listed and opened like the
// real board, by its vendor and product ID.
#pragma once

#include "board/SimulatedBoard.h"
#include "link/HidBackend.h"
#include "link/Protocol.h"

#include <memory>
#include <string>
#include <vector>

namespace voklink {

class SimulatedBoardBackend : public HidBackend {
  public:
    static constexpr const char* kDevicePath = "simulated:voklink-board";

    // The board must outlive the backend and every device it opened.
    explicit SimulatedBoardBackend(SimulatedBoard& board) : board_(board) {}

    // The board while it is plugged in; nothing otherwise.
    std::vector<HidInterfaceInfo> EnumerateInterfaces() override;
    // nullptr for another path or an unplugged board.
    std::unique_ptr<HidDevice> Open(const std::string& path) override;

  private:
    SimulatedBoard& board_;
};

} // namespace voklink
