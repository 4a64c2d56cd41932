// NoBoardDiagnosis: tells apart a board that is not there, one this user may not open, and
// one that is there and open to the user but silent.
#include "link/NoBoardDiagnosis.h"

#include "link/TargetLink.h"

#include <vector>

namespace voklink {
namespace {

// Joins the paths with ", ", so {"a", "b"} gives "a, b" and an empty list gives "".
std::string PathList(const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& path : paths)
        list += (list.empty() ? "" : ", ") + path;
    return list;
}

} // namespace

std::string DiagnoseMissingBoard(HidBackend& backend) {
    std::vector<std::string> denied;
    std::vector<std::string> openable;
    for (const HidInterfaceInfo& info : backend.EnumerateInterfaces()) {
        if (info.vendorId != TargetLink::TargetVendorId ||
            info.productId != TargetLink::TargetProductId)
            continue;
        // Only an explicit Denied sorts a path as denied. Unknown counts as openable, as with a
        // backend that cannot check access.
        if (backend.CheckAccess(info.path) == HidAccess::Denied)
            denied.push_back(info.path);
        else
            openable.push_back(info.path);
    }
    // Openable paths win over denied ones. With one interface denied and one Unknown, the message
    // is "did not answer".
    if (!openable.empty())
        return "The board is connected (" + PathList(openable) +
               ") but did not answer.\r\n"
               "Unplug it and plug it in again, and close any other program that uses it, "
               "such as a second Voklink.";
    if (!denied.empty())
        return "The board is connected (" + PathList(denied) +
               "), but you have no permission to open it.\r\n"
               "Install the udev rule app/70-voklink.rules as \"Connecting the board (Linux)\" "
               "in docs/installing.md describes, then unplug the board and plug it in again.";
    // Reached when no interface carries both IDs, including when enumeration returns nothing at
    // all.
    return "No USB device with vendor ID 0461 and product ID 0065 is connected.\r\n"
           "Plug the board in and check its cable and power; lsusb -d 0461:0065 lists it once "
           "Linux sees it.\r\n"
           "No board at hand? The simulated board runs every program without one: switch it "
           "on with Options > Simulated board in the editor's menu.";
}

} // namespace voklink
