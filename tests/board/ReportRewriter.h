// ReportRewriter: an HID backend between the link and another backend that lets a test change
// or drop the reports the board sends.
#pragma once

#include "link/HidBackend.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace voklink::testing {

// Passes reports between the link and the simulated board; a test may change or drop the
// reports the board sends. lastCommand is the command report (without its report ID) sent
// before the read.
class ReportRewriter final : public HidBackend {
  public:
    explicit ReportRewriter(HidBackend& inner) : inner_(inner) {}
    // Changes the report in place; false drops it (the read takes the next one).
    std::function<bool(const std::array<std::uint8_t, 8>& lastCommand,
                       std::span<std::uint8_t> report)>
        rewrite;

    std::vector<HidInterfaceInfo> EnumerateInterfaces() override {
        return inner_.EnumerateInterfaces();
    }
    std::unique_ptr<HidDevice> Open(const std::string& path) override {
        auto device = inner_.Open(path);
        return device ? std::make_unique<Device>(*this, std::move(device)) : nullptr;
    }

  private:
    class Device final : public HidDevice {
      public:
        Device(ReportRewriter& owner, std::unique_ptr<HidDevice> inner)
            : owner_(owner), inner_(std::move(inner)) {}
        bool Write(std::span<const std::uint8_t> report) override {
            owner_.lastCommand_.fill(0);
            for (std::size_t i = 1; i < report.size() && i <= owner_.lastCommand_.size(); ++i)
                owner_.lastCommand_[i - 1] = report[i];
            return inner_->Write(report);
        }
        HidReadResult Read(std::span<std::uint8_t> buffer, int timeoutMs) override {
            for (;;) {
                const HidReadResult result = inner_->Read(buffer, timeoutMs);
                if (result.status != HidReadStatus::Data || !owner_.rewrite ||
                    owner_.rewrite(owner_.lastCommand_, buffer.first(result.length)))
                    return result;
            }
        }

      private:
        ReportRewriter& owner_;
        std::unique_ptr<HidDevice> inner_;
    };

    HidBackend& inner_;
    std::array<std::uint8_t, 8> lastCommand_{};
};

} // namespace voklink::testing
