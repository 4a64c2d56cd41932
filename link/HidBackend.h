// HidBackend: the HID access layer under the link — list interfaces, open one, write one
// output report, read one input report with a time-out. Implemented on hidapi for real
// boards, by the simulated board, and by a scripted backend in the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace voklink {

struct HidInterfaceInfo {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

enum class HidReadStatus { Data, TimedOut, Error };

// Whether this user may open an interface for writing and reading.
enum class HidAccess { Allowed, Denied, Unknown };

struct HidReadResult {
    HidReadStatus status = HidReadStatus::Error;
    std::size_t length = 0; // bytes placed in the buffer when status is Data
};

// One opened HID interface. Destroying it closes it.
class HidDevice {
  public:
    virtual ~HidDevice() = default;

    // Report lengths including the report-ID byte (9 for the board).
    virtual std::size_t InputReportLength() const { return 9; }
    virtual std::size_t OutputReportLength() const { return 9; }

    // Writes one output report; report[0] is the report ID (0: the board numbers none).
    virtual bool Write(std::span<const std::uint8_t> report) = 0;

    // Waits up to timeoutMs for one input report and places it in buffer starting with the
    // report-ID byte (0 for the board), never writing past buffer.size().
    virtual HidReadResult Read(std::span<std::uint8_t> buffer, int timeoutMs) = 0;

    // Why the last failed Write or Read failed, in the HID library's words; empty when it
    // gave no reason.
    virtual std::string ErrorText() const { return {}; }
};

class HidBackend {
  public:
    virtual ~HidBackend() = default;

    // The HID interfaces present now, in the system's enumeration order.
    virtual std::vector<HidInterfaceInfo> EnumerateInterfaces() = 0;

    // Opens the interface at path for writing and reading; nullptr when it cannot be opened.
    virtual std::unique_ptr<HidDevice> Open(const std::string& path) = 0;

    // Whether the interface at path may be opened by this user, found out without opening
    // it; Denied only when the system refuses for lack of permission.
    virtual HidAccess CheckAccess(const std::string& path) {
        (void)path;
        return HidAccess::Unknown;
    }

    // Why the HID library could not be started; empty when it started (then enumeration
    // and opening work as far as the system allows).
    virtual std::string StartError() const { return {}; }
};

} // namespace voklink
