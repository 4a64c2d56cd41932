// FinderRules: file names of the finder's save and read modes.
#include "editor/FinderRules.h"

namespace voklink {

std::string FinderPath(const std::string& directory, const std::string& name) {
    return directory + "/" + name;
}

std::string WithSourceExtension(const std::string& path) {
    if (path.size() >= 4) {
        const std::string ending = path.substr(path.size() - 4);
        if (ending == ".VOK" || ending == ".vok")
            return path;
    }
    return path + ".VOK";
}

std::optional<std::string> SaveModeFile(const std::string& directory, const std::string& typedName,
                                        const std::string& selectedEntry) {
    std::string chosen;
    if (typedName.find_first_of("*?") != std::string::npos)
        return std::nullopt; // a pattern typed to narrow the list, not a file name
    if (!typedName.empty())
        chosen = FinderPath(directory, typedName);
    else if (!selectedEntry.empty())
        chosen = FinderPath(directory, selectedEntry);
    if (chosen.empty())
        return std::nullopt;
    return WithSourceExtension(chosen);
}

} // namespace voklink
