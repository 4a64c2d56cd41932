// TargetChoice: which board Voklink talks to at start-up, and the choice kept between starts.
#include "app/TargetChoice.h"

#include "link/HidBackend.h"
#include "link/TargetLink.h"

#include <QSettings>

#include <algorithm>

namespace voklink {
namespace {

// Reading and writing both open the per-user store under this name and key, so the choice stored
// is the one read at the next start.
const char* const kApplicationName = "vok-Editor";
const char* const kKey = "Options/SimulatedBoard";

// True when any enumerated HID interface has the target's vendor and product id; an empty
// enumeration gives false.
bool BoardConnected(HidBackend& usbBackend) {
    const auto interfaces = usbBackend.EnumerateInterfaces();
    return std::any_of(interfaces.begin(), interfaces.end(), [](const HidInterfaceInfo& info) {
        return info.vendorId == TargetLink::TargetVendorId &&
               info.productId == TargetLink::TargetProductId;
    });
}

} // namespace

std::optional<TargetKind> StoredTargetKind() {
    const QSettings settings(QSettings::UserScope, kApplicationName);
    const QVariant value = settings.value(kKey);
    // A missing value means no choice yet, which differs from a stored false, meaning the USB
    // board.
    if (!value.isValid())
        return std::nullopt;
    return value.toBool() ? TargetKind::SimulatedBoard : TargetKind::UsbBoard;
}

void StoreTargetKind(TargetKind kind) {
    QSettings settings(QSettings::UserScope, kApplicationName);
    settings.setValue(kKey, kind == TargetKind::SimulatedBoard);
}

TargetKind StartTargetKind(bool simulatorOption, HidBackend& usbBackend) {
    if (simulatorOption)
        return TargetKind::SimulatedBoard;
    // The USB scan runs only when neither the option nor a stored choice decides.
    if (const auto stored = StoredTargetKind())
        return *stored;
    return BoardConnected(usbBackend) ? TargetKind::UsbBoard : TargetKind::SimulatedBoard;
}

} // namespace voklink
