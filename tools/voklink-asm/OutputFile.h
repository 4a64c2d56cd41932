// OutputFile: writing a tool's whole output to a path without clobbering what the path is.
#pragma once

#include <string>

namespace voklink {

// Writes content to path. A missing path or a regular file (after following links) is
// replaced through a fresh temporary file in the same directory, so a failed write leaves
// the old file whole and a link keeps pointing where it pointed; anything else (a device,
// a FIFO) is written in place. On failure returns false with the system's reason in problem.
bool WriteOutputFile(const std::string& path, const std::string& content, std::string& problem);

} // namespace voklink
