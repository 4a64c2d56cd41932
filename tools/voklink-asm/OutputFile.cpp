// OutputFile: replacing a regular output file atomically, writing anything else in place.
#include "OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace voklink {
namespace {

namespace fs = std::filesystem;

bool WriteAll(int descriptor, const std::string& content, std::string& problem) {
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t count =
            ::write(descriptor, content.data() + written, content.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            problem = count < 0 ? std::strerror(errno) : "nothing written";
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

bool CloseChecked(int descriptor, std::string& problem) {
    if (::close(descriptor) == 0)
        return true;
    problem = std::strerror(errno);
    return false;
}

bool WriteInPlace(const std::string& path, const std::string& content, std::string& problem) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        problem = std::strerror(errno);
        return false;
    }
    const bool written = WriteAll(descriptor, content, problem);
    return CloseChecked(descriptor, problem) && written;
}

// The mode a newly created file would get, or the mode of the file being replaced.
mode_t ModeFor(const struct stat* existing) {
    if (existing)
        return existing->st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool ReplaceThroughTemporary(const fs::path& target, const struct stat* existing,
                             const std::string& content, std::string& problem) {
    // mkstemp creates a name no file has, so the temporary can never be the source. The name
    // is short whatever the target's, so that it fits wherever the target's name fits.
    std::string name = (target.parent_path() / ".voklink-asm.XXXXXX").string();
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) {
        problem = std::strerror(errno);
        return false;
    }
    bool written = ::fchmod(descriptor, ModeFor(existing)) == 0;
    if (!written)
        problem = std::strerror(errno);
    written = written && WriteAll(descriptor, content, problem);
    written = CloseChecked(descriptor, problem) && written;
    if (written && ::rename(name.c_str(), target.c_str()) != 0) {
        problem = std::strerror(errno);
        written = false;
    }
    if (!written)
        ::unlink(name.c_str());
    return written;
}

// Why an existing regular file may not be replaced, or "" when it may. Replacing it through a
// temporary needs only the directory's permission, so the file itself is asked first, as the
// editor asks before a save: a file whose mode lets nobody write it, or that the system will
// not open for writing, is refused as writing it in place would be.
std::string ReplaceRefusal(const std::string& path, const struct stat& existing) {
    if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return std::strerror(EACCES);
    // Opened to append and closed again: nothing is written.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return std::strerror(errno);
    ::close(descriptor);
    return {};
}

} // namespace

bool WriteOutputFile(const std::string& path, const std::string& content, std::string& problem) {
    struct stat followed {};
    if (::stat(path.c_str(), &followed) != 0) {
        struct stat link {};
        // A link to nowhere is written through, creating the file it names.
        if (errno != ENOENT || ::lstat(path.c_str(), &link) == 0)
            return WriteInPlace(path, content, problem);
        fs::path target(path);
        if (target.parent_path().empty())
            target = fs::path(".") / target;
        return ReplaceThroughTemporary(target, nullptr, content, problem);
    }
    if (!S_ISREG(followed.st_mode))
        return WriteInPlace(path, content, problem);
    problem = ReplaceRefusal(path, followed);
    if (!problem.empty())
        return false;
    std::error_code error;
    const fs::path target = fs::canonical(path, error);
    if (error) {
        problem = error.message();
        return false;
    }
    return ReplaceThroughTemporary(target, &followed, content, problem);
}

} // namespace voklink
