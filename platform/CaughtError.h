// CaughtError: where an error is caught and nothing shows it, its reason goes to standard error.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace voklink {

// The readable name of the error's own type, e.g. "std::runtime_error".
inline std::string CaughtErrorType(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

// "voklink: WHERE: TYPE: WHAT" on standard error; where names the command and its step.
inline void LogCaughtError(std::string_view where, const std::exception& error) {
    std::cerr << "voklink: " << where << ": " << CaughtErrorType(error) << ": " << error.what()
              << '\n';
}

// A step whose errors are passed over: the caller goes on with its next step. What it threw is
// logged as "ROAD: STEP", since nothing shows it.
template <typename Step> void PassOver(std::string_view road, std::string_view step, Step run) {
    try {
        run();
    } catch (const std::exception& error) {
        LogCaughtError(std::string(road) + ": " + std::string(step), error);
    }
}

} // namespace voklink
