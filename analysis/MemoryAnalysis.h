// MemoryAnalysis: the memory window's host side — its buttons' command sequences over the
// link, the paged ROM dump and the disassembler of target ROM. One for the whole application;
// it outlives every memory window and writes into the one opened last.
#pragma once

#include "analysis/AnalyseWindow.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace voklink {

class Assembler;
class Clock;
class Debugger;
class Dialogs;
class TargetLink;

// How to call it (the Analyse command, voklink-sim):
//
//     assembler.LoadInstructionTable();    // the disassembler reads the instruction table
//     analysis.AttachWindow(&window);      // the window opened last gets all output
//     debugger.ResetTarget(Debugger::ResetProgress::Silent); // result ignored
//     analysis.DisassClick();              // ... or any other button's handler
//
// The paged commands ask their page question through Dialogs and go on while it is answered
// Yes. Without a window the texts are dropped; the exchanges with the board happen all the
// same.
class MemoryAnalysis {
  public:
    // A ROM byte whose reply does not come is requested this many times more before the
    // disassembler gives up on it. Each repeat reopens the link, and with no board attached
    // none succeeds; three repeats outlast a lost or late reply without making a page with
    // nothing attached wait for more than forty searches.
    static constexpr int kRomByteRepeats = 3;
    static constexpr int kLinesPerPage = 10;
    static constexpr int kDumpRowsPerPage = 17;
    // The debugger window's line while a page question waits, the question and a quote after it.
    static constexpr const char* kWaitingForAnswer =
        "Waiting: the board is held until the memory window's question is answered: \"";

    MemoryAnalysis(TargetLink& link, Assembler& assembler, Debugger& debugger, Dialogs& dialogs,
                   Clock& clock);

    // --- The window ------------------------------------------------------------------------
    // The window that gets the output from now on; earlier ones keep what they show.
    void AttachWindow(AnalyseWindow* window);
    // A window that closes lets go of itself. When it was the addressed one, the newest
    // window still attached is addressed again.
    void DetachWindow(AnalyseWindow* window);
    AnalyseWindow* Window() const { return window_; }

    // --- The buttons (MemoryCommands.cpp) --------------------------------------------------
    void ReadRamClick();  // RAM 0xA0..0xFF, sixteen values a line
    void WriteRamClick(); // RAM 0xA0..0xFF := its own address, the replies eight a line
    void ReadRomClick();  // the paged ROM dump from address 0, "continue?" after each page
    void WriteRomClick(); // ROM 0xA0..0xFE := address + 1, the replies eight a line
    void ResetClick();    // the debugger's ResetTarget
    void DisassClick();   // Disassemble
    void FetchClick();    // CmdFetch; its eight bytes appended
    void StopClick();     // CmdStop; nothing read, nothing shown

    // --- The disassembler (Disassembler.cpp) -----------------------------------------------
    std::int32_t RomAddress = 0;    // next ROM byte to read
    std::uint8_t CurrentByte = 0;   // the byte delivered by the last FetchRomByte
    std::uint16_t InstrAddress = 0; // address of the instruction being decoded

    // Pages of ten lines from ROM address 0, "next 10 lines?" after each.
    void Disassemble();
    // Decodes the instruction at RomAddress and appends its line (and CR LF) to at.
    void DisassembleOne();
    // The line of one decoded instruction, from InstrAddress and its bytes on.
    std::string FormatDisasmLine(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3,
                                 int length, const std::string& mnemonic, char prefix, int first,
                                 int second, int operandCount, std::int32_t value,
                                 bool hasValue) const;
    // Reads the byte at RomAddress into CurrentByte and moves RomAddress on by one. False when
    // the first request got no reply; CurrentByte then holds the reply to a repeat, or stays
    // as it was when none of kRomByteRepeats repeats got one either.
    bool FetchRomByte();

  private:
    std::uint8_t Reply(int k) const;
    void SetOutput(const std::string& text);
    void AppendOutput(const std::string& text);
    // Everything after the first byte: the line of the instruction starting with b0.
    std::string DecodeInstruction(std::uint8_t b0);
    bool AskToGoOn(const char* question, const char* title);
    bool BoardPresent();

    TargetLink& link_;
    Assembler& assembler_;
    Debugger& debugger_;
    Dialogs& dialogs_;
    Clock& clock_;
    AnalyseWindow* window_ = nullptr;     // the newest of windows_
    std::vector<AnalyseWindow*> windows_; // attached and still open, oldest first
};

} // namespace voklink
