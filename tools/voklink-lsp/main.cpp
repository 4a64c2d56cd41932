// voklink-lsp: a language server for .vok sources over standard input and output.
#include "LspCommand.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <new>

int main(int argc, char** argv) {
    // A client that closes its pipe makes a write fail, and the server ends quietly.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return voklink::RunLspCommand(args, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "voklink-lsp: out of memory\n";
    } catch (const std::exception& failure) {
        std::cerr << "voklink-lsp: " << failure.what() << "\n";
    }
    return 2;
}
