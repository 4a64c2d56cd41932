// RecentFileList: moving entries down the keys and reading the list back in key order.
#include "editor/RecentFileList.h"

#include <algorithm>

namespace voklink {

// Example: 3 gives "RecentFile3".
std::string RecentFileKey(int number) {
    return "RecentFile" + std::to_string(number);
}

void AddRecentFile(RecentFileStore& store, const std::string& path) {
    // The loop runs from key 3 down to key 1, so each value is copied on before its own key is
    // overwritten. Running upwards would copy entry 1 into every key. Empty values are not copied.
    for (int number = kRecentFileCount - 1; number >= 1; --number) {
        const std::string value = store.Read(RecentFileKey(number));
        if (!value.empty())
            store.Write(RecentFileKey(number + 1), value);
    }
    store.Write(RecentFileKey(1), path);
}

std::vector<std::string> StoredRecentFiles(const RecentFileStore& store) {
    std::vector<std::string> files;
    // When the first key is empty the list is empty, whatever the later keys still hold.
    if (store.Read(RecentFileKey(1)).empty())
        return files;
    for (int number = 1; number <= kRecentFileCount; ++number) {
        std::string value = store.Read(RecentFileKey(number));
        if (!value.empty())
            files.push_back(std::move(value));
    }
    return files;
}

bool IsListedRecentFile(const std::vector<std::string>& captions, const std::string& path) {
    // Only the first four captions count; when fewer are given, all of them are compared.
    const auto end = captions.begin() + std::min<std::size_t>(captions.size(), kRecentFileCount);
    return std::find(captions.begin(), end, path) != end;
}

} // namespace voklink
