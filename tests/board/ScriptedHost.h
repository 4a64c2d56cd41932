// ScriptedHost: the host's command sequences written out step by step over a real link — the
// reset, both downloads and the start preparation, the debugger's buttons and monitor loop,
// and the memory window's buttons with the disassembler — with plain texts for the windows.
#pragma once

#include "BoardHarness.h"
#include "link/HexText.h"
#include "support/RecordingClock.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace voklink::testing {

inline std::string Hex2(int value) {
    return HexText(static_cast<std::int16_t>(value), 2);
}
inline std::string Hex4(int value) {
    return HexText(static_cast<std::int16_t>(value), 4);
}

class ScriptedHost {
  public:
    // Shares the harness's link, assembler and dialogs but keeps its own clock, so its pauses are
    // recorded here rather than on the harness's clock.
    explicit ScriptedHost(BoardHarness& harness)
        : link(harness.link), assembler(harness.assembler), dialogs(harness.dialogs) {}

    TargetLink& link;
    Assembler& assembler;
    RecordingDialogs& dialogs;
    RecordingClock clock;

    // The debugger window's texts and timer, and the memory window's text box.
    std::string dt, echo, at;
    // Only a flag for tests to check; nothing here ticks by itself, and Tick runs only when a test
    // calls it.
    bool timerRunning = false;
    // 1 shows register values in hex, 2 in decimal, and any other value as bits, as chosen in
    // HandleDebugEvent.
    int NumberBase = 1;
    // Counts calls to Refresh in place of a redraw.
    int redraws = 0;

    // The debugger state the events fill.
    std::array<std::uint8_t, 8> StatusBytes{};
    // Filled seven bytes at a time by reports 0x80..0xCD, except 0x85, 0x86 and 0xC0, at offset
    // code-0x80, so the highest cell reached is 0x53.
    std::array<std::uint8_t, 128> RamImage{};
    std::array<std::uint8_t, 8> PortLevels{};
    std::array<std::uint8_t, 8> PortMarks{};
    // A copy of StatusBytes is taken at each 0x86 report.
    std::vector<std::array<std::uint8_t, 8>> statusSnapshots; // newest last
    std::vector<BoardReport> handled;                         // every event, in order

    std::uint8_t Reply(int k) const { return link.ReplyBuffer()[static_cast<std::size_t>(k)]; }
    void Message(const std::string& text) {
        dialogs.ShowMessage(text, "Voklink", MessageButtons::Ok, false);
    }
    // Big-endian from status bytes 0 and 1: 0x01, 0x23 gives 0x123.
    int Pc() const { return StatusBytes[0] << 8 | StatusBytes[1]; }

    // ---- connection and download ----

    bool ResetTarget() {
        // Drops one pending reply if there is one, then sends Step and Reset with a pause after
        // each.
        link.PollReply();
        clock.Sleep(100);
        timerRunning = false;
        link.SendCommand(CmdStep);
        clock.Sleep(100);
        link.SendCommand(CmdReset);
        clock.Sleep(50);
        bool result = false;
        int i = 0;
        // Succeeds on the first reply whose byte 1 is 0x81 or 0x82, and a missing reply shows the
        // connection message. At most 34 replies are checked; running past them returns false with
        // no message.
        if (!link.PollReply()) {
            Message("check target, check connection");
        } else {
            for (i = 0; i <= 33; ++i) {
                if (Reply(1) == 0x81 || Reply(1) == 0x82) {
                    result = true;
                    break;
                }
                if (!link.PollReply()) {
                    Message("check target, check connection");
                    break;
                }
            }
        }
        // dt records how many replies were passed over, e.g. " reset 0 ->" when the first reply
        // matched or none came.
        dt += " reset " + std::to_string(i) + " ->";
        return result;
    }

    // Cells past the code image read as 0, so the last quick block may reach beyond the image.
    std::uint8_t Image(std::int32_t address) const {
        return address < Assembler::kImageCells
                   ? assembler.CodeImage[static_cast<std::size_t>(address)]
                   : 0;
    }

