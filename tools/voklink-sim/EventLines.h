// EventLines: the output line of one debug event, as the debugger's output box shows it.
#pragma once

#include "board/BoardEvents.h"

#include <array>
#include <string>

namespace voklink {

enum class OutputBase { Hexadecimal = 1, Decimal = 2, Binary = 3 };

struct RegisterNames {
    const std::array<std::string, 33>* byteNames = nullptr; // ByteSymbols, or none
    const std::array<std::string, 33>* wordNames = nullptr; // WordSymbols, or none
};

// "" for events that make no line (dumps, ignored codes, a net event to itself). Text
// characters stay Windows-1252.
std::string EventLine(const BoardReport& event, const RegisterNames& names, OutputBase base);

// A byte in base 2, four digits, a blank, four digits.
std::string BitText(std::uint8_t value);

} // namespace voklink
