// Number notations and the operand classifiers, with the messages they show themselves.
#include "AssemblerHarness.h"

#include <gtest/gtest.h>

namespace voklink::testing {
namespace {

class Operands : public ::testing::Test {
  protected:
    RecordingDialogs dialogs;
    Assembler assembled{dialogs};
    AssemblerProbe assembler{assembled};

    // The tables are loaded before each test, so every name table starts empty.
    void SetUp() override { assembler.InitAssemblerTables(); }
};

TEST_F(Operands, NumberNotations) {
    // A prefix without digits reads as 0. Values from 65536 up to 2147483647 are turned down yet
    // still stored, so the value column is checked for them too.
    const struct {
        const char* text;
        bool valid;
        std::int32_t value; // checked when valid or too large
    } cases[] = {
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"H1F", true, 31},
        {"h1f", true, 31},
        {"0B101", true, 5},
        {"0b101", true, 5},
        {"31", true, 31},
        {"0x", true, 0},
        {"H", true, 0},
        {"0B", true, 0},
        {"65535", true, 65535},
        {"0xFFFF", true, 65535},
        {"007", true, 7},
        {"0B1111111111111111", true, 65535},
        {"65536", false, 65536},
        {"0x10000", false, 65536},
        {"2147483647", false, 2147483647},
    };
    for (const auto& c : cases) {
        // Presetting -1 keeps a case that leaves OperandValue untouched from passing by chance.
        assembler.OperandValue = -1;
        EXPECT_EQ(assembler.ParseNumber(c.text), c.valid) << c.text;
        EXPECT_EQ(assembler.OperandValue, c.value) << c.text;
    }
    // Texts that are no number return false and leave OperandValue as it was, here 1234.
    for (const char* notANumber : {"1E3", "-5", "0B102", "12H", "0xG", "Hx", "1 2", "B1"}) {
        assembler.OperandValue = 1234;
        EXPECT_FALSE(assembler.ParseNumber(notANumber)) << notANumber;
        EXPECT_EQ(assembler.OperandValue, 1234) << notANumber;
    }
    // None of the cases above shows a message, not even those too large for 16 bits.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Operands, DigitsBeyond32BitsAbandonWithAMessage) {
    // Each of these is above 2147483647, the largest value 32 signed bits hold; such a number
    // abandons with one message that names the text.
    for (const char* text : {"2147483648", "0x80000000", "H123456789", "99999999999"}) {
        dialogs.shown.clear();
        EXPECT_THROW(assembler.ParseNumber(text), AssemblyAbandoned) << text;
        ASSERT_EQ(dialogs.Texts().size(), 1u);
        EXPECT_EQ(dialogs.Texts()[0], std::string("number too large for 32 bits :") + text);
    }
    // Thirty-two binary ones are 4294967295, which is also past that limit.
    EXPECT_THROW(assembler.ParseNumber("0B" + std::string(32, '1')), AssemblyAbandoned);
    try {
        // Marking a line start and setting line number 0 shows what an abandon outside a pass
        // carries: no line, no change to LineStart, and no failing selection.
        assembler.LineStart[1] = 77;
        assembler.LineNo = 0;
        assembler.ParseNumber("4294967296");
        ADD_FAILURE() << "4294967296 did not abandon";
    } catch (const AssemblyAbandoned& abandoned) {
        EXPECT_EQ(abandoned.LineNumber(), 0) << "outside an assembly there is no line";
        EXPECT_EQ(assembler.LineStart[1], 77) << "and no table is touched";
        EXPECT_FALSE(assembler.FailingSelection.has_value());
    }
    // Thirty-one binary ones are 2147483647, which fits, so nothing abandons; the value is still
    // too large, so the parse returns false.
    EXPECT_FALSE(assembler.ParseNumber("0B" + std::string(31, '1'))) << "fits, too large";
}

TEST_F(Operands, RegisterDesignators) {
    // Every text goes to both parsers: B takes byte registers 0..31 and W takes word registers
    // 0..31, in either case and with leading zeros. Of the out-of-range cases, only B32 shows a
    // message; W32 is turned down silently.
    const struct {
        const char* text;
        bool byte; // ParseByteRegister
        bool word; // ParseWordRegister
        std::int32_t value;
        const char* message;
    } cases[] = {
        {"b7", true, false, 7, ""},   {"B07", true, false, 7, ""},
        {"B31", true, false, 31, ""}, {"B32", false, false, 0, "value is out of range :B32"},
        {"B3X", false, false, 0, ""}, {"W31", false, true, 31, ""},
        {"w0", false, true, 0, ""},   {"W32", false, false, 0, ""},
        {"X1", false, false, 0, ""},
    };
    for (const auto& c : cases) {
        dialogs.shown.clear();
        assembler.OperandValue = -1;
        EXPECT_EQ(assembler.ParseByteRegister(c.text), c.byte) << c.text;
        EXPECT_EQ(assembler.ParseWordRegister(c.text), c.word) << c.text;
        // The value is checked only after a parse succeeds.
        if (c.byte || c.word) {
            EXPECT_EQ(assembler.OperandValue, c.value) << c.text;
        }
        const auto texts = dialogs.Texts();
        // Only the first message is compared; a case that expects none has an empty message.
        EXPECT_EQ(texts.empty() ? "" : texts[0], c.message) << c.text;
    }
}

TEST_F(Operands, PrefixWithoutDigitsAbandons) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {{"B", "register number missing :B"},
                 {"w", "register number missing :w"},
                 {"PIN", "pin number missing :PIN"}};
    for (const auto& c : cases) {
        dialogs.shown.clear();
        // The block stops at the first throw. One message per case means the parsers ahead of the
        // one for the prefix turn the text down without a message; "PIN" passes both register
        // parsers before ParsePin abandons.
        EXPECT_THROW(
            {
                assembler.ParseByteRegister(c.text);
                assembler.ParseWordRegister(c.text);
                assembler.ParsePin(c.text);
            },
            AssemblyAbandoned)
            << c.text;
        EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.message});
    }
}

