// TargetLink: the USB link to the board — finds and opens it among the HID interfaces, sends
// command reports, reads replies with time-outs, and forgets the board after a failed read.
#pragma once

#include "link/HidBackend.h"
#include "link/Protocol.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace voklink {

// Report lengths of the opened board, report-ID byte included.
struct HidCapabilities {
    std::size_t InputReportByteLength = 0;
    std::size_t OutputReportByteLength = 0;
};

// One link for the whole application; every call blocks the calling thread.
//
// States: closed (DeviceFound false, nothing open) and open (DeviceFound true, one device
// that serves for writing and reading). The first SendCommand while closed searches for the
// board; a read that times out or fails closes the link, and the next SendCommand searches
// again. While closed nothing is sent and every read reports nothing.
class TargetLink {
  public:
    static constexpr std::uint16_t TargetVendorId = kTargetVendorId;
    static constexpr std::uint16_t TargetProductId = kTargetProductId;
    static constexpr std::size_t CommandReportLength = kCommandReportLength;
    static constexpr int ReadReplyTimeoutMs = 1000;
    static constexpr int PollReplyTimeoutMs = 100;

    explicit TargetLink(HidBackend& backend);
    ~TargetLink();
    TargetLink(const TargetLink&) = delete;
    TargetLink& operator=(const TargetLink&) = delete;

    // Closes whatever is open, then opens the first board in the system's enumeration order
    // that can be opened. True when one was opened; DeviceFound tells the same afterwards.
    bool FindTarget();

    // Takes the report lengths of the opened board into Capabilities.
    void GetDeviceCapabilities();

    // Sends one command report: b1 is the command code, b2..b8 its arguments. Searches for
    // the board first when the link is closed; sends nothing when none is found. A write that
    // does not reach the board shows to the caller as the following read failing; its reason
    // goes to LastError and the error log.
    void SendCommand(std::uint8_t b1, std::uint8_t b2 = 0, std::uint8_t b3 = 0, std::uint8_t b4 = 0,
                     std::uint8_t b5 = 0, std::uint8_t b6 = 0, std::uint8_t b7 = 0,
                     std::uint8_t b8 = 0);

    // Waits up to 1000 ms for the next input report; afterwards ReplyBuffer holds it, or all
    // zero when none came.
    void ReadReply();

    // As ReadReply with a wait of up to 100 ms; true when a report arrived.
    bool PollReply();

    // Why the last write or read failed (not a read that merely timed out), or why the HID
    // library could not be started: "write failed: ...", "read failed: ...". Empty until
    // something failed.
    const std::string& LastError() const { return lastError_; }
    // Receives each failure's text as it happens. By default the texts go to standard error,
    // since callers show no more than a failed result.
    using ErrorLog = std::function<void(const std::string&)>;
    void SetErrorLog(ErrorLog log) { errorLog_ = std::move(log); }

    bool DeviceFound() const { return deviceFound_; }

    // Index 0: the report ID (0 for the board); reply byte k at index k, 1 <= k <= 8.
    // Overwritten by every read; copy what you need before the next one.
    const std::array<std::uint8_t, 9>& ReplyBuffer() const { return replyBuffer_; }

    // Path of the board interface tried last; after a successful search, the opened board's.
    const std::string& DevicePathName() const { return devicePathName_; }

    const HidCapabilities& Capabilities() const { return capabilities_; }

  private:
    bool ReadInputReport(int timeoutMs);
    void CloseTarget();
    void ReportError(std::string text);

    HidBackend& backend_;
    std::unique_ptr<HidDevice> device_; // the board, opened once for writing and reading
    bool deviceFound_ = false;
    std::array<std::uint8_t, 9> replyBuffer_{};
    std::string devicePathName_;
    HidCapabilities capabilities_;
    std::vector<std::uint8_t> outputReport_; // reused by every command
    std::vector<std::uint8_t> inputReport_;  // reused by every read
    std::string lastError_;
    ErrorLog errorLog_;
    bool startErrorReported_ = false;
};

} // namespace voklink
