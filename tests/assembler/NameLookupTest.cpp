// Names found while a pass runs: the first slot that holds a name wins, wherever free slots
// lie, as a search slot by slot from slot 0 finds it, also in tables changed between passes.
#include "AssemblerHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace voklink::testing {
namespace {

class NameLookup : public ::testing::Test {
  protected:
    RecordingDialogs dialogs;
    // Members are built in declaration order, so the dialogs exist before this assembler takes
    // them, and the assembler exists before the probe that wraps it.
    Assembler assembled{dialogs};
    AssemblerProbe assembler{assembled};

    // The code pass alone over one line and END, with the tables as the test left them.
    std::vector<int> CodeOf(const std::string& line) {
        // Only the code pass runs, so the tables keep whatever the test put in them; no symbol or
        // address pass refills them first.
        assembler.SourceText = CrLfText({line, "END"});
        EXPECT_TRUE(assembler.prep_code()) << line;
        EXPECT_EQ(assembler.MessageTexts(), std::vector<std::string>{}) << line;
        // The bytes the line emitted are the image from 0 up to the location counter; "inc R" with
        // R in byte slot 3 gives the two bytes 40 03.
        return std::vector<int>(assembler.CodeImage.begin(),
                                assembler.CodeImage.begin() + assembler.LocationCounter);
    }
};

// Each case writes a later slot and then an earlier one with the same name, so the earlier slot
// winning is not just the last write winning.
TEST_F(NameLookup, FirstSlotWinsInEveryTable) {
    const struct {
        const char* what;
        std::function<void(AssemblerProbe&)> fill;
        const char* line;
        const char* bytes;
    } cases[] = {
        {"byte register named twice",
         [](AssemblerProbe& a) {
             a.ByteSymbols[7] = "R";
             a.ByteSymbols[3] = "R";
         },
         "inc R", "40 03"},
        {"word register named twice",
         [](AssemblerProbe& a) {
             a.WordSymbols[30] = "P";
             a.WordSymbols[9] = "P";
         },
         "inc P", "60 09"},
        {"pin named twice",
         [](AssemblerProbe& a) {
             a.PinNames[20] = "K";
             a.PinNames[5] = "K";
         },
         "high K", "A0 05"},
        {"constant after free slots",
         [](AssemblerProbe& a) {
             // Slots 0 and 1 stay free, so the search must step past them; the value 5 comes out
             // as the last two bytes, 00 05.
             a.Constants[2] = {"B", 5};
         },
         "setup B", "30 20 00 05"},
        {"constant twice",
         [](AssemblerProbe& a) {
             a.Constants[4] = {"V", 1};
             a.Constants[1] = {"V", 2};
         },
         "setup V", "30 20 00 02"},
        {"label twice",
         [](AssemblerProbe& a) {
             a.Labels[5] = {"L", 0x10};
             a.Labels[2] = {"L", 0x20};
         },
         "jmp L", "B0 20"},
        {"label after free slots",
         [](AssemblerProbe& a) {
             // Slot 50 lies far past the free slots; its address 0x123 shows up as B1 23, with the
             // bits above the low byte in the first byte.
             a.Labels[50] = {"FAR", 0x123};
         },
         "jmp FAR", "B1 23"},
        {"name differing in case only", [](AssemblerProbe& a) { a.ByteSymbols[4] = "cnt"; },
         "inc CNT", ""},
    };
    for (const auto& c : cases) {
        // Each case starts from fresh tables, so names written by an earlier case cannot decide
        // this one. It also starts with no dialogs, so CodeOf's check for no messages sees only
        // this case.
        assembler.InitAssemblerTables();
        dialogs.shown.clear();
        c.fill(assembler);
        // A case without expected bytes must fail; it runs the code pass directly, since CodeOf
        // would also demand that no message was shown.
        if (*c.bytes == '\0') {
            assembler.SourceText = CrLfText({c.line, "END"});
            EXPECT_FALSE(assembler.prep_code()) << c.what;
            continue;
        }
        EXPECT_EQ(CodeOf(c.line), HexBytes(c.bytes)) << c.what;
    }
}

TEST_F(NameLookup, TablesChangedBetweenPassesAreReadAnew) {
    assembler.SourceText = CrLfText({"DEFINE R B3", "DEFINE V 1", "L: inc R", "END"});
    assembler.InitAssemblerTables();
    ASSERT_TRUE(assembler.AssembleSource());

    // DEFINE R B3 put R in byte slot 3; moving it to slot 8 must move the encoded register from 3
    // to 8.
    assembler.ByteSymbols[3] = "";
    assembler.ByteSymbols[8] = "R";
    // Slot 0 holds V, the first constant defined; only its value changes, from 1 to 9.
    assembler.Constants[0].value = 9;
    // Overwriting label slot 0 replaces L, which sat at address 0, with M at 0x40.
    assembler.Labels[0] = {"M", 0x40};
    EXPECT_EQ(CodeOf("inc R"), HexBytes("40 08"));
    EXPECT_EQ(CodeOf("setup V"), HexBytes("30 20 00 09"));
    EXPECT_EQ(CodeOf("jmp M"), HexBytes("B0 40"));
    EXPECT_FALSE(assembler.FindLabel("L")) << "outside a pass the tables are read as they are";
    EXPECT_TRUE(assembler.ByteOperand("R"));
    EXPECT_EQ(assembler.OperandValue, 8);
}

TEST_F(NameLookup, NewNamesGoToTheFirstFreeSlot) {
    // A name that only a slot past the first free one holds is not a second definition.
    assembler.InitAssemblerTables();
    // These names are placed by hand before the symbol pass, in slots that lie past the first free
    // ones.
    assembler.Constants[2] = {"B", 5};
    assembler.Labels[3] = {"L", 0x77};
    assembler.SourceText = CrLfText({"DEFINE B 7", "DEFINE C 8", "L: ret", "END"});
    ASSERT_TRUE(assembler.prep());
    ASSERT_TRUE(assembler.prep_pc());
    EXPECT_EQ(assembler.MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(assembler.Constants[0].name, "B");
    EXPECT_EQ(assembler.Constants[0].value, 7);
    EXPECT_EQ(assembler.Constants[1].name, "C");
    EXPECT_EQ(assembler.Constants[3].name, "") << "the slot after B is taken, C went before it";
    EXPECT_EQ(assembler.Labels[0].name, "L");
    // Slot 0 now holds B = 7 and slot 2 still holds B = 5; the earlier slot wins, giving 00 07.
    EXPECT_EQ(CodeOf("setup B"), HexBytes("30 20 00 07"));

    // One before the first free slot is.
    assembler.SourceText = CrLfText({"DEFINE C 9", "END"});
    // The tables are not reset, so C still sits in slot 1, before the first free slot 3, and a
    // second DEFINE of it is refused.
    EXPECT_FALSE(assembler.prep());
    EXPECT_EQ(assembler.MessageTexts(),
              (std::vector<std::string>{"multiple definition of C", "not allowed :9"}));
}

TEST_F(NameLookup, EveryOneOfAHundredConstantsAndLabelsIsFound) {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "DEFINE C" + std::to_string(i) + " " + std::to_string(1000 + i) + "\r\n";
    // Label Li sits at 4*i, since each setup takes four bytes, and it uses constant C(99-i), so
    // the first and the last entry of each table are both looked up.
    for (int i = 0; i < 100; ++i)
        text += "L" + std::to_string(i) + ": setup C" + std::to_string(99 - i) + "\r\n";
    for (int i = 0; i < 100; ++i)
        text += "da L" + std::to_string(i) + "\r\n";
    assembler.SourceText = text + "END\r\n";
    assembler.InitAssemblerTables();
    ASSERT_TRUE(assembler.AssembleSource());
    EXPECT_EQ(assembler.CodeImage[2], 0x04) << "setup C99: 1099 is 0x044B";
    EXPECT_EQ(assembler.CodeImage[3], 0x4B);
    EXPECT_EQ(assembler.CodeImage[4 * 99 + 3], 0xE8) << "setup C0: 1000 is 0x03E8";
    // The da lines start at 400, after the hundred four-byte setups, and take two bytes each, so
    // da L99 sits at 400 + 2*99 and holds 4*99 = 396.
    EXPECT_EQ(assembler.CodeImage[400 + 2 * 99], 0x01) << "da L99: L99 is at 0x018C";
    EXPECT_EQ(assembler.CodeImage[400 + 2 * 99 + 1], 0x8C);
}

} // namespace
} // namespace voklink::testing
