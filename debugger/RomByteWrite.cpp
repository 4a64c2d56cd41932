// RomByteWrite: the write of one ROM byte with its echo and read-back checked.
#include "debugger/RomByteWrite.h"

#include "link/HexText.h"
#include "link/TargetLink.h"

namespace voklink {

RomByteWritten WriteRomByte(TargetLink& link, std::int32_t address, std::uint8_t value) {
    // For address 0x0312 the command carries low 0x12 and high 0x03.
    const auto low = static_cast<std::uint8_t>(address % 256);
    const auto high = static_cast<std::uint8_t>(address / 256);
    /* @2 address low; @3 address high; @4 value */
    link.SendCommand(CmdWriteRom, low, high, value);
    link.ReadReply();
    // Byte 1 of the reply must echo the value before the read-back is sent; a mismatch, or no
    // reply, ends here as NoEcho.
    if (link.ReplyBuffer()[1] != value)
        return RomByteWritten::NoEcho;
    link.SendCommand(CmdReadRom, low, high);
    if (!link.PollReply())
        return RomByteWritten::NoReadBack;
    if (link.ReplyBuffer()[1] != value)
        return RomByteWritten::ReadBackDiffers;
    return RomByteWritten::Confirmed;
}

std::string RomByteWriteMessage(RomByteWritten result, std::int32_t address, std::uint8_t value,
                                std::uint8_t reply) {
    const char* prefix =
        result == RomByteWritten::ReadBackDiffers ? "ROM write error " : "USBcommunikations error ";
    return prefix + HexText(static_cast<std::int16_t>(address), 4) + ":" + HexText(value, 2) +
           " <> " + HexText(reply, 2);
}

} // namespace voklink
