// SimulatedBoardBackend: the HID device over the simulated board. A report that is there
// comes at once; no report is a time-out at once, unless the board waits out time-outs.
#include "board/SimulatedBoardBackend.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace voklink {
namespace {

class SimulatedBoardDevice : public HidDevice {
  public:
    explicit SimulatedBoardDevice(SimulatedBoard& board) : board_(board) { board_.DeviceOpened(); }
    ~SimulatedBoardDevice() override { board_.DeviceClosed(); }

    // An unplugged board takes no report.
    bool Write(std::span<const std::uint8_t> report) override {
        if (!board_.IsPlugged() || report.size() < 2)
            return false;
        board_.ReceiveCommand(report.subspan(1)); // byte 0 is the report ID
        return true;
    }

    /* Input report: @0 report ID 0; @1..8 reply bytes 1..8. */
    HidReadResult Read(std::span<std::uint8_t> buffer, int timeoutMs) override {
        if (!board_.IsPlugged())
            return {HidReadStatus::Error, 0};
        BoardReport report;
        if (board_.NextReport(report, timeoutMs) == SimulatedBoard::ReadOutcome::Nothing)
            return {HidReadStatus::TimedOut, 0};
        std::array<std::uint8_t, 1 + sizeof(BoardReport)> input{}; // report ID 0
        std::memcpy(input.data() + 1, report.data(), report.size());
        const std::size_t length = std::min(buffer.size(), input.size());
        std::copy_n(input.begin(), length, buffer.begin());
        std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(length), buffer.end(),
                  std::uint8_t{0});
        return {HidReadStatus::Data, length};
    }

    // The only failure a simulated board has.
    std::string ErrorText() const override {
        return board_.IsPlugged() ? std::string{} : "the board is unplugged";
    }

  private:
    SimulatedBoard& board_;
};

} // namespace

std::vector<HidInterfaceInfo> SimulatedBoardBackend::EnumerateInterfaces() {
    if (!board_.IsPlugged())
        return {};
    return {HidInterfaceInfo{kDevicePath, kTargetVendorId, kTargetProductId}};
}

std::unique_ptr<HidDevice> SimulatedBoardBackend::Open(const std::string& path) {
    if (path != kDevicePath || !board_.IsPlugged())
        return nullptr;
    return std::make_unique<SimulatedBoardDevice>(board_);
}

} // namespace voklink
