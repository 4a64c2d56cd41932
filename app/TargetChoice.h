// TargetChoice: which board Voklink talks to at start-up, and the choice kept between starts.
#pragma once

#include "board/TargetConnection.h"

#include <optional>

namespace voklink {

class HidBackend;

// The target last chosen with Options > Simulated board, kept in the per-user settings store
// (vok-Editor, group Options, key SimulatedBoard); nothing before the first choice.
std::optional<TargetKind> StoredTargetKind();
void StoreTargetKind(TargetKind kind);

// --simulator wins; then the stored choice; before any choice, the board on USB when one is
// connected and the simulated board otherwise, so that a first start without a board runs.
TargetKind StartTargetKind(bool simulatorOption, HidBackend& usbBackend);

} // namespace voklink
