// TargetConnection: chooses between the USB board and the simulated board under one link.
#include "board/TargetConnection.h"

#include "link/HidapiBackend.h"

namespace voklink {

TargetConnection::TargetConnection(TargetKind kind, std::unique_ptr<HidBackend> usbBackend,
                                   std::unique_ptr<Clock> boardClock)
    : kind_(kind),
      usbBackend_(usbBackend ? std::move(usbBackend) : std::make_unique<HidapiBackend>()),
      boardClock_(boardClock ? std::move(boardClock) : std::make_unique<SystemClock>()) {
    board_.SetClock(boardClock_.get());
    watch_.SetTarget(kind == TargetKind::SimulatedBoard);
}

TargetConnection::~TargetConnection() = default;

void TargetConnection::UseTarget(TargetKind kind) {
    const auto change = [this, kind] {
        if (kind == kind_)
            return;
        kind_ = kind;
        // Leaving one board for the other loses nothing: the status starts again.
        watch_.SetTarget(kind == TargetKind::SimulatedBoard);
        // The search closes what the link holds open and looks among the new target's
        // interfaces.
        link_.FindTarget();
    };
    if (OnLinkThread)
        OnLinkThread(change);
    else
        change();
}

HidBackend& TargetConnection::ChosenBackend::Current() {
    if (owner_.kind_ == TargetKind::SimulatedBoard)
        return owner_.boardBackend_;
    return *owner_.usbBackend_;
}

std::vector<HidInterfaceInfo> TargetConnection::ChosenBackend::EnumerateInterfaces() {
    return Current().EnumerateInterfaces();
}

std::unique_ptr<HidDevice> TargetConnection::ChosenBackend::Open(const std::string& path) {
    return Current().Open(path);
}

HidAccess TargetConnection::ChosenBackend::CheckAccess(const std::string& path) {
    return Current().CheckAccess(path);
}

} // namespace voklink
