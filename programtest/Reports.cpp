// Reports: the texts of the verdicts.
#include "programtest/Reports.h"

#include "link/HexText.h"

#include <algorithm>

namespace voklink {
namespace {

// Characters XML 1.0 cannot hold at all (control characters but tab and line breaks) become a
// question mark; the five special ones their entities.
std::string XmlText(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        // The test uses the unsigned byte because char may be signed; bytes of 0x80 and above, as
        // in UTF-8 sequences, pass unchanged.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += byte < 0x20 && c != '\t' && c != '\n' && c != '\r' ? '?' : c;
        }
    }
    return escaped;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& between) {
    std::string text;
    // The separator goes only between entries, so an empty vector gives an empty text.
    for (const std::string& line : lines)
        text += (text.empty() ? "" : between) + line;
    return text;
}

std::string FailureDetail(const CaseResult& result) {
    // Each failure is on its own line, then the output so far, each line indented by two spaces,
    // or " none" when there is none.
    std::string text = Joined(result.Failures, "\n");
    text += "\noutput so far:";
    if (result.Output.empty())
        text += " none";
    for (const std::string& line : result.Output)
        text += "\n  " + line;
    // A ProgramLine of 0 prints "no line"; the counter follows in parentheses as HexText gives it
    // with 4.
    text += "\nthe program stood at " +
            (result.ProgramLine > 0 ? "line " + std::to_string(result.ProgramLine)
                                    : std::string("no line")) +
            " (" + HexText(result.ProgramCounter, 4) + ")";
    return text;
}

int Failed(const std::vector<CaseResult>& results) {
    return static_cast<int>(
        std::count_if(results.begin(), results.end(), [](const auto& r) { return !r.Passed; }));
}

} // namespace

std::string CaseReport(const std::string& testFile, const CaseResult& result) {
    // The instruction count appears only when the result has one, which a real board does not
    // give.
    std::string text = (result.Passed ? "PASS " : "FAIL ") + result.Name;
    if (result.Instructions)
        text += " (" + std::to_string(*result.Instructions) + " instructions)";
    text += "\n";
    if (result.Passed)
        return text;
    // The place comes from FailurePlace, so a failure reads FILE:LINE:COLUMN: followed by the
    // first reason on the same line.
    text += "  " + testFile + ":" + std::to_string(result.FailurePlace.Line) + ":" +
            std::to_string(result.FailurePlace.Column) + ": ";
    const std::string detail = FailureDetail(result);
    std::string indented;
    // Each line break in the detail is followed by two spaces, so every later line sits under the
    // place line.
    for (const char c : detail) {
        indented += c;
        if (c == '\n')
            indented += "  ";
    }
    return text + indented + "\n";
}

std::string SummaryLine(const std::vector<CaseResult>& results) {
    const int failed = Failed(results);
    // Passed is the total minus the failed, so with 5 results and 2 failures it reads "3 passed, 2
    // failed".
    return std::to_string(static_cast<int>(results.size()) - failed) + " passed, " +
           std::to_string(failed) + " failed";
}

std::string JUnitXml(const std::vector<JUnitSuite>& suites) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites>\n";
    for (const JUnitSuite& suite : suites) {
        const bool broken = !suite.Error.empty();
        // A suite with an Error counts as one test with one error and no failures, whatever its
        // Results hold.
        const int tests = broken ? 1 : static_cast<int>(suite.Results.size());
        xml += "  <testsuite name=\"" + XmlText(suite.Name) + "\" tests=\"" +
               std::to_string(tests) + "\" failures=\"" +
               std::to_string(broken ? 0 : Failed(suite.Results)) + "\" errors=\"" +
               std::to_string(broken ? 1 : 0) + "\" skipped=\"0\">\n";
        // The error is shown as a test case named "assembly", so CI lists it among the cases.
        if (broken)
            xml += "    <testcase name=\"assembly\" classname=\"" + XmlText(suite.Name) +
                   "\">\n      <error message=\"" + XmlText(suite.Error) +
                   "\"/>\n    </testcase>\n";
        for (const CaseResult& result : suite.Results) {
            xml += "    <testcase name=\"" + XmlText(result.Name) + "\" classname=\"" +
                   XmlText(suite.Name) + "\"";
            // A passed case is an empty element; only failures get a body.
            if (result.Passed) {
                xml += "/>\n";
                continue;
            }
            // The message attribute holds only the first reason, or stays empty when there is
            // none; the element's text holds the whole detail.
            const std::string first = result.Failures.empty() ? "" : result.Failures.front();
            xml += ">\n      <failure message=\"" + XmlText(first) + "\">" +
                   XmlText(FailureDetail(result)) + "</failure>\n    </testcase>\n";
        }
        xml += "  </testsuite>\n";
    }
    return xml + "</testsuites>\n";
}

std::string CsvField(const std::string& text) {
    // Only a comma, a double quote, a CR or an LF forces quoting.
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        // Each quote is doubled inside the quotes, so say "hi" becomes "say ""hi""" as one field.
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

} // namespace voklink
