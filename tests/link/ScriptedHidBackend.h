// ScriptedHidBackend: a HID backend for link tests — lists scripted interfaces, records every
// open and every report written, and answers reads from a script of reports, time-outs and
// errors.
#pragma once

#include "link/HidBackend.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace voklink::testing {

// One scripted node. info is what enumeration lists, opens and access decide Open and CheckAccess
// for its path, and the two lengths become those of the device Open returns.
struct ScriptedInterface {
    HidInterfaceInfo info;
    bool opens = true; // false: Open fails, as for a node without access rights
    // What CheckAccess says; unset: Allowed when it opens, Denied when it does not.
    std::optional<HidAccess> access = std::nullopt;
    // Both lengths default to nine bytes, the size of a command or reply report with its report-ID
    // byte. Tests change them to check longer or too short reports.
    std::size_t inputReportLength = 9;
    std::size_t outputReportLength = 9;
};

// One scripted read outcome. Only Data carries bytes; the three factories build each kind.
struct ScriptedAnswer {
    HidReadStatus status = HidReadStatus::TimedOut;
    std::vector<std::uint8_t> report; // starts with the report-ID byte

    static ScriptedAnswer Report(std::vector<std::uint8_t> bytes) {
        return {HidReadStatus::Data, std::move(bytes)};
    }
    static ScriptedAnswer TimeOut() { return {HidReadStatus::TimedOut, {}}; }
    static ScriptedAnswer Error() { return {HidReadStatus::Error, {}}; }
};

// Every Write is recorded here, including writes to a node that has been unplugged.
struct WrittenReport {
    std::string path;
    std::vector<std::uint8_t> bytes;
    bool delivered = false; // false when the interface was gone
};

// Records each read's buffer size and time-out, so tests can check that a whole input report is
// read and how long each reader waits.
struct ReadCall {
    std::string path;
    std::size_t bufferSize = 0;
    int timeoutMs = 0;
};

class ScriptedHidBackend final : public HidBackend {
  public:
    // Tests add, erase and change entries directly. Open and CheckAccess scan in this order and
    // use the first entry whose path matches.
    std::vector<ScriptedInterface> interfaces; // present now, in enumeration order
    // Shared by every open device and consumed from the front by each Read that finds its node
    // present. Answers queued before a command stay queued until some read takes them.
    std::deque<ScriptedAnswer> answers;        // an empty script times out
    std::vector<WrittenReport> written;
    std::vector<ReadCall> reads;
    std::vector<std::string> openAttempts; // every Open, successful or not
    int enumerations = 0;
    // Raised by each Device constructor and lowered by its destructor, so it counts the handles
    // still alive. Tests read it to see whether the link closed or kept a board.
    int openDevices = 0;
    std::string errorText;  // what a device tells about a failed write or read
    std::string startError; // what the backend tells about its start

    static constexpr std::uint16_t BoardVendor = 0x0461;
    static constexpr std::uint16_t BoardProduct = 0x0065;

    // Returns a reference into interfaces so the caller can set opens, access or the lengths at
    // once. A later Add may reallocate the vector, so the reference must not be kept.
    ScriptedInterface& Add(std::string path, std::uint16_t vendorId, std::uint16_t productId) {
        interfaces.push_back({{std::move(path), vendorId, productId}});
        return interfaces.back();
    }
    ScriptedInterface& AddBoard(std::string path) {
        return Add(std::move(path), BoardVendor, BoardProduct);
    }

    // Removes every entry with this path. Devices already opened on it stay alive, but from then
    // on their Write reports not delivered and their Read reports an error.
    void Unplug(const std::string& path) {
        std::erase_if(interfaces, [&](const ScriptedInterface& i) { return i.info.path == path; });
    }

    bool IsPresent(const std::string& path) const {
        return std::any_of(interfaces.begin(), interfaces.end(),
                           [&](const ScriptedInterface& i) { return i.info.path == path; });
    }

    std::vector<HidInterfaceInfo> EnumerateInterfaces() override {
        ++enumerations;
        std::vector<HidInterfaceInfo> list;
        for (const auto& i : interfaces)
            list.push_back(i.info);
        return list;
    }

    // The attempt is recorded before the lookup, so refused opens and unknown paths count too.
    // Null comes back when no entry has the path or its entry has opens false.
    std::unique_ptr<HidDevice> Open(const std::string& path) override {
        openAttempts.push_back(path);
        for (const auto& i : interfaces)
            if (i.info.path == path && i.opens)
                return std::make_unique<Device>(*this, i);
        return nullptr;
    }

    // An unset access falls back on opens: true gives Allowed, false gives Denied. A path not
    // present gives Unknown.
    HidAccess CheckAccess(const std::string& path) override {
        for (const auto& i : interfaces)
            if (i.info.path == path)
                return i.access.value_or(i.opens ? HidAccess::Allowed : HidAccess::Denied);
        return HidAccess::Unknown;
    }

    std::string StartError() const override { return startError; }

  private:
    class Device final : public HidDevice {
      public:
        // Path and lengths are copied rather than referring to the interface entry, so the device
        // outlives Unplug erasing that entry or Add reallocating the vector.
        Device(ScriptedHidBackend& backend, const ScriptedInterface& interface)
            : backend_(backend), path_(interface.info.path),
              inputLength_(interface.inputReportLength),
              outputLength_(interface.outputReportLength) {
            ++backend_.openDevices;
        }
        ~Device() override { --backend_.openDevices; }

        std::size_t InputReportLength() const override { return inputLength_; }
        std::size_t OutputReportLength() const override { return outputLength_; }

        // The bytes are recorded whether or not the node is still present, and the same flag is
        // stored as delivered and returned.
        bool Write(std::span<const std::uint8_t> report) override {
            const bool present = backend_.IsPresent(path_);
            backend_.written.push_back({path_, {report.begin(), report.end()}, present});
            return present;
        }

        // The call is recorded first. An absent node gives Error without using the script, and an
        // empty script gives TimedOut. Otherwise the front answer is consumed, and Data copies at
        // most the buffer's size. A 3-byte report in a 9-byte buffer returns length 3 and leaves
        // bytes 3 to 8 as they were.
        HidReadResult Read(std::span<std::uint8_t> buffer, int timeoutMs) override {
            backend_.reads.push_back({path_, buffer.size(), timeoutMs});
            if (!backend_.IsPresent(path_))
                return {HidReadStatus::Error, 0};
            if (backend_.answers.empty())
                return {HidReadStatus::TimedOut, 0};
            const ScriptedAnswer answer = backend_.answers.front();
            backend_.answers.pop_front();
            if (answer.status != HidReadStatus::Data)
                return {answer.status, 0};
            const std::size_t length = std::min(answer.report.size(), buffer.size());
            std::copy_n(answer.report.begin(), length, buffer.begin());
            return {HidReadStatus::Data, length};
        }

        std::string ErrorText() const override { return backend_.errorText; }

      private:
        ScriptedHidBackend& backend_;
        std::string path_;
        std::size_t inputLength_;
        std::size_t outputLength_;
    };
};

} // namespace voklink::testing
