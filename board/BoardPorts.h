// BoardPorts: the levels of the board's 32 pins and the marks of pins that changed since the
// last dump, packed into the port bytes the host shows.
#pragma once

#include <array>
#include <cstdint>

namespace voklink {

inline constexpr int kBoardPins = 32;
inline constexpr int kPortBytes = 7; // ports 0..6 as the dump carries them

using PortBytes = std::array<std::uint8_t, kPortBytes>;

// Pin n sits on port 1 + n / 8, bit n mod 8. Port 0 bit 2 mirrors pin 13, where the host's
// byte view takes that pin from; ports 5 and 6 stay 0.
class BoardPorts {
  public:
    bool Level(int pin) const { return (levels_ >> (pin & 31) & 1u) != 0; }
    bool Marked(int pin) const { return (marks_ >> (pin & 31) & 1u) != 0; }

    // Drives the pin; marks it when its level changes.
    void SetLevel(int pin, bool level);
    void Toggle(int pin) { SetLevel(pin, !Level(pin)); }
    // A pulse that leaves the level as it was: the pin is marked all the same.
    void Pulse(int pin) { marks_ |= Bit(pin); }

    PortBytes LevelBytes() const { return Pack(levels_); }
    PortBytes MarkBytes() const { return Pack(marks_); }
    void ClearMarks() { marks_ = 0; }
    void Reset() { levels_ = marks_ = 0; }

  private:
    static std::uint32_t Bit(int pin) { return 1u << (pin & 31); }
    static PortBytes Pack(std::uint32_t pins);

    std::uint32_t levels_ = 0;
    std::uint32_t marks_ = 0;
};

} // namespace voklink
