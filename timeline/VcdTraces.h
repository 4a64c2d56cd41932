// VcdTraces: which traces a program's VCD file holds — the pins it names with DEFINE … PIN (all
// 32 when it names none), and the byte and word registers it names — with the names of its
// source.
#pragma once

#include "timeline/Vcd.h"

#include <vector>

namespace voklink {

struct AssemblyResult;

enum class VcdContent { PinsAndRegisters, PinsOnly };

std::vector<VcdTrace> VcdTracesFor(const TraceNames& names, VcdContent content);
std::vector<VcdTrace> VcdTracesFor(const AssemblyResult& program, VcdContent content);

// The names of a program's pins and registers.
TraceNames TraceNamesOf(const AssemblyResult& program);

// A name as a VCD reference: letters, digits and '_' kept, anything else '_'.
std::string VcdName(const std::string& name);

} // namespace voklink