TEST_F(Operands, PinDesignatorAndPinOperand) {
    // A pin designator takes its number in any notation; 0x1F is 31.
    EXPECT_TRUE(assembler.ParsePin("pin0x1F"));
    EXPECT_EQ(assembler.OperandValue, 31);
    EXPECT_FALSE(assembler.ParsePin("PINX"));
    EXPECT_FALSE(assembler.ParsePin("P1"));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(assembler.ParsePin("PIN32"));
    EXPECT_FALSE(assembler.ParsePin("PIN70000"));
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"value is out of range :PIN32",
                                                         "value is out of range :PIN70000"}));

    // PinOperand takes a pin name, matched case-sensitively, or a plain number from 0 to 31, and
    // shows its own out-of-range messages.
    dialogs.shown.clear();
    assembler.PinNames[3] = "LED";
    EXPECT_TRUE(assembler.PinOperand("LED"));
    EXPECT_EQ(assembler.OperandValue, 3);
    EXPECT_FALSE(assembler.PinOperand("led"));
    EXPECT_FALSE(assembler.PinOperand("PIN3")) << "PINn is for DEFINE only";
    EXPECT_TRUE(assembler.PinOperand("0x1F"));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(assembler.PinOperand("40"));
    EXPECT_FALSE(assembler.PinOperand("65536"));
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Value is out of range :40",
                                                         "Value is out of range :65536"}));
}

TEST_F(Operands, NamesComeFirstAndStayInTheirKind) {
    assembler.ByteSymbols[5] = "count";
    assembler.WordSymbols[2] = "ptr";
    // Byte slot 1 carries the name "B2", which looks like the designator of register 2.
    assembler.ByteSymbols[1] = "B2";
    assembler.Constants[0] = {"MAX", 127};
    assembler.Labels[0] = {"LOOP", 0x10};

    EXPECT_TRUE(assembler.ByteOperand("count"));
    EXPECT_EQ(assembler.OperandValue, 5);
    EXPECT_FALSE(assembler.WordOperand("count"));
    EXPECT_FALSE(assembler.ConstantOperand("count"));
    EXPECT_FALSE(assembler.ByteOperand("Count")) << "names are case-sensitive";
    EXPECT_TRUE(assembler.WordOperand("ptr"));
    EXPECT_EQ(assembler.OperandValue, 2);
    EXPECT_TRUE(assembler.ByteOperand("B2"));
    EXPECT_EQ(assembler.OperandValue, 1) << "a name wins over the designator";
    EXPECT_TRUE(assembler.ConstantOperand("MAX"));
    EXPECT_EQ(assembler.OperandValue, 127);
    EXPECT_TRUE(assembler.ConstantOperand("H100"));
    EXPECT_EQ(assembler.OperandValue, 256);
    // A label is not a constant operand; FindLabel is what finds it.
    EXPECT_FALSE(assembler.ConstantOperand("LOOP"));
    EXPECT_TRUE(assembler.FindLabel("LOOP"));
    EXPECT_EQ(assembler.OperandValue, 0x10);
    EXPECT_FALSE(assembler.FindLabel("loop"));
    EXPECT_TRUE(dialogs.shown.empty());

    // A constant above 65535 is refused with a message.
    EXPECT_FALSE(assembler.ConstantOperand("65536"));
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Value is out of range :65536"});
}

} // namespace
} // namespace voklink::testing
