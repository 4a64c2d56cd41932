// LspCommand: voklink-lsp's command line and its loop over standard input and output.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace voklink {

// Milliseconds without a message from the client after which changed documents' diagnostics
// are published.
inline constexpr int kDiagnosticsPause = 50;

// Serves the client on the file descriptors until it exits or closes its side; returns the
// exit status (0 after shutdown and exit).
int ServeLanguageClient(int input, int output);

// The whole program: options, then ServeLanguageClient on 0 and 1.
int RunLspCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace voklink
