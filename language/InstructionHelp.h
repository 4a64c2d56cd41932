// InstructionHelp: the hover text of an instruction or directive — what it does, its forms
// with their bytes, and its flags.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace voklink {

// Markdown for the mnemonic (any case); "" when it names no instruction or directive.
std::string InstructionHelp(std::string_view mnemonic);

// Every mnemonic of the instruction table, as stored (lower case, but "SC").
std::vector<std::string_view> Mnemonics();

} // namespace voklink
