// DisplayCheck: whether the application has a screen to open its windows on, asked before
// the windowing system is, which would abort the program without one.
#pragma once

#include <functional>
#include <string>

namespace voklink {

// Reads one environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// "" when a display may be there: DISPLAY or WAYLAND_DISPLAY is set, or QT_QPA_PLATFORM
// chooses a platform. Otherwise what to print: that no display was found and what to do.
std::string MissingDisplayMessage(const EnvironmentLookup& environment);

} // namespace voklink
