// MemoryWindowScript: the memory window's buttons and its disassembler written out step by
// step over a real link, with a plain text for the window's text box. They stand in for the
// memory window until it exists in analysis/; this header goes when analysis/ lands and its
// tests drive the product's memory window instead.
#pragma once

#include "assembler/Assembler.h"
#include "link/CommandCodes.h"
#include "link/HexText.h"
#include "link/TargetLink.h"
#include "support/RecordingClock.h"
#include "support/RecordingDialogs.h"

#include <array>
#include <cstdint>
#include <string>

namespace voklink::testing {

// Narrows the value to 16 bits and formats it two digits wide; every caller here passes a byte
// value.
inline std::string Hex2(int value) {
    return HexText(static_cast<std::int16_t>(value), 2);
}
// Four digits wide, used for ROM addresses and instruction starts.
inline std::string Hex4(int value) {
    return HexText(static_cast<std::int16_t>(value), 4);
}

// Each button sends one command per cell or byte over link and reads its reply before sending the
// next, building at from Reply(1). RomAddress, CurrentByte and InstrAddress are shared by
// DisassButton, DisassembleOne and FetchRomByte, and they keep their values across calls.
class MemoryWindowScript {
  public:
    MemoryWindowScript(TargetLink& link, Assembler& assembler, RecordingDialogs& dialogs,
                       RecordingClock& clock)
        : link(link), assembler(assembler), dialogs(dialogs), clock(clock) {}

    TargetLink& link;
    Assembler& assembler;
    RecordingDialogs& dialogs;
    RecordingClock& clock;
    std::string at; // the window's text box

    // Byte k of the link's current reply buffer; the buttons read from index 1 on.
    std::uint8_t Reply(int k) const { return link.ReplyBuffer()[static_cast<std::size_t>(k)]; }
    void Message(const std::string& text) {
        dialogs.ShowMessage(text, "Voklink", MessageButtons::Ok, false);
    }

    // Sends one read command per cell from 0xA0 to 0xFF, with the address repeated in the later
    // operand bytes. A break before each multiple of 16 puts 0xA0 on its own row after the
    // heading, giving six rows of 16.
    void ReadRamButton() {
        at = "read ram";
        for (int a = 0xA0; a <= 0xFF; ++a) {
            const auto b = static_cast<std::uint8_t>(a);
            link.SendCommand(CmdReadRam, b, 0, b, b, b, b, b);
            link.ReadReply();
            if (a % 16 == 0)
                at += "\r\n";
            at += Hex2(Reply(1)) + " ";
        }
    }

    // Writes each cell's own address into it and shows the echoed value. The text starts empty and
    // breaks every 8 cells, so it opens with a line break.
    void WriteRamButton() {
        at.clear();
        for (int a = 0xA0; a <= 0xFF; ++a) {
            const auto b = static_cast<std::uint8_t>(a);
            link.SendCommand(CmdWriteRam, b, 0, b, b, b, b, b);
            link.ReadReply();
            if (a % 8 == 0)
                at += "\r\n";
            at += Hex2(Reply(1)) + " ";
        }
    }

    // The paged ROM dump; the "continue?" questions take the queued answers.
    void ReadRomButton() {
        // Dumps ROM in pages from address 0 with no upper bound; only an answer other than Yes
        // ends the dump.
        at.clear();
        int address = 0;
        std::array<std::uint8_t, 16> row{};
        std::size_t index = 0;
        for (;;) {
            int rowsBegun = 0;
            // Counts row starts, not rows: a page stops after the first byte of its 17th row. That
            // makes 257 bytes on the first page (0x000..0x100) and 272 on each later page, which
            // resumes mid-row.
            while (rowsBegun < 17) {
                // A row start first flushes the previous row's characters, so each row's column
                // trails its bytes, and the very first column shows the zeroed buffer as 16 dots.
                if (address % 16 == 0) {
                    at += "  ";
                    for (const std::uint8_t value : row)
                        at += value >= 32 && value <= 127 ? static_cast<char>(value) : '.';
                    at += "\r\n" + Hex4(address) + ": ";
                    ++rowsBegun;
                    index = 0;
                }
                if (address % 8 == 0)
                    at += " ";
                link.SendCommand(CmdReadRom, static_cast<std::uint8_t>(address % 256),
                                 static_cast<std::uint8_t>(address / 256));
                if (link.PollReply())
                    at += Hex2(Reply(1)) + " ";
                row[index % 16] = Reply(1);
                ++address;
                ++index;
            }
            if (dialogs.ShowMessage("continue?", "Analyse", MessageButtons::YesNo, false) !=
                MessageAnswer::Yes)
                return;
        }
    }

