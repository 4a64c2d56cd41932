// HoldingBackend: a HID backend that passes everything on, and holds the thread that writes
// the command numbered holdAt (from 1) at a gate until the test opens it.
#pragma once

#include "link/HidBackend.h"
#include "support/Gate.h"

#include <memory>
#include <string>
#include <vector>

namespace voklink::testing {

class HoldingBackend final : public HidBackend {
  public:
    HoldingBackend(HidBackend& inner, int holdAt, Gate& gate)
        : inner_(inner), holdAt_(holdAt), gate_(gate) {}
    // Holds at the command numbered holdAt counted from now; 0 holds nowhere. Call it while
    // no command is written.
    void HoldAt(int holdAt) {
        holdAt_ = holdAt;
        written_ = 0;
    }
    std::vector<HidInterfaceInfo> EnumerateInterfaces() override {
        return inner_.EnumerateInterfaces();
    }
    std::unique_ptr<HidDevice> Open(const std::string& path) override {
        auto device = inner_.Open(path);
        if (!device)
            return nullptr;
        return std::make_unique<Device>(*this, std::move(device));
    }

  private:
    class Device final : public HidDevice {
      public:
        Device(HoldingBackend& owner, std::unique_ptr<HidDevice> inner)
            : owner_(owner), inner_(std::move(inner)) {}
        bool Write(std::span<const std::uint8_t> report) override {
            if (++owner_.written_ == owner_.holdAt_)
                owner_.gate_.Pass();
            return inner_->Write(report);
        }
        HidReadResult Read(std::span<std::uint8_t> buffer, int timeoutMs) override {
            return inner_->Read(buffer, timeoutMs);
        }

      private:
        HoldingBackend& owner_;
        std::unique_ptr<HidDevice> inner_;
    };

    HidBackend& inner_;
    int holdAt_;
    Gate& gate_;
    int written_ = 0;
};

} // namespace voklink::testing
