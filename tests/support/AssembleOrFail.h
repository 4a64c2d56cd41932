// AssembleOrFail: assembles a source text for a test; a failing or abandoned assembly fails
// the test with the first message it showed.
#pragma once

#include "assembler/Assembler.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace voklink::testing {

// The result, also of a failed assembly (the test has failed then).
inline std::shared_ptr<const AssemblyResult>
AssembleOrFail(Assembler& assembler, const RecordingDialogs& dialogs, const std::string& text) {
    auto result = assembler.Assemble(text);
    EXPECT_TRUE(result->Assembled())
        << (dialogs.shown.empty() ? "abandoned" : dialogs.shown.front().text);
    return result;
}

} // namespace voklink::testing