    bool QuickDownload() {
        dt = "write ROM\r\n";
        // Sends blocks of four from address 0 up to the block holding LocationCounter, each with
        // the address and five image bytes. The reply must equal the XOR of the block's four bytes
        // and both address bytes, e.g. 10 20 30 40 at 0x0004 gives 0x44. The first mismatch shows
        // a message and stops, and earlier blocks stay written.
        for (std::int32_t a = 0; a <= assembler.LocationCounter; a += 4) {
            link.SendCommand(CmdWriteRomQuick, static_cast<std::uint8_t>(a % 256),
                             static_cast<std::uint8_t>(a / 256), Image(a), Image(a + 1),
                             Image(a + 2), Image(a + 3), Image(a + 4));
            link.ReadReply();
            const int check =
                Image(a) ^ Image(a + 1) ^ Image(a + 2) ^ Image(a + 3) ^ (a % 256) ^ (a / 256);
            if (Reply(1) != check) {
                Message("quick communikations error " + Hex4(a) + ":" + Hex2(Image(a)) + " <> " +
                        Hex2(Reply(1)));
                return false;
            }
        }
        return true;
    }

    bool DownloadCode() {
        dt = "write ROM\r\n";
        // The byte-by-byte way runs only after the quick way has failed and shown its message;
        // each cell is written, its echo compared, then it is read back and compared.
        if (QuickDownload())
            return true;
        for (std::int32_t a = 0; a <= assembler.LocationCounter; ++a) {
            const auto low = static_cast<std::uint8_t>(a % 256);
            const auto high = static_cast<std::uint8_t>(a / 256);
            auto fail = [&](const std::string& prefix) {
                Message(prefix + Hex4(a) + ":" + Hex2(Image(a)) + " <> " + Hex2(Reply(1)));
                return false;
            };
            link.SendCommand(CmdWriteRom, low, high, Image(a));
            link.ReadReply();
            // A bad echo or a missing read-back reply counts as a communication error; a read-back
            // that differs counts as a ROM write error.
            if (Reply(1) != Image(a))
                return fail("USBcommunikations error ");
            link.SendCommand(CmdReadRom, low, high);
            if (!link.PollReply())
                return fail("USBcommunikations error ");
            if (Reply(1) != Image(a))
                return fail("ROM write error ");
        }
        return true;
    }

    bool PrepareStart() {
        // 0x40 and 0x41 are the cells ChangeRegister writes for PC, high byte first, so these two
        // writes zero it. Only the echo of 0xE0 at 0x42 is checked, and 0x44 is written unchecked.
        WriteRam(0x40, 0);
        WriteRam(0x41, 0);
        WriteRam(0x42, 0xE0);
        if (Reply(1) != 0xE0)
            return false;
        WriteRam(0x44, 0);
        return true;
    }

    // Reads the reply so that Reply(1) holds the board's echo for the caller.
    void WriteRam(std::uint8_t address, std::uint8_t value) {
        link.SendCommand(CmdWriteRam, address, 0, value);
        link.ReadReply();
    }

    // The Run road from the reset on; false where it stops.
    bool StartRun() {
        timerRunning = false;
        // Reset, download and start preparation run in this order, and the first failure returns
        // false; a failed preparation gets its message below.
        if (!ResetTarget())
            return false;
        timerRunning = false;
        if (!DownloadCode())
            return false;
        if (!PrepareStart()) {
            Message("USB kommunikations error");
            return false;
        }
        // A successful start switches the number display back to hex and redraws.
        NumberBase = 1;
        Refresh();
        return true;
    }

    // ---- the debugger window ----

    void Refresh() { ++redraws; }

    void RunButton() {
        // Reads the run command's reply before setting the timer flag, so that reply is not left
        // for Tick.
        link.SendCommand(CmdRun);
        link.ReadReply();
        timerRunning = true;
    }

    void StepButton() {
        timerRunning = false;
        // No reply is read here, so the step's answer is left for the next Tick to handle.
        link.SendCommand(CmdStep);
        Refresh();
        timerRunning = true;
    }

    // One tick of the monitor timer; the number of events handled.
    int Tick() {
        // Polls the board, then handles queued replies until one is missing, at most 15 per tick.
        link.SendCommand(CmdPoll);
        int count = 0;
        while (count < 15 && HandleDebugEvent())
            ++count;
        return count;
    }

    // Ticks until one handles nothing (at most limit ticks); the events handled.
    int TickUntilQuiet(int limit = 1000) {
        // Stops at the first tick that handled nothing, or after limit ticks if the board keeps
        // answering.
        int total = 0;
        for (int tick = 0; tick < limit; ++tick) {
            const int count = Tick();
            total += count;
            if (count == 0)
                break;
        }
        return total;
    }

