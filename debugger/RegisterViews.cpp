// RegisterViews: the five register views — byte rows, word rows and the symbol view — with
// their column headers.
#include "debugger/Debugger.h"

#include "assembler/AssemblyResult.h"
#include "link/HexText.h"

namespace voklink {
namespace {

// Byte and word views print one line per history row r, reading index r of every history array, so
// each array needs at least this many entries.
constexpr int kRowsShown = 7;         // register views show history rows 0..6
// Here history runs across instead: each of the ten value columns is one history index, and each
// line is one symbol.
constexpr int kSymbolColumns = 10;    // the symbol view shows rows 0..9
// Set only when Word0 is shown; ShowRegisterView leaves the font as it was for every other view.
constexpr double kWordViewPoints = 8; // the word view needs a smaller font to fit

// Level set and mark set "^", level only "1", mark only "_", neither "0".
char PortBitCharacter(bool level, bool mark) {
    if (level)
        return mark ? '^' : '1';
    return mark ? '_' : '0';
}

} // namespace

// Each header lines up with the columns RegisterViewText builds for the same view; Byte0, Unchosen
// and any other value fall to the default header.
std::string Debugger::RegisterViewHeader(RegisterView view) {
    switch (view) {
    case RegisterView::Byte10:
        return "PC    10 11 12 13 14 15 16 17  18 19 1a 1b 1c 1d 1e 1f  C  Z 10+FEDCBA98 76543210";
    case RegisterView::Word0:
        return " W0   W1   W2   W3   W4   W5   W6   w7   W8    W9   Wa   Wb   Wc   Wd   We   Wf";
    case RegisterView::Word10:
        return " W10  W11  W12  W13  W14  W15  W16  W17  W18   W19  W1a  W1b  W1c  W1d  W1e  W1f";
    case RegisterView::Symbols:
        return "S Y M B O L S       Values ...";
    default:
        return "PC     0  1  2  3  4  5  6  7   8  9  a  b  c  d  e  f  C  Z    FEDCBA98 76543210";
    }
}

std::string Debugger::RegisterViewText() const {
    // Unchosen reads as Byte0 here without being stored, since this method is const;
    // ShowRegisterView stores it.
    const RegisterView view = ViewMode == RegisterView::Unchosen ? RegisterView::Byte0 : ViewMode;
    if (view == RegisterView::Symbols)
        return BuildSymbolView();

    std::string text;
    if (view == RegisterView::Word0 || view == RegisterView::Word10) {
        // A word is two neighbouring RAM history entries, the even index printed first; Word10
        // starts at index 32, so W10 reads entries 32 and 33, while j = 3 in Word0 reads 6 and 7.
        const std::size_t k0 = view == RegisterView::Word0 ? 0 : 32;
        for (std::size_t r = 0; r < kRowsShown; ++r) {
            for (std::size_t j = 0; j < 16; ++j) {
                if (j == 8)
                    text += ' ';
                text += Hex2(RamHistory[k0 + 2 * j][r]) + Hex2(RamHistory[k0 + 2 * j + 1][r]) + ' ';
            }
        }
        return text;
    }

    // Byte0 shows RAM entries 0..15 with port 2 as the high and port 1 as the low bit group;
    // Byte10 shows entries 16..31 with ports 4 and 3.
    const bool firstBytes = view == RegisterView::Byte0;
    const std::size_t k0 = firstBytes ? 0 : 16;
    const std::size_t highPort = firstBytes ? 2 : 4;
    const std::size_t lowPort = firstBytes ? 1 : 3;
    for (std::size_t r = 0; r < kRowsShown; ++r) {
        text += Hex2(StatusHistory[0][r]) + Hex2(StatusHistory[1][r]) + ' ';
        for (std::size_t j = 0; j < 16; ++j) {
            if (j == 8)
                text += ' ';
            text += ' ' + Hex2(RamHistory[k0 + j][r]);
        }
        // Status byte 3 holds the flags: bit 0 fills the C column and bit 2 the Z column.
        const int flags = StatusHistory[3][r];
        text += "  ";
        text += (flags & 0x01) != 0 ? '1' : '0';
        text += "  ";
        text += (flags & 0x04) != 0 ? '1' : '0';
        text += "    ";
        for (int bit = 7; bit >= 0; --bit) {
            // In the first byte view the column under "D" shows bit 2 of port 0.
            const bool fromPortZero = firstBytes && bit == 5;
            // Example: in Byte0, bit 5 reads bit 2 of port 0; in Byte10 every bit of this group
            // comes from port 4.
            const std::size_t port = fromPortZero ? 0 : highPort;
            const int portBit = fromPortZero ? 2 : bit;
            text += PortBitCharacter((LevelHistory[port][r] >> portBit & 1) != 0,
                                     (MarkHistory[port][r] >> portBit & 1) != 0);
        }
        text += ' ';
        for (int bit = 7; bit >= 0; --bit)
            text += PortBitCharacter((LevelHistory[lowPort][r] >> bit & 1) != 0,
                                     (MarkHistory[lowPort][r] >> bit & 1) != 0);
        text += "\r\n";
    }
    return text;
}

void Debugger::ShowRegisterView() {
    // Unchosen is replaced by Byte0 before the window check, so the choice is stored even when no
    // window is attached.
    if (ViewMode == RegisterView::Unchosen)
        ViewMode = RegisterView::Byte0;
    if (window_ == nullptr)
        return;
    if (ViewMode == RegisterView::Word0)
        window_->SetRegisterFontSize(kWordViewPoints);
    window_->SetHeader(RegisterViewHeader(ViewMode));
    window_->SetRegisters(RegisterViewText());
}

std::string Debugger::SymbolBlanks(int length) {
    // Pads a name to 17 columns: a 5-character name gets 12 blanks; names of 17 characters or more
    // get none and push their values right.
    return length <= 16 ? std::string(static_cast<std::size_t>(17 - length), ' ') : std::string();
}

std::string Debugger::BuildSymbolView() const {
    const auto nameColumn = [](const std::string& name) {
        return name + SymbolBlanks(static_cast<int>(name.size())) + "   ";
    };
    std::string text = nameColumn("P C");
    for (std::size_t c = 0; c < kSymbolColumns; ++c)
        text += Hex2(StatusHistory[0][c]) + Hex2(StatusHistory[1][c]) + "  ";
    text += "\r\n";
    // WordSymbols[n] names the word in RAM entries 2n and 2n+1, so n = 5 reads entries 10 and 11;
    // unnamed slots give no line.
    for (std::size_t n = 0; n < 32; ++n) {
        const std::string& name = program_->WordSymbols[n];
        if (name.empty())
            continue;
        text += nameColumn(name);
        for (std::size_t c = 0; c < kSymbolColumns; ++c)
            text += Hex2(RamHistory[2 * n][c]) + Hex2(RamHistory[2 * n + 1][c]) + "  ";
        text += "\r\n";
    }
    for (std::size_t n = 0; n < 32; ++n) {
        const std::string& name = program_->ByteSymbols[n];
        if (name.empty())
            continue;
        text += nameColumn(name);
        for (std::size_t c = 0; c < kSymbolColumns; ++c)
            text += Hex2(RamHistory[n][c]) + "    ";
        text += "\r\n";
    }
    return text;
}

} // namespace voklink
