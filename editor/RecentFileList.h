// RecentFileList: the rules of the stored list of the four files most recently read or written.
#pragma once

#include <string>
#include <vector>

namespace voklink {

// The per-user store of the list: text values by key within the list's own section.
class RecentFileStore {
  public:
    virtual ~RecentFileStore() = default;
    // An absent key reads as "".
    virtual std::string Read(const std::string& key) const = 0;
    virtual void Write(const std::string& key, const std::string& value) = 0;
};

inline constexpr int kRecentFileCount = 4;
// The menu has one item more than the list ever fills.
inline constexpr int kRecentFileMenuItems = 5;

// "RecentFile1" .. "RecentFile4".
std::string RecentFileKey(int number);

// Puts the path first: each stored entry moves down one key, the fourth drops out.
void AddRecentFile(RecentFileStore& store, const std::string& path);

// The stored list, newest first; empty when "RecentFile1" is empty. Empty values are skipped.
std::vector<std::string> StoredRecentFiles(const RecentFileStore& store);

// True when the path equals one of the first four captions, exactly (case counts).
bool IsListedRecentFile(const std::vector<std::string>& captions, const std::string& path);

} // namespace voklink
