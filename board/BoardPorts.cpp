// BoardPorts: pin levels, change marks and their port bytes.
#include "board/BoardPorts.h"

namespace voklink {

void BoardPorts::SetLevel(int pin, bool level) {
    if (Level(pin) != level)
        marks_ |= Bit(pin);
    levels_ = level ? levels_ | Bit(pin) : levels_ & ~Bit(pin);
}

PortBytes BoardPorts::Pack(std::uint32_t pins) {
    PortBytes bytes{};
    for (int port = 1; port <= 4; ++port)
        bytes[port] = static_cast<std::uint8_t>(pins >> (8 * (port - 1)));
    constexpr int kMirroredPin = 13;
    if (pins >> kMirroredPin & 1u)
        bytes[0] = 0x04;
    return bytes;
}

} // namespace voklink
