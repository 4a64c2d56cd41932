// InstructionHelp: what each instruction does and how it sets the flags, as the board reference
// (docs/board.md) tells it, with its forms and bytes read from the instruction table.
#include "language/InstructionHelp.h"

#include "assembler/Assembler.h"
#include "assembler/InstructionTable.h"
#include "assembler/OperandTypes.h"
#include "link/HexText.h"

#include <array>
#include <string>

namespace voklink {
namespace {

// One row of help per mnemonic, matched to the instruction table by the mnemonic string alone;
// text follows the bold name, and carry and zero fill the flags line that InstructionHelp prints
// after the forms.
struct Effect {
    // EffectOf compares bytes exactly, so a row whose spelling or case differs from the table's
    // entry never matches, and that instruction's help then lacks both its effect text and its
    // flags line.
    std::string_view mnemonic; // as the table stores it, lower case but "SC"
    std::string_view text;
    // Only this field is tested for emptiness; when it is non-empty, zero is printed beside it as
    // is, so such a row needs a zero text as well.
    std::string_view carry; // "" for a directive
    std::string_view zero;
};

// Shared by every row whose flag follows the value written, so those rows all print the same
// words.
constexpr std::string_view kResult = "set from the result";

// One row per mnemonic; the board reference's tables, row by row.
constexpr Effect kEffects[] = {
    {"mov", "destination = source", "-", "-"},
    {"la", "W = address of the label (the encoding of `mov W, k`)", "-", "-"},
    {"add", "destination += source", "carry out", kResult},
    {"sub", "destination -= source", "borrow", kResult},
    {"cmp", "as `sub`, the result not stored", "borrow", kResult},
    {"and", "bitwise and", "0", kResult},
    {"or", "bitwise or", "0", kResult},
    {"xor", "bitwise exclusive or", "0", kResult},
    {"mul", "W = low 16 bits of W x source", "product > 0xFFFF", kResult},
    {"div",
     "W = W / source (unsigned quotient); by zero W stays, a divide-error event is sent and "
     "the program goes on",
     "0 (1 on zero)", "set from the result (unchanged on zero)"},
    {"inc", "+1", "carry out", kResult},
    {"dec", "-1", "borrow", kResult},
    {"inv", "bitwise not", "-", kResult},
    {"clr", "0", "-", "1"},
    {"rr", "rotate right through C: bit 0 to C, old C to the top bit", "bit 0", kResult},
    {"rl", "rotate left through C: top bit to C, old C to bit 0", "top bit", kResult},
    {"jmp", "jump to the label", "-", "-"},
    {"goto", "jump to the label (as `jmp`)", "-", "-"},
    {"jz", "jump when Z is set", "-", "-"},
    {"jnz", "jump when Z is clear", "-", "-"},
    {"jc", "jump when C is set", "-", "-"},
    {"jnc", "jump when C is clear", "-", "-"},
    {"jmpi", "jump to the address in W", "-", "-"},
    {"call", "push the return address (2 bytes), jump to the label", "-", "-"},
    {"ret", "pop the return address and jump there", "-", "-"},
    {"reti", "pop the return address and jump there (end of an interrupt)", "-", "-"},
    {"decjnz", "B -= 1; jump when B is not 0 (the label within -128..127 bytes)", "-", kResult},
    {"decjz", "B -= 1; jump when B is 0 (the label within -128..127 bytes)", "-", kResult},
    {"break", "break event, full dump, stop at the break", "-", "-"},
    {"SC", "set C", "1", "-"},
    {"cc", "clear C", "0", "-"},
    {"sz", "set Z", "-", "1"},
    {"cz", "clear Z", "-", "0"},
    {"readram", "B1 = RAM[B2]", "-", kResult},
    {"writeram", "RAM[B2] = B1", "-", "-"},
    {"readrom", "W1 = the ROM byte at W2 modulo 2048 (high byte 0)", "-", kResult},
    {"writerom", "the ROM byte at W2 modulo 2048 = low byte of W1", "-", "-"},
    {"peek", "low byte of W = RAM[high byte of W]", "-", kResult},
    {"poke", "RAM[high byte of W] = low byte of W", "-", "-"},
    {"push", "1 / 2 bytes onto the stack", "-", "-"},
    {"pop", "1 / 2 bytes off the stack", "-", "-"},
    {"high", "drive the pin high", "-", "-"},
    {"low", "drive the pin low", "-", "-"},
    {"toggle", "change the pin's level", "-", "-"},
    {"pin", "read the pin", "level", "not level"},
    {"sound", "a tone on the pin for W", "-", "-"},
    {"burst", "a burst on the pin for W", "-", "-"},
    {"rcsend", "send the remote-control code W on the pin", "-", "-"},
    {"pulsout", "a pulse of length W on the pin", "-", "-"},
    {"pwm", "pulse-width output W on the pin", "-", "-"},
    {"count", "W = edges counted on the pin", "-", kResult},
    {"pulsin", "W = width of a pulse on the pin", "-", kResult},
    {"edge", "W = time to the next edge on the pin", "-", kResult},
    {"mlread", "W = a word read from the one-wire bus on the pin", "-", "0"},
    {"mlwrite", "write W to the one-wire bus on the pin", "-", "-"},
    {"mlreset", "reset the one-wire bus on the pin", "1 when no device answers", "-"},
    {"mbspy", "watch the bus on the pin", "0 when nothing was seen", "-"},
    {"debug", "byte-out (B) or word-out (W) event to the debugger", "-", "-"},
    {"echo", "the string at the label as text events, seven characters an event", "-", "-"},
    {"serstr", "serial output on the pin of the string at the ROM address in W", "-", "-"},
    {"serhex", "serial output on the pin of W as four hexadecimal digits", "-", "-"},
    {"serdec", "serial output on the pin of W in decimal", "-", "-"},
    {"serout", "serial output on the pin of the character in the low byte of W", "-", "-"},
    {"sout", "software serial output on the pin of the character in the low byte of W", "-", "-"},
    {"dumpch", "serial output on the pin of the low byte of W as two hexadecimal digits", "-", "-"},
    {"usbsend", "user-defined event with the two bytes of W", "-", "-"},
    {"netput", "net message to the station in the high byte of W1, with W1's low byte and W2", "-",
     "-"},
    {"netget", "W1, W2 = a net message received (0 when none)", "1", "1"},
    {"config", "configuration slot k mod 16 = W", "-", "-"},
    {"state", "W = configuration slot k mod 16", "-", kResult},
    {"setup", "configuration slot 0 = k", "-", "-"},
    {"pwmpresc", "configuration slot 1 = B (PWM prescaler)", "-", "-"},
    {"txbaud", "configuration slot 2 = W (transmit baud rate)", "-", "-"},
    {"netadr", "configuration slot 3 = k (this board's net address)", "-", "-"},
    {"rxinit", "configuration slot 4 = W (receiver set-up)", "-", "-"},
    {"rcfreq", "configuration slot 5 = B (remote-control frequency)", "-", "-"},
    {"dirs", "configuration slot 6 = W (pin directions)", "-", "-"},
    {"pwm0", "configuration slot 7 = W (PWM channel 0)", "-", "-"},
    {"pwm1", "configuration slot 8 = W (PWM channel 1)", "-", "-"},
    {"enable", "control byte (RAM 0x44) = low byte of k: the interrupts enabled", "-", "-"},
    {"disable", "control byte = 0: no interrupts", "-", "-"},
    {"pause", "wait k milliseconds", "-", "-"},
    {"delay", "wait W milliseconds", "-", "-"},
    {"random", "B = the next step of the 16-bit random sequence", "-", kResult},
    {"rxstate", "B = the receiver's state", "-", kResult},
    {"rcrece", "W = a remote-control code received", "-", kResult},
    {"rxfirst", "W = the first byte received", "-", kResult},
    {"rxlast", "W = the last byte received", "-", kResult},
    {"usrec", "W = a word received over USB", "-", kResult},
    {"adc0", "W = analogue input 0", "-", kResult},
    {"adc1", "W = analogue input 1", "-", kResult},
    {"adc2", "W = analogue input 2", "-", kResult},
    {"charg", "W1 = the charge time measured", "-", kResult},
    {"org", "go on at a higher address; the gap is filled with zero bytes", "", ""},
    {"string", "a length byte, then the characters of the text", "", ""},
    {"db", "bytes 0..255", "", ""},
    {"da", "the labels' addresses, high byte first", "", ""},
    {"dw", "16-bit words, high byte first", "", ""},
    {"end", "the end of the program; text after it is not read", "", ""},
};

// Linear search through kEffects in order; the first equal mnemonic wins, so a later duplicate row
// would never be shown.
const Effect* EffectOf(std::string_view mnemonic) {
    for (const Effect& effect : kEffects) {
        if (effect.mnemonic == mnemonic)
            return &effect;
    }
    // No row for this mnemonic: InstructionHelp then prints the name, the forms and nothing else.
    return nullptr;
}

// The operands of a form as a programmer writes them.
std::string_view FormOperands(const InstructionEntry& row, OperandLayout layout) {
    // Maps each operand layout to the operands as written in source; the row is consulted only for
    // WordValue, where one layout covers three different shapes.
    switch (layout) {
    case OperandLayout::None:
        return "";
    case OperandLayout::BytePair:
        return "B, B";
    case OperandLayout::WordPair:
        return "W, W";
    case OperandLayout::PinWord:
        return "pin, W";
    case OperandLayout::ByteValue:
        return "B, k";
    case OperandLayout::Value8:
        return "k";
    case OperandLayout::WordValue:
        // A row whose operand type is Value16 takes the value alone, although its layout says
        // WordValue.
        if (row.type == OperandType::Value16)
            return "k";
        // "la" is written with a label where other WordValue forms take a number, though it uses
        // the `mov W, k` encoding.
        return row.mnemonic == "la" ? "W, label" : "W, k";
    case OperandLayout::ByteRegister:
        return "B";
    case OperandLayout::WordRegister:
        return "W";
    case OperandLayout::Pin:
        return "pin";
    case OperandLayout::Jump:
        return "label";
    case OperandLayout::RelativeJump:
        return "B, label";
    }
    // Reached only for a layout value outside the cases above; the empty result makes the form
    // print as the bare mnemonic.
    return "";
}

} // namespace

// Builds Markdown help for one mnemonic: bold name, effect, then either a directive line or one
// bullet per form, then the flags; an unknown mnemonic gives an empty string, which callers can
// treat as no help.
std::string InstructionHelp(std::string_view mnemonic) {
    // The lookup is done on the upper-cased name, so the caller's case does not matter; the
    // table's own spelling is what gets printed.
    const int slot = FindInstructionSlot(Assembler::UpperCase(mnemonic));
    if (slot < 0)
        return {};
    // slot is known to be non-negative here, so converting it to an index keeps its value.
    const InstructionEntry& row = InstructionRows()[static_cast<std::size_t>(slot)];
    // Looked up by the table's spelling, not the caller's, so "MOV" and "mov" both find the "mov"
    // row.
    const Effect* effect = EffectOf(row.mnemonic);
    std::string text = "**" + std::string(row.mnemonic) + "**";
    if (effect != nullptr)
        text += ": " + std::string(effect->text);
    text += "\n\n";
    const auto forms = FormsOf(row);
    // A row without forms is shown as a directive: one line with its operand shape, and it returns
    // before the flags line, so any flags given for such a row are never printed.
    if (forms.empty()) {
        text += "Directive: `" + std::string(row.mnemonic) + " " +
                std::string(DescribeOperandType(row.type).shape) + "`\n";
        return text;
    }
    text += "Forms:\n";
    // One bullet per form, in FormsOf's order, each with its operands, encoded size and opcode.
    for (const OperandForm& form : forms) {
        const std::string_view operands = FormOperands(row, form.layout);
        text += "- `" + std::string(row.mnemonic);
        // Forms without operands print as the bare mnemonic, with no trailing space before the
        // closing backtick.
        if (!operands.empty())
            text += " " + std::string(operands);
        // The size comes from the form's encoding and picks the singular only at one: a two-byte
        // encoding reads ": 2 bytes, opcode " followed by FormValue cut to 16 bits and shown by
        // Hex4.
        text += "`: " + std::to_string(DescribeEncoding(form.encoding).length) +
                (DescribeEncoding(form.encoding).length == 1 ? " byte" : " bytes") + ", opcode " +
                Hex4(static_cast<std::uint16_t>(FormValue(row, form))) + "\n";
    }
    // Printed only when a row was found and its carry text is non-empty, so directive rows with ""
    // and instructions without a row get no flags line.
    if (effect != nullptr && !effect->carry.empty()) {
        text +=
            "\nFlags: C " + std::string(effect->carry) + ", Z " + std::string(effect->zero) + "\n";
    }
    return text;
}

// Every non-empty mnemonic in the table, in table order, spelled as the table stores it; these are
// views of the table's strings, not copies.
std::vector<std::string_view> Mnemonics() {
    std::vector<std::string_view> names;
    for (const InstructionEntry& row : InstructionRows()) {
        if (!row.mnemonic.empty())
            names.push_back(row.mnemonic);
    }
    return names;
}

} // namespace voklink
