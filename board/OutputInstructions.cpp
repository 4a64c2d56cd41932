// OutputInstructions: what a program sends to the host — register values, texts from ROM,
// the serial line mirrored as text, user-defined and network events.
#include "board/InstructionHandlers.h"

#include <string>

namespace voklink {
namespace {

// Seven characters an event; the last event is padded with 0 bytes. No event for no text.
void QueueText(Machine& machine, const std::string& text) {
    for (std::size_t start = 0; start < text.size(); start += kTextEventCharacters) {
        BoardReport event{EventText};
        for (std::size_t i = 0; i < kTextEventCharacters && start + i < text.size(); ++i)
            event[1 + i] = static_cast<std::uint8_t>(text[start + i]);
        machine.events.Push(event);
    }
}

// A string in ROM: a length byte, then the characters.
std::string RomString(const Machine& machine, std::uint16_t address) {
    const std::uint8_t length = machine.memory.CodeByte(address);
    std::string text;
    for (int i = 1; i <= length; ++i)
        text += static_cast<char>(machine.memory.CodeByte(static_cast<std::uint16_t>(address + i)));
    return text;
}

std::string HexDigits(std::uint16_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    return text;
}

void Debug(Machine& machine, const DecodedInstruction& instruction) {
    const auto number = static_cast<std::uint8_t>(instruction.first);
    if (IsWordLayout(instruction.layout)) {
        const std::uint16_t value = machine.memory.WordRegister(instruction.first);
        machine.events.Push(MakeEvent(EventWordOut, number, static_cast<std::uint8_t>(value),
                                      static_cast<std::uint8_t>(value >> 8)));
    } else {
        machine.events.Push(
            MakeEvent(EventByteOut, number, machine.memory.ByteRegister(instruction.first)));
    }
}

void Echo(Machine& machine, const DecodedInstruction& instruction) {
    QueueText(machine, RomString(machine, instruction.value));
}

// The serial instructions send on the pin (which idles high and is marked) and the board
// mirrors what they send to the host as text events.
std::uint16_t SerialValue(Machine& machine, const DecodedInstruction& instruction) {
    machine.ports.Pulse(instruction.first);
    machine.ports.SetLevel(instruction.first, true);
    return machine.memory.WordRegister(instruction.second);
}

void SerialString(Machine& machine, const DecodedInstruction& instruction) {
    QueueText(machine, RomString(machine, SerialValue(machine, instruction)));
}

void SerialHex(Machine& machine, const DecodedInstruction& instruction) {
    QueueText(machine, HexDigits(SerialValue(machine, instruction), 4));
}

void SerialDecimal(Machine& machine, const DecodedInstruction& instruction) {
    QueueText(machine, std::to_string(SerialValue(machine, instruction)));
}

void SerialCharacter(Machine& machine, const DecodedInstruction& instruction) {
    const auto character = static_cast<char>(SerialValue(machine, instruction) & 0xFF);
    QueueText(machine, std::string(1, character));
}

void SerialDumpByte(Machine& machine, const DecodedInstruction& instruction) {
    QueueText(machine, HexDigits(SerialValue(machine, instruction) & 0xFF, 2));
}

void UsbSend(Machine& machine, const DecodedInstruction& instruction) {
    const std::uint16_t value = machine.memory.WordRegister(instruction.first);
    machine.events.Push(MakeEvent(EventUserDefined, static_cast<std::uint8_t>(value >> 8),
                                  static_cast<std::uint8_t>(value)));
}

// netput Wmessage, Wdata: from this board's net address to the high byte of Wmessage, with
// the low byte of Wmessage and the two bytes of Wdata. No other station answers: no ack.
void NetPut(Machine& machine, const DecodedInstruction& instruction) {
    const std::uint16_t message = machine.memory.WordRegister(instruction.first);
    const std::uint16_t data = machine.memory.WordRegister(instruction.second);
    const auto own = static_cast<std::uint8_t>(machine.peripherals.config[ConfigSlot::NetAddress]);
    machine.events.Push(MakeEvent(
        EventNet, own, static_cast<std::uint8_t>(message >> 8), static_cast<std::uint8_t>(message),
        static_cast<std::uint8_t>(data >> 8), static_cast<std::uint8_t>(data), 0));
}

} // namespace

const std::vector<HandlerBinding>& OutputHandlers() {
    static const std::vector<HandlerBinding> handlers = {
        {OperationId::Debug, Debug},
        {OperationId::Echo, Echo},
        {OperationId::SerialString, SerialString},
        {OperationId::SerialHex, SerialHex},
        {OperationId::SerialDecimal, SerialDecimal},
        {OperationId::SerialCharacter, SerialCharacter},
        {OperationId::SoftSerialCharacter, SerialCharacter},
        {OperationId::SerialDumpByte, SerialDumpByte},
        {OperationId::UsbSend, UsbSend},
        {OperationId::NetPut, NetPut},
    };
    return handlers;
}

} // namespace voklink
