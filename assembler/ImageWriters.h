// ImageWriters: the assembled code image as Intel HEX, raw bytes, a hex dump or a listing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace voklink {

struct AssemblyResult;

// The image from address 0 to LocationCounter - 1. Addresses past the image's cells (only an
// ORG after the last code byte reaches them) hold no code and read as 0.
std::vector<std::uint8_t> AssembledImage(const AssemblyResult& assembler);

// Data records of 16 bytes (type 00) from address 0, then the end record. Lines end in LF.
std::string IntelHexText(const std::vector<std::uint8_t>& image);

// Lines "AAAA: XX XX ... XX", 16 bytes a line, the address of the line's first byte.
std::string HexDumpText(const std::vector<std::uint8_t>& image);

// Line number, address, bytes and source line for every source line, then the named
// registers, pins, constants and labels. Text in the source's character set, LF line ends.
std::string ListingText(const AssemblyResult& assembler);

} // namespace voklink
