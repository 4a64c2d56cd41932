// RomByteWrite: one byte into the board's ROM, confirmed by its echo and by reading it back —
// the byte-wise download and the breakpoints write ROM through it.
#pragma once

#include <cstdint>
#include <string>

namespace voklink {

class TargetLink;

enum class RomByteWritten {
    Confirmed,
    NoEcho,     // the write's reply did not carry the value (or did not come)
    NoReadBack, // the read-back got no reply
    ReadBackDiffers,
};

// CmdWriteRom with the address and the value, ReadReply, then CmdReadRom and PollReply. Stops
// at the first exchange that fails; the link's reply buffer then holds that exchange's reply
// (all 0 when none came).
RomByteWritten WriteRomByte(TargetLink& link, std::int32_t address, std::uint8_t value);

// The message for a write that was not confirmed: "USBcommunikations error " or
// "ROM write error ", then the address, ":", the value, " <> " and the reply byte.
std::string RomByteWriteMessage(RomByteWritten result, std::int32_t address, std::uint8_t value,
                                std::uint8_t reply);

} // namespace voklink
