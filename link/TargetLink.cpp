// TargetLink: search for the board, the command report, and the two reply readers.
#include "link/TargetLink.h"

#include <algorithm>
#include <iostream>
#include <utility>

namespace voklink {
namespace {

std::string ReasonOr(const std::string& reason) {
    return reason.empty() ? "no reason given" : reason;
}

} // namespace

TargetLink::TargetLink(HidBackend& backend)
    : backend_(backend),
      errorLog_([](const std::string& text) { std::cerr << "voklink: link: " << text << '\n'; }) {}

TargetLink::~TargetLink() = default;

bool TargetLink::FindTarget() {
    CloseTarget();
    // Without the HID library nothing is found; say why once.
    if (!startErrorReported_) {
        if (std::string reason = backend_.StartError(); !reason.empty()) {
            startErrorReported_ = true;
            ReportError(std::move(reason));
        }
    }
    // Only vendor and product decide; the first board that opens is taken. Other
    // interfaces (keyboards, mice) are never opened.
    for (const HidInterfaceInfo& candidate : backend_.EnumerateInterfaces()) {
        if (candidate.vendorId != TargetVendorId || candidate.productId != TargetProductId)
            continue;
        devicePathName_ = candidate.path;
        device_ = backend_.Open(devicePathName_);
        if (!device_)
            continue;
        GetDeviceCapabilities();
        // An interface whose output reports cannot hold the eight command bytes cannot be
        // driven; treat it as not the board.
        if (capabilities_.OutputReportByteLength < CommandReportLength) {
            device_.reset();
            continue;
        }
        deviceFound_ = true;
        return true;
    }
    return false;
}

void TargetLink::GetDeviceCapabilities() {
    if (!device_)
        return;
    capabilities_.InputReportByteLength = device_->InputReportLength();
    capabilities_.OutputReportByteLength = device_->OutputReportLength();
}

void TargetLink::SendCommand(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4,
                             std::uint8_t b5, std::uint8_t b6, std::uint8_t b7, std::uint8_t b8) {
    if (!deviceFound_)
        FindTarget();
    if (!deviceFound_)
        return;

    /* @0 report ID 0 (the board numbers no reports); @1 command code; @2..8 arguments;
       a board declaring longer output reports gets zeros after byte 8. */
    outputReport_.assign(capabilities_.OutputReportByteLength, 0);
    const std::uint8_t commandBytes[] = {b1, b2, b3, b4, b5, b6, b7, b8};
    std::copy(std::begin(commandBytes), std::end(commandBytes), outputReport_.begin() + 1);

    // Callers learn of a report that did not arrive by the next read failing; the reason is
    // kept and logged here.
    if (!device_->Write(outputReport_))
        ReportError("write failed: " + ReasonOr(device_->ErrorText()));
}

void TargetLink::ReadReply() {
    ReadInputReport(ReadReplyTimeoutMs);
}

bool TargetLink::PollReply() {
    return ReadInputReport(PollReplyTimeoutMs);
}

bool TargetLink::ReadInputReport(int timeoutMs) {
    if (!deviceFound_) {
        replyBuffer_.fill(0);
        return false;
    }

    // Read into a buffer of the declared length, so a longer report arrives whole, and keep
    // its first nine bytes; a shorter report leaves the rest of them zero.
    const std::size_t length = std::max(capabilities_.InputReportByteLength, replyBuffer_.size());
    if (inputReport_.size() != length)
        inputReport_.resize(length);
    const HidReadResult result = device_->Read(inputReport_, timeoutMs);
    if (result.status == HidReadStatus::Data) {
        std::copy_n(inputReport_.begin(), replyBuffer_.size(), replyBuffer_.begin());
        if (result.length < replyBuffer_.size())
            std::fill(replyBuffer_.begin() + static_cast<std::ptrdiff_t>(result.length),
                      replyBuffer_.end(), 0);
        return true;
    }
    replyBuffer_.fill(0);
    if (result.status == HidReadStatus::Error)
        ReportError("read failed: " + ReasonOr(device_->ErrorText()));

    // Timed out or failed (board unplugged): close the board, dropping what the system still
    // buffered for it; the next SendCommand searches again.
    CloseTarget();
    return false;
}

void TargetLink::ReportError(std::string text) {
    lastError_ = std::move(text);
    if (errorLog_)
        errorLog_(lastError_);
}

void TargetLink::CloseTarget() {
    device_.reset();
    deviceFound_ = false;
}

} // namespace voklink
