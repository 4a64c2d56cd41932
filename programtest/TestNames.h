// TestNames: the names a test file uses, looked up in the program it tests — registers by
// number or DEFINE name, RAM cells by address or constant, labels — before anything runs.
#pragma once

#include "programtest/ProgramTest.h"

#include <vector>

namespace voklink {

struct AssemblyResult;

// Fills in every cell's kind and number and every label's line; a name the program does not
// define, a value too wide for its cell, a line past the program or a regular expression that
// does not compile is a mistake. True when there is none.
bool ResolveNames(TestSuite& suite, const AssemblyResult& program,
                  std::vector<TestFileError>& errors);

} // namespace voklink