    std::string RegisterName(const std::array<std::string, Assembler::kRegisterSlots>& names,
                             const char* letter, int number) const {
        // Uses the assembler's name for the register when it has one, otherwise the letter and the
        // number, e.g. "B 3".
        if (number < static_cast<int>(names.size()) &&
            !names[static_cast<std::size_t>(number)].empty())
            return names[static_cast<std::size_t>(number)];
        return std::string(letter) + " " + std::to_string(number);
    }

    // Eight bits, high first, with a space after the high nibble: 0xA5 -> "1010 0101".
    static std::string BitText(int value) {
        std::string text;
        for (int bit = 7; bit >= 0; --bit) {
            text += (value >> bit & 1) ? "1" : "0";
            if (bit == 4)
                text += " ";
        }
        return text;
    }

    bool HandleDebugEvent() {
        // Returns false only when no reply is waiting; any reply, even one whose code is ignored,
        // counts as handled.
        if (!link.PollReply())
            return false;
        BoardReport e = ReplyBytes(link); // e[0] is E1
        handled.push_back(e);
        auto copy7 = [&](auto& target, std::size_t from) {
            for (std::size_t i = 0; i < 7; ++i)
                target[from + i] = e[1 + i];
        };
        std::string line;
        const int code = e[0];
        // Codes with the top bit set copy seven data bytes into the state arrays, and codes above
        // 0xCD are ignored; codes without it become a message line.
        if (code & 0x80) {
            if (code == 0xC0) {
                copy7(StatusBytes, 0);
            } else if (code == 0x85) {
                copy7(PortLevels, 0);
            } else if (code == 0x86) {
                copy7(PortMarks, 0);
                // 0x86 closes a set of reports: the status is snapshotted and the window redrawn.
                statusSnapshots.push_back(StatusBytes);
                Refresh();
            } else if (code <= 0xCD) {
                copy7(RamImage, static_cast<std::size_t>(code - 0x80));
            }
        } else {
            switch (code) {
            case 0x00:
                // A break is answered with a step whose reply is left for a later poll.
                link.SendCommand(CmdStep);
                Refresh();
                line = "Break";
                break;
            // e[1] is the register number and e[2] its value.
            case 0x01: {
                std::string value = NumberBase == 1   ? Hex2(e[2])
                                    : NumberBase == 2 ? std::to_string(e[2])
                                                      : BitText(e[2]);
                line = RegisterName(assembler.ByteSymbols, "B", e[1]) + ": " + value;
                break;
            }
            case 0x02: {
                // Low byte e[2], high byte e[3]: 34 12 shows "1234" in hex or 4660 in decimal.
                const int word = e[3] << 8 | e[2];
                std::string value = NumberBase == 1   ? Hex2(e[3]) + Hex2(e[2])
                                    : NumberBase == 2 ? std::to_string(word)
                                                      : BitText(e[3]) + " " + BitText(e[2]);
                line = RegisterName(assembler.WordSymbols, "W", e[1]) + ": " + value;
                break;
            }
            case 0x03:
                // Takes up to seven characters, ending at the first zero byte.
                for (std::size_t i = 1; i < 8 && e[i] != 0; ++i)
                    line += static_cast<char>(e[i]);
                break;
            case 0x04:
                line = "unknown command " + Hex2(e[1]) + Hex2(e[2]);
                break;
            case 0x05:
                line = "divide error " + Hex2(e[1]) + Hex2(e[2]);
                break;
            case 0x06:
                line = "user def:" + Hex2(e[1]) + Hex2(e[2]);
                break;
            case 0x07:
                // Shown only when e[1] and e[2] differ; a nonzero e[6] adds "OK".
                if (e[1] != e[2]) {
                    line = "NET:" + Hex2(e[1]) + ">" + Hex2(e[2]) + " | " + Hex2(e[3]) + " " +
                           Hex2(e[4]) + Hex2(e[5]);
                    if (e[6] != 0)
                        line += " OK";
                }
                break;
            default:
                break;
            }
        }
        // Newest message first.
        if (!line.empty())
            echo = line + "\r\n" + echo;
        return true;
    }

