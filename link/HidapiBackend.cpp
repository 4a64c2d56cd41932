// HidapiBackend: enumeration, opening, report writes and timed report reads on hidapi.
#include "link/HidapiBackend.h"

#include <hidapi.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include <unistd.h>

namespace voklink {
namespace {

// hidapi's error texts are wide strings; they are plain ASCII in practice, other characters
// become '?'.
std::string NarrowText(const wchar_t* text, const char* fallback) {
    if (text == nullptr || *text == L'\0')
        return fallback;
    std::string narrow;
    for (; *text != L'\0'; ++text)
        narrow += (*text >= 0x20 && *text < 0x7F) ? static_cast<char>(*text) : '?';
    return narrow;
}

// One hid_device serves for writing and reading; destroying it closes the hidraw node,
// which also drops the input reports the kernel still holds for it.
class HidapiDevice final : public HidDevice {
  public:
    explicit HidapiDevice(hid_device* device) : device_(device) {}
    ~HidapiDevice() override { hid_close(device_); }
    HidapiDevice(const HidapiDevice&) = delete;
    HidapiDevice& operator=(const HidapiDevice&) = delete;

    // hidapi 0.13 does not tell the report lengths without parsing the report descriptor;
    // the defaults (9 bytes each way) are the board's.

    bool Write(std::span<const std::uint8_t> report) override {
        // report[0] is the report ID; with ID 0 the kernel sends only the bytes after it.
        if (hid_write(device_, report.data(), report.size()) >= 0)
            return true;
        errorText_ = NarrowText(hid_error(device_), "hid_write failed");
        return false;
    }

    HidReadResult Read(std::span<std::uint8_t> buffer, int timeoutMs) override {
        // For a device without numbered reports hidapi returns the data bytes without a
        // report-ID byte. Read generously, so a longer report is not split, then place the
        // data after a report-ID byte of 0.
        std::array<std::uint8_t, 64> data{};
        const int count = hid_read_timeout(device_, data.data(), data.size(), timeoutMs);
        if (count < 0) {
            errorText_ = NarrowText(hid_error(device_), "hid_read_timeout failed");
            return {HidReadStatus::Error, 0};
        }
        if (count == 0)
            return {HidReadStatus::TimedOut, 0};
        if (buffer.empty())
            return {HidReadStatus::Data, 0};
        buffer[0] = 0;
        const std::size_t copied = std::min(static_cast<std::size_t>(count), buffer.size() - 1);
        std::copy_n(data.begin(), copied, buffer.begin() + 1);
        return {HidReadStatus::Data, copied + 1};
    }

    std::string ErrorText() const override { return errorText_; }

  private:
    hid_device* device_;
    std::string errorText_;
};

} // namespace

HidapiBackend::HidapiBackend() {
    if (hid_init() != 0)
        startError_ = "hid_init failed: " + NarrowText(hid_error(nullptr), "no reason given");
}

std::vector<HidInterfaceInfo> HidapiBackend::EnumerateInterfaces() {
    std::vector<HidInterfaceInfo> interfaces;
    hid_device_info* const list = hid_enumerate(0, 0);
    for (const hid_device_info* entry = list; entry != nullptr; entry = entry->next) {
        interfaces.push_back(
            {entry->path != nullptr ? entry->path : "", entry->vendor_id, entry->product_id});
    }
    hid_free_enumeration(list);
    return interfaces;
}

std::unique_ptr<HidDevice> HidapiBackend::Open(const std::string& path) {
    hid_device* const device = hid_open_path(path.c_str());
    if (device == nullptr)
        return nullptr;
    return std::make_unique<HidapiDevice>(device);
}

HidAccess HidapiBackend::CheckAccess(const std::string& path) {
    if (::access(path.c_str(), R_OK | W_OK) == 0)
        return HidAccess::Allowed;
    if (errno == EACCES || errno == EPERM)
        return HidAccess::Denied;
    return HidAccess::Unknown;
}

} // namespace voklink
