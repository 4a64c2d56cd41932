// TestFileReader: a program test file (TOML) into a TestSuite, every mistake with its place.
#pragma once

#include "programtest/ProgramTest.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voklink {

// The suite, or nothing when errors holds at least one mistake. A syntax error ends the
// reading; mistakes of content (an unknown key, a wrong type, a value out of range) are all
// collected. Names of the program are resolved later (ResolveNames).
std::optional<TestSuite> ReadTestFile(std::string_view text, const std::string& path,
                                      std::vector<TestFileError>& errors);

} // namespace voklink
