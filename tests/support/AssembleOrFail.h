// AssembleOrFail: assembles a source text for a test; a failing or abandoned assembly fails
// the test with the first message it showed.
#pragma once

#include "assembler/Assembler.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace voklink::testing {

inline void AssembleOrFail(Assembler& assembler, const RecordingDialogs& dialogs,
                           const std::string& text) {
    assembler.SourceText = text;
    assembler.InitAssemblerTables();
    bool ok = false;
    try {
        ok = assembler.AssembleSource();
    } catch (const AssemblyAbandoned&) {
    }
    ASSERT_TRUE(ok) << (dialogs.shown.empty() ? "abandoned" : dialogs.shown.front().text);
}

} // namespace voklink::testing
