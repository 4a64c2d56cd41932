// NoBoardDiagnosis: why no board answered, in Linux terms, for the words after "check target,
// check connection".
#pragma once

#include "link/HidBackend.h"

#include <string>

namespace voklink {

// Looks at the HID interfaces present now: is a device with the board's vendor and product ID
// there at all, and may this user open it. Returns lines separated by CR LF, without a
// line break at the end.
std::string DiagnoseMissingBoard(HidBackend& backend);

} // namespace voklink