    // Stores a+1 at each address from 0xA0 to 0xFE and shows the echo. The heading ends in a break
    // and 0xA0 adds another, which leaves a blank line.
    void WriteRomButton() {
        at = "write ROM\r\n";
        for (int a = 0xA0; a <= 0xFE; ++a) {
            if (a % 8 == 0)
                at += "\r\n";
            const auto b = static_cast<std::uint8_t>(a);
            link.SendCommand(CmdWriteRom, b, 0, static_cast<std::uint8_t>(a + 1), b, b, b, b);
            link.ReadReply();
            at += Hex2(Reply(1)) + " ";
        }
    }

    // Appends rather than replacing the text, records a pause of 100 between the fetch command and
    // reading its reply, then shows reply bytes 1..8.
    void FetchButton() {
        link.SendCommand(CmdFetch);
        clock.Sleep(100);
        link.ReadReply();
        at += "\r\nread 8 bytes\r\n";
        for (int k = 1; k <= 8; ++k)
            at += Hex2(Reply(k)) + " ";
    }

    // Reads no reply, so the board's answer stays queued for the next reader of the link.
    void StopButton() { link.SendCommand(CmdStop); }

    // ---- the disassembler ----

    int RomAddress = 0;
    // The last byte fetched; a fetch that gets no reply at all leaves the previous value here.
    int CurrentByte = 0;
    // Start of the instruction being decoded, printed at the head of its line.
    int InstrAddress = 0;
    static constexpr int kFetchAttempts = 3;

    // Tries up to kFetchAttempts reads of RomAddress and returns true only if the first try
    // answered, so a late answer still updates CurrentByte but reports failure. RomAddress
    // advances either way, so the walk always moves on, and its high byte wraps at 0x10000.
    bool FetchRomByte() {
        bool result = false;
        for (int attempt = 0; attempt < kFetchAttempts; ++attempt) {
            link.SendCommand(CmdReadRom, static_cast<std::uint8_t>(RomAddress % 256),
                             static_cast<std::uint8_t>(RomAddress / 256 % 256));
            if (link.PollReply()) {
                CurrentByte = Reply(1);
                result = attempt == 0;
                break;
            }
        }
        ++RomAddress;
        return result;
    }

    // Writes the bytes, then the mnemonic from column 20 and the operands from column 30, with no
    // padding when the text is already longer. count is the number of register operands, and a
    // second operand after a port prefix shows as W. The value comes next: a port prefix gives
    // four digits with no comma, a word prefix gives a comma and four digits, anything else a
    // comma and two digits. For example, enable has count 0, so it shows ",03".
    std::string FormatDisasmLine(const std::array<int, 4>& b, int length,
                                 const std::string& mnemonic, char prefix, int first, int second,
                                 int count, int value, bool hasValue) const {
        std::string line = Hex4(InstrAddress) + " : " + Hex2(b[0]);
        for (int i = 1; i < length; ++i)
            line += " " + Hex2(b[static_cast<std::size_t>(i)]);
        if (line.size() < 20)
            line.resize(20, ' ');
        line += mnemonic;
        if (line.size() < 30)
            line.resize(30, ' ');
        if (count > 0)
            line += std::string(1, prefix) + Hex2(first);
        if (count == 2) {
            const char secondPrefix = prefix == 'p' || prefix == 'P' ? 'W' : prefix;
            return line + "," + std::string(1, secondPrefix) + Hex2(second);
        }
        if (!hasValue)
            return line;
        if (prefix == 'p' || prefix == 'P')
            return line + HexText32(value, 4);
        if (prefix == 'w' || prefix == 'W')
            return line + "," + HexText32(value, 4);
        return line + "," + Hex2(value);
    }

