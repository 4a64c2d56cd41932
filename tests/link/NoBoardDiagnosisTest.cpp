// What the user learns when no board answered: no board there, a board this user may not
// open, or a board that is there and silent.
#include "link/NoBoardDiagnosis.h"

#include "link/ScriptedHidBackend.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace voklink::testing {
namespace {

// Expected text when no listed interface has both vendor ID 0x0461 and product ID 0x0065. A device
// that matches only one of the two, as in "only other devices", still gives this text.
constexpr const char* kNotConnected =
    "No USB device with vendor ID 0461 and product ID 0065 is connected.\r\n"
    "Plug the board in and check its cable and power; lsusb -d 0461:0065 lists it once Linux "
    "sees it.\r\n"
    "No board at hand? The simulated board runs every program without one: switch it on with "
    "Options > Simulated board in the editor's menu.";

// Expected text when every matching interface is refused. paths names each refused node, joined by
// ", " in enumeration order: "/dev/hidraw3, /dev/hidraw5" in the two-board case.
std::string NoPermission(const std::string& paths) {
    return "The board is connected (" + paths +
           "), but you have no permission to open it.\r\n"
           "Install the udev rule app/70-voklink.rules as \"Connecting the board (Linux)\" in "
           "docs/installing.md describes, then unplug the board and plug it in again.";
}

// Expected text once any matching interface may be opened, or its access cannot be told. paths
// then names only those nodes, so with one denied and one allowed board just "/dev/hidraw4"
// appears.
std::string Silent(const std::string& paths) {
    return "The board is connected (" + paths +
           ") but did not answer.\r\n"
           "Unplug it and plug it in again, and close any other program that uses it, such as "
           "a second Voklink.";
}

// One interface to script. opens goes to ScriptedInterface::opens. An empty access lets
// CheckAccess derive Allowed or Denied from opens, while HidAccess::Unknown overrides that.
struct Present {
    std::string path;
    std::uint16_t vendor;
    std::uint16_t product;
    bool opens;
    std::optional<HidAccess> access;
};

TEST(NoBoardDiagnosis, TellsWhetherTheBoardIsThereAndWhetherItMayBeOpened) {
    struct Case {
        const char* what;
        std::vector<Present> interfaces;
        std::string expected;
    };
    // The last case has opens false but access Unknown and still gives Silent. So the verdict
    // follows what CheckAccess says, not whether Open would succeed.
    const Case cases[] = {
        {"nothing at all", {}, kNotConnected},
        {"only other devices",
         {{"/dev/hidraw0", 0x0461, 0x0066, true, {}}, {"/dev/hidraw1", 0x0462, 0x0065, true, {}}},
         kNotConnected},
        {"a board without permission",
         {{"/dev/hidraw0", 0x046D, 0xC52B, true, {}}, {"/dev/hidraw3", 0x0461, 0x0065, false, {}}},
         NoPermission("/dev/hidraw3")},
        {"two boards without permission",
         {{"/dev/hidraw3", 0x0461, 0x0065, false, {}}, {"/dev/hidraw5", 0x0461, 0x0065, false, {}}},
         NoPermission("/dev/hidraw3, /dev/hidraw5")},
        {"a board that may be opened",
         {{"/dev/hidraw2", 0x0461, 0x0065, true, {}}},
         Silent("/dev/hidraw2")},
        {"one board denied, one allowed",
         {{"/dev/hidraw3", 0x0461, 0x0065, false, {}}, {"/dev/hidraw4", 0x0461, 0x0065, true, {}}},
         Silent("/dev/hidraw4")},
        {"a board whose access cannot be told",
         {{"/dev/hidraw6", 0x0461, 0x0065, false, HidAccess::Unknown}},
         Silent("/dev/hidraw6")},
    };
    // Each case gets its own backend, so interfaces and recorded opens never carry over from one
    // case to the next.
    for (const Case& c : cases) {
        ScriptedHidBackend backend;
        for (const Present& p : c.interfaces) {
            ScriptedInterface& added = backend.Add(p.path, p.vendor, p.product);
            added.opens = p.opens;
            added.access = p.access;
        }
        EXPECT_EQ(DiagnoseMissingBoard(backend), c.expected) << c.what;
        // The diagnosis must decide from enumeration and CheckAccess alone. Any Open call, even a
        // refused one, would be recorded in openAttempts.
        EXPECT_TRUE(backend.openAttempts.empty()) << c.what << ": looked without opening";
    }
}

} // namespace
} // namespace voklink::testing
