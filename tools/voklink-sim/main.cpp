// voklink-sim: runs a .vok program on the simulated board and prints its debug output, or
// reads the downloaded program back from its ROM as the memory window does.
#include "SimCommand.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return voklink::RunSimCommand(args, std::cout, std::cerr);
}
