// HidapiBackend: HID access to real boards through hidapi (the Linux hidraw driver).
#pragma once

#include "link/HidBackend.h"

#include <string>

namespace voklink {

// Opening a board needs read and write access to its /dev/hidrawN node (see the udev rule
// app/70-voklink.rules). Interfaces that cannot be opened are simply not opened.
class HidapiBackend final : public HidBackend {
  public:
    HidapiBackend();

    std::vector<HidInterfaceInfo> EnumerateInterfaces() override;
    std::unique_ptr<HidDevice> Open(const std::string& path) override;
    // Asks the file system about the /dev/hidrawN node, as opening it would.
    HidAccess CheckAccess(const std::string& path) override;
    std::string StartError() const override { return startError_; }

  private:
    std::string startError_;
};

} // namespace voklink
