// Protocol: what the host and the board say to each other over USB — identification, report
// sizes, command codes, replies, debug events and the RAM cells that hold the CPU's state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace voklink {

// --- identification ---
inline constexpr std::uint16_t kTargetVendorId = 0x0461;
inline constexpr std::uint16_t kTargetProductId = 0x0065;

// --- reports ---
// A command report: report ID 0, then the command code and seven argument bytes.
inline constexpr std::size_t kCommandReportLength = 9;
// An input report: report ID 0, then reply bytes 1..8.
inline constexpr std::size_t kInputReportLength = 9;
inline constexpr std::size_t kReplyBytes = 8;

// --- commands ---
// Command byte 1 of every command report. Bytes 2..8 carry the arguments: a RAM address in
// byte 2, a ROM address low byte in 2 and high byte in 3, a value in 4.
inline constexpr std::uint8_t CmdStop = 0x00;          // no reply read
inline constexpr std::uint8_t CmdRun = 0x01;           // ReadReply, not examined
inline constexpr std::uint8_t CmdStep = 0x02;          // no reply read
inline constexpr std::uint8_t CmdWriteRam = 0x04;      // ReadReply: byte 1 = value now at address
inline constexpr std::uint8_t CmdReadRam = 0x05;       // ReadReply: byte 1 = RAM byte
inline constexpr std::uint8_t CmdWriteRom = 0x06;      // ReadReply: byte 1 echoes the value
inline constexpr std::uint8_t CmdReadRom = 0x07;       // PollReply: byte 1 = ROM byte
inline constexpr std::uint8_t CmdReset = 0x08;         // PollReply until byte 1 = 0x81 or 0x82
inline constexpr std::uint8_t CmdFetch = 0x09;         // ReadReply: bytes 1..8 from the board
inline constexpr std::uint8_t CmdPoll = 0x0B;          // PollReply per debug event
inline constexpr std::uint8_t CmdWriteRomQuick = 0x0D; // ReadReply: byte 1 = check byte

// --- replies (byte 1) ---
inline constexpr std::uint8_t kReadyReply = 0x81;      // after a reset
inline constexpr std::uint8_t kOtherReadyReply = 0x82; // also taken as ready by the host
inline constexpr std::uint8_t kRunAcknowledge = 0x40;  // CmdRun's answer

// CmdFetch's reply, bytes 1..8 at indexes 0..7: PC high, PC low, stack pointer, flags, control
// byte, the board's state, the events waiting, the firmware version.
namespace FetchReply {
inline constexpr std::size_t State = 5;
inline constexpr std::size_t EventsWaiting = 6;
inline constexpr std::uint8_t Halted = 0;
inline constexpr std::uint8_t Running = 1;
inline constexpr std::uint8_t Stepping = 2;
inline constexpr std::uint8_t AtBreak = 3;
} // namespace FetchReply

// --- debug events: byte 1 the event code, bytes 2..8 its data ---
inline constexpr std::uint8_t EventBreak = 0x00;
inline constexpr std::uint8_t EventByteOut = 0x01;     // register number, value
inline constexpr std::uint8_t EventWordOut = 0x02;     // register number, low, high
inline constexpr std::uint8_t EventText = 0x03;        // up to seven characters, 0-padded
inline constexpr std::uint8_t EventBadCommand = 0x04;  // first two instruction bytes
inline constexpr std::uint8_t EventDivideError = 0x05; // instruction address high, low
inline constexpr std::uint8_t EventUserDefined = 0x06; // two bytes
inline constexpr std::uint8_t EventNet = 0x07;         // from, to, four data bytes, ack
inline constexpr std::uint8_t EventRamBase = 0x80;     // + k: RAM 0xA0 + k .. 0xA6 + k
inline constexpr std::uint8_t EventRamLast = 0xCD;     // the last RAM event of a dump
// Port levels and marks lie inside the range of RAM event codes: test for them first.
inline constexpr std::uint8_t EventPortLevels = 0x85;
inline constexpr std::uint8_t EventPortMarks = 0x86; // closes a dump
inline constexpr std::uint8_t EventStatus = 0xC0;    // PC high, PC low, SP, flags, 0x44..0x46

// The RAM events of a dump start at these offsets from 0xA0: entries 0..83.
inline constexpr std::array<std::uint8_t, 12> kDumpRamOffsets = {0,  7,  14, 21, 28, 35,
                                                                 42, 49, 56, 63, 70, 77};
// A full dump: the RAM events, the status, the port levels and the port marks.
inline constexpr std::size_t kDumpEventCount = kDumpRamOffsets.size() + 3;
// Characters one text event carries.
inline constexpr std::size_t kTextEventCharacters = 7;
// The host reads at most this many events after one CmdPoll.
inline constexpr std::size_t kEventsPerPoll = 15;

// --- the RAM cells where the CPU keeps its state; the host reads and writes the same ---
namespace TargetRam {
inline constexpr std::uint8_t ProgramCounterHigh = 0x40;
inline constexpr std::uint8_t ProgramCounterLow = 0x41;
inline constexpr std::uint8_t StackPointer = 0x42;
inline constexpr std::uint8_t Flags = 0x43;     // bit 0 carry C, bit 2 zero Z
inline constexpr std::uint8_t Control = 0x44;   // interrupt enable byte (enable / disable)
inline constexpr std::uint8_t Registers = 0xA0; // B0..B31 = W0..W15; W16..W31 at 0xC0..0xDF
inline constexpr std::uint8_t StackBottom = 0xE0;
inline constexpr std::uint16_t StackEnd = 0xF0; // one past the last stack cell
} // namespace TargetRam

} // namespace voklink
