// Vcd: a record of dumps as a Value Change Dump file, which GTKWave, PulseView and sigrok read —
// pins as 1-bit wires, registers as 8- and 16-bit vectors, named as in the source.
#pragma once

#include "timeline/DumpRecord.h"

#include <string>
#include <vector>

namespace voklink {

struct VcdTrace {
    enum class Kind { Pin, ByteRegister, WordRegister };
    Kind What = Kind::Pin;
    int Number = 0;   // pin 0..31, register 0..31
    std::string Name; // a VCD reference: no blanks
};

struct VcdHeader {
    std::string Date;    // as the file should say it
    std::string Version; // "Voklink 0.1"
};

// The whole file: the header (date, version, timescale 1 us), one scope "board" with a
// variable a trace, the values of the first sample, then each change at its time. A pin
// marked without a change of level since the sample before pulsed in between: it is written
// as a pulse halfway between the two samples, so a pulse shorter than the dump interval stays
// in view. Times count from the first sample.
std::string VcdText(const std::vector<DumpSample>& samples, const std::vector<VcdTrace>& traces,
                    const VcdHeader& header);

} // namespace voklink
