// CommandRecorder: a HID backend that passes everything to another one and records each
// command written.
#pragma once

#include "link/HidBackend.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace voklink::testing {

using Command = std::array<std::uint8_t, 8>; // command bytes 1..8

// Passes everything to another backend and records each command written (without the
// report-ID byte).
class CommandRecorder final : public HidBackend {
  public:
    // The inner backend is held by reference and must outlive the recorder. Devices opened through
    // the recorder also refer back to it, so the recorder must outlive them.
    explicit CommandRecorder(HidBackend& inner) : inner_(inner) {}
    // Writes from every device opened through this recorder are appended here in the order they
    // happen.
    std::vector<Command> commands;

    std::vector<HidInterfaceInfo> EnumerateInterfaces() override {
        return inner_.EnumerateInterfaces();
    }
    std::unique_ptr<HidDevice> Open(const std::string& path) override {
        auto device = inner_.Open(path);
        // A failed open passes through as null, with nothing wrapped.
        if (!device)
            return nullptr;
        return std::make_unique<Device>(*this, std::move(device));
    }
    HidAccess CheckAccess(const std::string& path) override { return inner_.CheckAccess(path); }

    // Matches on the command's first byte, which is byte 1 of the written report, and keeps the
    // recording order.
    std::vector<Command> WithCode(std::uint8_t code) const {
        std::vector<Command> found;
        for (const auto& command : commands)
            if (command[0] == code)
                found.push_back(command);
        return found;
    }
    std::vector<std::uint8_t> Codes() const {
        std::vector<std::uint8_t> codes;
        for (const auto& command : commands)
            codes.push_back(command[0]);
        return codes;
    }

  private:
    class Device final : public HidDevice {
      public:
        Device(CommandRecorder& owner, std::unique_ptr<HidDevice> inner)
            : owner_(owner), inner_(std::move(inner)) {}
        std::size_t InputReportLength() const override { return inner_->InputReportLength(); }
        std::size_t OutputReportLength() const override { return inner_->OutputReportLength(); }
        // Byte 0, the report ID, is skipped, and bytes 1 to 8 fill the command. A shorter report
        // leaves the rest zero, and bytes past 8 are not recorded; for example, {0, 0x10, 2, 3}
        // records {0x10, 2, 3, 0, 0, 0, 0, 0}.
        bool Write(std::span<const std::uint8_t> report) override {
            Command command{};
            for (std::size_t i = 1; i < report.size() && i <= command.size(); ++i)
                command[i - 1] = report[i];
            // The command is recorded before the inner write, so it appears even when that write
            // returns false.
            owner_.commands.push_back(command);
            return inner_->Write(report);
        }
        HidReadResult Read(std::span<std::uint8_t> buffer, int timeoutMs) override {
            return inner_->Read(buffer, timeoutMs);
        }

      private:
        CommandRecorder& owner_;
        std::unique_ptr<HidDevice> inner_;
    };

    HidBackend& inner_;
};

} // namespace voklink::testing
