// VcdTraces: the traces of a program's VCD file from its names.
#include "timeline/VcdTraces.h"

#include "assembler/AssemblyResult.h"

namespace voklink {

// Works byte by byte, so a multibyte character becomes one '_' per byte. "led 1" becomes "led_1",
// and an empty name gives an empty reference.
std::string VcdName(const std::string& name) {
    std::string reference;
    for (const char c : name) {
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        reference += plain ? c : '_';
    }
    return reference;
}

TraceNames TraceNamesOf(const AssemblyResult& program) {
    TraceNames names;
    // Copies indexes 0..31 of the program's pin, byte and word names into the fixed arrays.
    for (std::size_t k = 0; k < names.Pins.size(); ++k) {
        names.Pins[k] = program.PinNames[k];
        names.Bytes[k] = program.ByteSymbols[k];
        names.Words[k] = program.WordSymbols[k];
    }
    return names;
}

std::vector<VcdTrace> VcdTracesFor(const AssemblyResult& program, VcdContent content) {
    return VcdTracesFor(TraceNamesOf(program), content);
}

std::vector<VcdTrace> VcdTracesFor(const TraceNames& program, VcdContent content) {
    std::vector<VcdTrace> traces;
    constexpr int kPins = 32;
    for (int pin = 0; pin < kPins; ++pin) {
        const std::string& name = program.Pins[static_cast<std::size_t>(pin)];
        if (!name.empty())
            traces.push_back({VcdTrace::Kind::Pin, pin, VcdName(name)});
    }
    // When the program names no pin at all, every pin is listed as "pin0".."pin31", so the file
    // always holds pins.
    if (traces.empty()) {
        for (int pin = 0; pin < kPins; ++pin)
            traces.push_back({VcdTrace::Kind::Pin, pin, "pin" + std::to_string(pin)});
    }
    // Register traces follow the pins: named bytes in number order, then named words in number
    // order. Unnamed registers are left out.
    if (content == VcdContent::PinsOnly)
        return traces;
    for (int number = 0; number < 32; ++number) {
        const std::string& name = program.Bytes[static_cast<std::size_t>(number)];
        if (!name.empty())
            traces.push_back({VcdTrace::Kind::ByteRegister, number, VcdName(name)});
    }
    for (int number = 0; number < 32; ++number) {
        const std::string& name = program.Words[static_cast<std::size_t>(number)];
        if (!name.empty())
            traces.push_back({VcdTrace::Kind::WordRegister, number, VcdName(name)});
    }
    return traces;
}

} // namespace voklink
