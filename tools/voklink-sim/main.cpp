// voklink-sim: runs a .vok program on the simulated board and prints its debug output, or
// reads the downloaded program back from its ROM as the memory window does.
#include "SimCommand.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <new>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // A closed pipe is a write error the program reports ("cannot write standard output",
    // status 2), not a signal that ends it without a word.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    // No exception may end the program with an abort and no reason.
    try {
        return voklink::RunSimCommand(args, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "voklink-sim: out of memory\n";
    } catch (const std::exception& failure) {
        std::cerr << "voklink-sim: " << failure.what() << "\n";
    }
    return 2;
}
