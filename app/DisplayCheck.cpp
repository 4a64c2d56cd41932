// DisplayCheck: the display variables the windowing system would look at, and the advice
// when none is set.
#include "app/DisplayCheck.h"

namespace voklink {
namespace {

bool IsSet(const EnvironmentLookup& environment, const char* name) {
    const char* value = environment(name);
    return value != nullptr && value[0] != '\0';
}

} // namespace

std::string MissingDisplayMessage(const EnvironmentLookup& environment) {
    if (IsSet(environment, "DISPLAY") || IsSet(environment, "WAYLAND_DISPLAY") ||
        IsSet(environment, "QT_QPA_PLATFORM"))
        return {};
    return "voklink: no display found: neither DISPLAY nor WAYLAND_DISPLAY is set, so there is\n"
           "no screen to open the editor window on. Start voklink from a desktop session, over\n"
           "SSH with X forwarding (ssh -X), or on a virtual screen with xvfb-run (package xvfb):\n"
           "    xvfb-run -a voklink --simulator\n"
           "Without a screen, voklink-asm assembles a program and voklink-sim runs it on the\n"
           "simulated board.\n";
}

} // namespace voklink
