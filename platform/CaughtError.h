// CaughtError: where an error is caught and nothing shows it, its reason goes to standard error.
#pragma once

#include <exception>
#include <iostream>
#include <string_view>

namespace voklink {

// "voklink: WHERE: WHAT" on standard error; where names the command and its step.
inline void LogCaughtError(std::string_view where, const std::exception& error) {
    std::cerr << "voklink: " << where << ": " << error.what() << '\n';
}

} // namespace voklink
