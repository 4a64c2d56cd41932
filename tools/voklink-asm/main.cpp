// voklink-asm: assembles a .vok source file into Intel HEX, a raw image, a hex dump or a
// listing.
#include "AsmCommand.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return voklink::RunAsmCommand(args, std::cout, std::cerr);
}
