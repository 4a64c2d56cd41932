// VcdTraces: which traces a program's VCD file holds — the pins it names with DEFINE … PIN (all
// 32 when it names none), and the byte and word registers it names — with the names of its
// source.
#pragma once

#include "timeline/Vcd.h"

#include <vector>

namespace voklink {

struct AssemblyResult;

enum class VcdContent { PinsAndRegisters, PinsOnly };

std::vector<VcdTrace> VcdTracesFor(const AssemblyResult& program, VcdContent content);

// A name as a VCD reference: letters, digits and '_' kept, anything else '_'.
std::string VcdName(const std::string& name);

} // namespace voklink
