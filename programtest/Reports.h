// Reports: the verdicts as people and CI read them — one line a case, JUnit XML, a grading CSV.
#pragma once

#include "programtest/CaseRun.h"

#include <string>
#include <vector>

namespace voklink {

// "PASS name (123 instructions)"; a failure adds its place and reasons on indented lines, the
// output so far and the line where the program stood. Ends with a line break.
std::string CaseReport(const std::string& testFile, const CaseResult& result);

// "N passed, N failed"
std::string SummaryLine(const std::vector<CaseResult>& results);

// One program's cases in a JUnit test suite.
struct JUnitSuite {
    std::string Name; // the program's file
    std::vector<CaseResult> Results;
    std::string Error; // the program could not be tested at all (does not assemble): one error
};

// A <testsuites> document, UTF-8, that CI services read.
std::string JUnitXml(const std::vector<JUnitSuite>& suites);

// A field of a CSV row, quoted when it must be (RFC 4180).
std::string CsvField(const std::string& text);

} // namespace voklink
