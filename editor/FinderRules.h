// FinderRules: how the file finder names the file it reads or writes, and what it refuses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace voklink {

// Larger files are not read through the finder.
inline constexpr std::int64_t kLargestEditorFile = 65000;

inline bool FitsEditor(std::int64_t fileSize) {
    return fileSize <= kLargestEditorFile;
}

// The directory, a "/" and the name. A directory that already ends with "/" (the root)
// gets a second one; such a path names the same file.
std::string FinderPath(const std::string& directory, const std::string& name);

// Appends ".VOK" unless the path ends with ".VOK" or ".vok" (other spellings get it too).
std::string WithSourceExtension(const std::string& path);

// The file that save mode writes: the typed name, else the highlighted entry of the file
// list, in the directory, with the source extension; nothing when both are empty, and nothing
// when the typed name holds a wildcard ("*" or "?"), which names no file.
std::optional<std::string> SaveModeFile(const std::string& directory, const std::string& typedName,
                                        const std::string& selectedEntry);

} // namespace voklink
