// RamCells: one RAM cell written or read by a tool, with the board's reply as its proof.
#include "debugger/Debugger.h"

#include "link/Protocol.h"
#include "link/TargetLink.h"

namespace voklink {

bool Debugger::WriteRamCell(std::uint8_t address, std::uint8_t value) {
    WriteRam(address, value);
    return link_.DeviceFound() && Reply(1) == value;
}

bool Debugger::ReadRamCell(std::uint8_t address, std::uint8_t& value) {
    link_.SendCommand(CmdReadRam, address);
    link_.ReadReply();
    if (!link_.DeviceFound())
        return false;
    value = Reply(1);
    return true;
}

} // namespace voklink
