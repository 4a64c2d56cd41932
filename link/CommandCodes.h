// CommandCodes: the command codes the host sends to the board, one per command report.
#pragma once

#include <cstdint>

namespace voklink {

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

} // namespace voklink
