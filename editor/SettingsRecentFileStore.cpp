// SettingsRecentFileStore: QSettings under the application name "vok-Editor".
#include "editor/SettingsRecentFileStore.h"

#include <QSettings>

namespace voklink {
namespace {

const char* const kApplicationName = "vok-Editor";
const char* const kSection = "Recent Files";

} // namespace

std::string SettingsRecentFileStore::Read(const std::string& key) const {
    // Each call opens its own settings object, so it reads the store as it stands now.
    QSettings settings(QSettings::UserScope, kApplicationName);
    settings.beginGroup(kSection);
    // A key that is not there gives an empty variant, which reads as "".
    return settings.value(QString::fromStdString(key)).toString().toStdString();
}

void SettingsRecentFileStore::Write(const std::string& key, const std::string& value) {
    QSettings settings(QSettings::UserScope, kApplicationName);
    settings.beginGroup(kSection);
    // The value goes into the store when this settings object is destroyed at the end of the call.
    settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
}

} // namespace voklink