    // Fetches the first byte, picks a group by it, fetches that group's operand bytes and looks up
    // the mnemonic under a group-specific key. An empty mnemonic gives "not interpretable",
    // showing only the first byte even though the operand bytes were already consumed. If the
    // first fetch fails, a message appears and only a bare line break is added.
    void DisassembleOne() {
        std::array<int, 4> b{};
        std::string line;
        if (!FetchRomByte()) {
            Message("read ROM error at :" + Hex4(InstrAddress));
        } else {
            b[0] = CurrentByte;
            const int b0 = b[0];
            // The result of each operand fetch is not checked; a byte whose fetch got no reply
            // keeps the previous CurrentByte.
            auto more = [&](int count) {
                for (int i = 1; i <= count; ++i) {
                    FetchRomByte();
                    b[static_cast<std::size_t>(i)] = CurrentByte;
                }
            };
            std::string mnemonic;
            bool applies = true;
            // The key is b1's top three bits. If they name "enable", the whole of b1 becomes the
            // key and the register operand is dropped, so 00 E0 03 gives "enable ,03". An empty
            // mnemonic rejects the line only outside the enable group.
            if (b0 == 0x00) {
                more(2);
                mnemonic = assembler.MnemonicForOpcode(b[1] & 0xE0);
                const bool enableGroup = mnemonic == "enable";
                if (enableGroup)
                    mnemonic = assembler.MnemonicForOpcode(b[1]);
                line = FormatDisasmLine(b, 3, mnemonic, 'B', b[1] & 0x1F, 0, enableGroup ? 0 : 1,
                                        b[2], true);
                if (!enableGroup && mnemonic.empty())
                    applies = false;
            } else if (b0 == 0x10) {
                more(2);
                // Two 5-bit registers are packed over b1 and b2. For example, 10 05 BF gives key
                // 0x1004, first 1*8 + 0xA0/32 = 13 and second 0x1F, shown as "add B0D,B1F"; the
                // key's range picks B, W or p.
                const int key = 0x1000 + (b[1] & 0xFC);
                mnemonic = assembler.MnemonicForOpcode(key);
                const char prefix = key < 0x1040 ? 'B' : key < 0x1080 ? 'W' : 'p';
                line = FormatDisasmLine(b, 3, mnemonic, prefix, (b[1] & 3) * 8 + (b[2] & 0xE0) / 32,
                                        b[2] & 0x1F, 2, 0, false);
                applies = !mnemonic.empty();
            } else if (b0 == 0x20 || b0 == 0x30) {
                more(3);
                // The register is in b1's low five bits and a 16-bit immediate in b2 and b3, e.g.
                // 20 05 12 34 -> "mov w05,1234".
                mnemonic = assembler.MnemonicForOpcode(b0 * 256 + (b[1] & 0xE0));
                line = FormatDisasmLine(b, 4, mnemonic, 'w', b[1] & 0x1F, 0, 1, b[2] * 256 + b[3],
                                        true);
                applies = !mnemonic.empty();
            } else if (b0 == 0x40 || b0 == 0x50 || b0 == 0x60 || b0 == 0x70) {
                more(1);
                mnemonic = assembler.MnemonicForOpcode(b0 * 256 + (b[1] & 0xE0));
                line = FormatDisasmLine(b, 2, mnemonic, b0 < 0x60 ? 'b' : 'W', b[1] & 0x1F, 0, 1, 0,
                                        false);
                applies = !mnemonic.empty();
            } else if (b0 == 0x80 || b0 == 0x90 || b0 == 0xA0) {
                more(1);
                // The key is b0*16 plus b1's top three bits shifted down, e.g. A0 05 -> key 0xA00,
                // "high P05".
                mnemonic = assembler.MnemonicForOpcode(b0 * 16 + (b[1] & 0xE0) / 16);
                line = FormatDisasmLine(b, 2, mnemonic, b0 == 0xA0 ? 'P' : 'W', b[1] & 0x1F, 0, 1,
                                        0, false);
                applies = !mnemonic.empty();
            } else if (b0 >= 0x38 && b0 <= 0x3F) {
                mnemonic = assembler.MnemonicForOpcode(b0);
                line = FormatDisasmLine(b, 1, mnemonic, ' ', 0, 0, 0, 0, false);
                applies = !mnemonic.empty();
            } else if ((b0 & 0xC8) == 0xC8 || (b0 & 0xC8) == 0x48) {
                more(1);
                mnemonic = assembler.MnemonicForOpcode((b0 & 0xF8) * 16);
                line = FormatDisasmLine(b, 2, mnemonic, 'b', b0 & 7, 0, 1, b[1], true);
                applies = !mnemonic.empty();
            } else if (const int group = b0 & 0xF8;
                       group == 0xB0 || group == 0xC0 || group == 0xD0 || group == 0xE0 ||
                       group == 0xF0 || group == 0x08 || group == 0x18 || group == 0x28) {
                more(1);
                mnemonic = assembler.MnemonicForOpcode(group * 16);
                // An 11-bit target comes from b0's low three bits and b1: B1 23 -> 0x123, shown as
                // "jmp 0123".
                line = FormatDisasmLine(b, 2, mnemonic, 'P', 0, 0, 0, (b0 & 7) * 256 + b[1], true);
                applies = !mnemonic.empty();
            } else {
                applies = false;
            }
            if (!applies)
                line = Hex4(InstrAddress) + " : " + Hex2(b0) + "not interpretable";
        }
        at += line + "\r\n";
    }

    // The disass button; the "next 10 lines?" questions take the queued answers.
    void DisassButton() {
        // Only here is RomAddress set back to 0. Each page clears at, so at holds just the last
        // page, and each instruction's start is recorded before it is decoded.
        RomAddress = 0;
        for (;;) {
            at.clear();
            for (int i = 0; i < 10; ++i) {
                InstrAddress = RomAddress;
                DisassembleOne();
            }
            if (dialogs.ShowMessage("next 10 lines?", "Disassembler", MessageButtons::YesNo,
                                    false) != MessageAnswer::Yes)
                return;
        }
    }
};

} // namespace voklink::testing
