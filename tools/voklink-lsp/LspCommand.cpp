// LspCommand: reads the client's bytes as they come, answers each message, and publishes
// diagnostics when the client pauses.
#include "LspCommand.h"

#include "LspServer.h"
#include "MessageFraming.h"

#include <cerrno>
#include <ostream>
#include <poll.h>
#include <unistd.h>

namespace voklink {
namespace {

// Writes all of text; false when the client closed its side.
bool WriteAll(int output, std::string_view text) {
    // Loops because write may take only part of the text. Each pass drops the bytes already
    // written, so a 70 000-byte frame written as 65 536 and then 4 464 bytes ends after two
    // passes.
    while (!text.empty()) {
        const ssize_t written = ::write(output, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A failed write, or one that wrote nothing, counts as the client having closed its side.
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

int ServeLanguageClient(int input, int output) {
    // Set by the first failed write. After that, every later answer is dropped and the loop
    // returns 1 at its next check.
    bool outputClosed = false;
    // Each body the server sends is framed and written at once.
    LspServer server([&](const std::string& body) {
        if (!outputClosed)
            outputClosed = !WriteAll(output, FramedMessage(body));
    });
    FrameReader reader;
    std::string chunk(std::size_t{64} * 1024, '\0');
    for (;;) {
        // One read can bring several messages, so every complete frame is handled before the loop
        // waits again. An exit ends the loop with the server's code straight away.
        while (std::optional<Frame> frame = reader.Next()) {
            server.Handle(*frame);
            if (server.Exited())
                return server.ExitCode();
        }
        if (outputClosed)
            return 1;
        pollfd waiting{input, POLLIN, 0};
        // With diagnostics pending, poll waits at most kDiagnosticsPause milliseconds. Otherwise
        // it waits without limit, since nothing is due until the client sends more.
        const int ready =
            ::poll(&waiting, 1, server.HasPendingDiagnostics() ? kDiagnosticsPause : -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // The client has been quiet for the whole pause, so the pending diagnostics are published.
        // After that the next poll waits without limit.
        if (ready == 0) {
            server.PublishDiagnostics();
            continue;
        }
        const ssize_t count = ::read(input, chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR)
            continue;
        // A read of zero bytes is the end of the input.
        if (count <= 0)
            return 1; // the client went away without exit
        // The frames completed by these bytes are taken out by the inner loop on the next pass.
        reader.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
    }
}

// Options are read in order and the first deciding one wins. -h or --help and --version print and
// return 0, and any word other than --stdio returns 2. --stdio may repeat.
int RunLspCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help") {
            out << "usage: voklink-lsp [--stdio]\n"
                   "A language server for .vok sources (Language Server Protocol 3.17 over\n"
                   "standard input and output): errors as you type, help on hover, completion,\n"
                   "go to definition, references, rename, outline.\n"
                   "  --stdio        talk over standard input and output (the default)\n"
                   "  -h, --help     this text\n"
                   "  --version      the version of voklink-lsp\n"
                   "exit status: 0 the client sent shutdown and then exit, 1 it sent exit\n"
                   "without shutdown or closed its side of the pipes, 2 an unknown option\n";
            return 0;
        }
        if (arg == "--version") {
            out << "voklink-lsp " << VOKLINK_VERSION << "\n";
            return 0;
        }
        if (arg != "--stdio") {
            err << "voklink-lsp: unknown option " << arg << " (see --help)\n";
            return 2;
        }
    }
    return ServeLanguageClient(0, 1);
}

} // namespace voklink