    // The register chooser: entry s answered with answer (empty: cancelled).
    void ChangeRegister(const std::string& s, const std::string& answer) {
        if (s.empty()) {
            Message("No variable to change");
            return;
        }
        // An empty answer acts as a cancel: nothing is written and no message appears.
        auto parse = [&](int& value) {
            if (answer.empty())
                return false;
            if (!assembler.ParseNumber(answer)) {
                Message(answer + " not valid");
                return false;
            }
            value = static_cast<int>(assembler.OperandValue);
            return true;
        };
        int value = 0;
        // WordOperand is asked first; a name it rejects can still be "PC", whose cells are 0x40
        // and 0x41.
        if (const bool word = assembler.WordOperand(s); word || s == "PC") {
            // Word register n sits at 0xA0+2n, so W1 shares the cells of B2 and B3. The high byte
            // goes first, e.g. 0x1234 writes 0x12 then 0x34.
            const int address = word ? 0xA0 + 2 * static_cast<int>(assembler.OperandValue) : 0x40;
            if (!parse(value))
                return;
            WriteRam(static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(value / 256));
            WriteRam(static_cast<std::uint8_t>(address + 1),
                     static_cast<std::uint8_t>(value % 256));
        } else {
            // The register number is read from OperandValue only after this check passes.
            if (!assembler.ByteOperand(s)) {
                Message("Variable not exists");
                return;
            }
            const int address = 0xA0 + static_cast<int>(assembler.OperandValue);
            if (!parse(value))
                return;
            WriteRam(static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(value));
        }
        // Every completed write ends with a stop whose reply is left unread.
        link.SendCommand(CmdStop);
    }

    // ---- the memory window ----

    void ReadRamButton() {
        // One read per cell from 0xA0 to 0xFF, with a row break before each multiple of 16: six
        // rows under the heading.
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

    void WriteRamButton() {
        // Each cell gets its own address as value; rows of 8, starting with a line break.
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
        at.clear();
        int address = 0;
        std::array<std::uint8_t, 16> row{};
        std::size_t index = 0;
        for (;;) {
            int rowsBegun = 0;
            // A page ends after the first byte of its 17th row start: 257 bytes first, 272 on each
            // later page, with no upper address bound.
            while (rowsBegun < 17) {
                // Flushes the previous row's characters first, so each character column trails its
                // bytes.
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

    void WriteRomButton() {
        // Stores a+1 at each address 0xA0..0xFE; the extra break at 0xA0 leaves a blank line under
        // the heading.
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

    void FetchButton() {
        // Appends to at, with a pause of 100 on this host's own clock before the reply is read.
        link.SendCommand(CmdFetch);
        clock.Sleep(100);
        link.ReadReply();
        at += "\r\nread 8 bytes\r\n";
        for (int k = 1; k <= 8; ++k)
            at += Hex2(Reply(k)) + " ";
    }

    // The board's answer to the stop stays queued for the next reader.
    void StopButton() { link.SendCommand(CmdStop); }

    // ---- the disassembler ----

    int RomAddress = 0;
    int CurrentByte = 0;
    int InstrAddress = 0;
    static constexpr int kFetchAttempts = 3;

    // Returns true only if the first of up to three tries answered; RomAddress advances even when
    // every try fails.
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

    // Bytes, mnemonic at column 20, operands at column 30; a port prefix gives a bare four-digit
    // value, a word prefix a comma and four digits, others a comma and two.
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

    // An empty mnemonic shows only the first byte as "not interpretable", although its operand
    // bytes were already consumed.
    void DisassembleOne() {
        std::array<int, 4> b{};
        std::string line;
        if (!FetchRomByte()) {
            Message("read ROM error at :" + Hex4(InstrAddress));
        } else {
            b[0] = CurrentByte;
            const int b0 = b[0];
            auto more = [&](int count) {
                for (int i = 1; i <= count; ++i) {
                    FetchRomByte();
                    b[static_cast<std::size_t>(i)] = CurrentByte;
                }
            };
            std::string mnemonic;
            bool applies = true;
            // If b1's top bits name "enable", the whole of b1 is the key and the register is
            // dropped: 00 E0 03 -> "enable ,03".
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
                // 10 05 BF: key 0x1004, registers 1*8 + 0xA0/32 = 13 and 0x1F.
                const int key = 0x1000 + (b[1] & 0xFC);
                mnemonic = assembler.MnemonicForOpcode(key);
                const char prefix = key < 0x1040 ? 'B' : key < 0x1080 ? 'W' : 'p';
                line = FormatDisasmLine(b, 3, mnemonic, prefix, (b[1] & 3) * 8 + (b[2] & 0xE0) / 32,
                                        b[2] & 0x1F, 2, 0, false);
                applies = !mnemonic.empty();
            } else if (b0 == 0x20 || b0 == 0x30) {
                more(3);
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
                // A0 05 -> key 0xA00, "high P05".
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
                // B1 23 -> an 11-bit target 0x123, shown as "jmp 0123".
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
        // Each page clears at, so only the last page remains.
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
