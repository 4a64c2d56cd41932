// DisplayChoices: what the user chooses in the debugger window — the register view and the
// number base of the debug output — by the numbers the window's options stand for.
#pragma once

namespace voklink {

enum class RegisterView {
    Unchosen = 0, // before any choice; drawn as Byte0 and then becomes it
    Byte0 = 1,    // "Byte 0": B0..B15, ports 2 and 1
    Byte10 = 2,   // "Byte 10": B16..B31, ports 4 and 3
    Word0 = 3,    // "Word 0": W0..W15
    Word10 = 4,   // "Word 10": W16..W31
    Symbols = 5,  // "Symboldeb"
};

enum class OutputBase {
    Hexadecimal = 1,
    Decimal = 2,
    Binary = 3,
};

} // namespace voklink
