// SettingsRecentFileStore: the recent-file list kept in the per-user settings store.
#pragma once

#include "editor/RecentFileList.h"

namespace voklink {

// Application "vok-Editor", group "Recent Files". Each call opens the store afresh, so what
// another running instance wrote is seen.
class SettingsRecentFileStore final : public RecentFileStore {
  public:
    std::string Read(const std::string& key) const override;
    void Write(const std::string& key, const std::string& value) override;
};

} // namespace voklink
