// TestCommand: voklink-test from its arguments to its exit status — a test file against one
// program, or against every program of a folder (grading).
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace voklink {

class TestTarget;

enum TestExitStatus {
    kTestsPassed = 0,
    kTestsFailed = 1, // a case failed (or, grading, a program failed a case or did not assemble)
    kTestUsageOrFileError = 2,
};

// Makes the board for a run with --board usb; the simulated board needs none.
using UsbTargetMaker = std::function<std::unique_ptr<TestTarget>()>;

// args excludes the program name. Verdicts go to output, messages to errors.
int RunTestCommand(const std::vector<std::string>& args, std::ostream& output, std::ostream& errors,
                   const UsbTargetMaker& usbTarget = {});

std::string TestUsage();

} // namespace voklink
