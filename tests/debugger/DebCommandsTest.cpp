// Debugger window tests: clicks on its controls drive the debugger and the simulated board,
// and what the board reports shows up in the window's boxes.
#include "DebWindowFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>

namespace voklink::testing {
namespace {

using DebCommands = DebWindowFixture;

// Each step of this program leaves a known state that the tests check: after the first step count
// (B5) holds 2A, after the second total (W8) holds 1234, and a run ends at the break with count at
// 2B after its increment.
const std::vector<std::string> kCountingProgram = {
    "DEFINE count B5",
    "DEFINE total W8",
    "start:  mov count, 0X2A",
    "        mov total, 0X1234",
    "        inc count",
    "        debug count",
    "        echo greeting",
    "done:   break",
    "        jmp done",
    "greeting: string \"Hi\"",
    "END",
};

// count is 0x29 + n at the n-th break.
const std::vector<std::string> kBreakingLoop = {
    "DEFINE count B5",
    "        mov count, 0X29",
    "again:  inc count",
    "        debug count",
    "        break",
    "        jmp again",
    "END",
};

// This is a Byte 0 view row with every field zero, the form of each row the program has not yet
// filled.
constexpr const char* kZeroByteRow =
    "0000  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  0  0    00000000 00000000";

// b1_option comes last because it starts checked; clicking it after the others checks that it
// takes the view back from another option.
TEST_F(DebCommands, ViewOptionsChooseTheRegisterView) {
    struct Case {
        const char* option;
        RegisterView viewMode;
        const char* header;
    };
    const Case cases[] = {
        {"b2_option", RegisterView::Byte10,
         "PC    10 11 12 13 14 15 16 17  18 19 1a 1b 1c 1d 1e 1f  C  Z 10+FEDCBA98 76543210"},
        {"w1_option", RegisterView::Word0,
         " W0   W1   W2   W3   W4   W5   W6   w7   W8    W9   Wa   Wb   Wc   Wd   We   Wf"},
        {"w2_option", RegisterView::Word10,
         " W10  W11  W12  W13  W14  W15  W16  W17  W18   W19  W1a  W1b  W1c  W1d  W1e  W1f"},
        {"Hyperdeb", RegisterView::Symbols, "S Y M B O L S       Values ..."},
        {"b1_option", RegisterView::Byte0,
         "PC     0  1  2  3  4  5  6  7   8  9  a  b  c  d  e  f  C  Z    FEDCBA98 76543210"},
    };
    // A single Load serves every case, so each option switches from the view the case before it
    // left.
    Load(kCountingProgram);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        auto* option = window->findChild<QRadioButton*>(c.option);
        QTest::mouseClick(option, Qt::LeftButton);
        EXPECT_TRUE(option->isChecked());
        EXPECT_EQ(debugger.ViewMode, c.viewMode);
        // The header is compared character for character, so a shifted column or a changed letter
        // case fails.
        EXPECT_EQ(Header(), c.header);
    }
}

TEST_F(DebCommands, WordViewDrawsTheRegistersInEightPoints) {
    Load(kCountingProgram);
    // The register box starts at 9.75 points, drops to 8 for the word view, and stays at 8 when
    // the Byte 0 view is chosen again.
    EXPECT_DOUBLE_EQ(window->regs->font().pointSizeF(), 9.75);
    window->w1_option->click();
    EXPECT_DOUBLE_EQ(window->regs->font().pointSizeF(), 8.0);
    window->b1_option->click();
    EXPECT_DOUBLE_EQ(window->regs->font().pointSizeF(), 8.0);
}

TEST_F(DebCommands, FirstRedrawShowsTheEmptyStateAndTheFirstInstructionsLine) {
    Load(kCountingProgram);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Header(),
              "PC     0  1  2  3  4  5  6  7   8  9  a  b  c  d  e  f  C  Z    FEDCBA98 76543210");
    // Seven register rows, each ending with a line break, all zero before any step.
    std::string rows;
    for (int row = 0; row < 7; ++row)
        rows += std::string(kZeroByteRow) + "\n";
    EXPECT_EQ(Registers(), rows);
    std::string stack;
    // The stack box shows sixteen lines, each with a space before the byte.
    for (int line = 0; line < 16; ++line)
        stack += " 00\n";
    EXPECT_EQ(window->stk->toPlainText().toStdString(), stack);
    // Address 0 is the first instruction's line, not the DEFINE above it.
    EXPECT_EQ(window->ProgramCounterHighlight().selectedText().toStdString(),
              "start:  mov count, 0X2A\u2029");
}

TEST_F(DebCommands, StepShowsTheNewStateAfterItsDumpArrives) {
    Load(kCountingProgram);
    // A step starts T1, and the dump only arrives in the window with the Tick that follows.
    QTest::mouseClick(window->step, Qt::LeftButton);
    EXPECT_TRUE(window->T1->isActive());
    Tick();

    // mov count, 0X2A ran: PC 0003, B5 = 2A, SP E0; the older rows are the empty start.
    std::string rows =
        "0003  00 00 00 00 00 2A 00 00  00 00 00 00 00 00 00 00  0  0    00000000 00000000\n";
    for (int row = 1; row < 7; ++row)
        rows += std::string(kZeroByteRow) + "\n";
    EXPECT_EQ(Registers(), rows);
    std::string stack;
    // The last stack line is the one marked with '>' instead of a space.
    for (int line = 0; line < 15; ++line)
        stack += " 00\n";
    EXPECT_EQ(window->stk->toPlainText().toStdString(), stack + ">00\n");

    // The next instruction's line, the fourth, is selected in the listing.
    const QTextCursor cursor = window->ProgramCounterHighlight();
    // QTextCursor::selectedText gives a selected line break as U+2029, so the selection spans the
    // whole line and its break.
    EXPECT_EQ(cursor.selectedText().toStdString(), "        mov total, 0X1234\u2029");
    // Block 3 is the fourth line counting from zero, with the two DEFINE lines included.
    EXPECT_EQ(window->dt->document()->findBlock(cursor.selectionStart()).blockNumber(), 3);
    EXPECT_EQ(window->focusWidget(), window->step) << "the focus stays where the user is";
}

TEST_F(DebCommands, WordViewShowsTheWordsAfterSteps) {
    Load(kCountingProgram);
    window->step->click();
    Tick();
    window->step->click();
    Tick();
    // B5 = 2A shows as the low byte of W2, giving 002A, because a word's high byte is at the lower
    // address: W3 is written at A6 (high) and A7 (low) below, so W2 covers A4 and A5.
    window->w1_option->click();
    // W8 = 1234 after the second step, absent from the row before; rows run on unbroken.
    const std::string zeroWords =
        "0000 0000 0000 0000 0000 0000 0000 0000  0000 0000 0000 0000 0000 0000 0000 0000 ";
    std::string rows =
        "0000 0000 002A 0000 0000 0000 0000 0000  1234 0000 0000 0000 0000 0000 0000 0000 "
        "0000 0000 002A 0000 0000 0000 0000 0000  0000 0000 0000 0000 0000 0000 0000 0000 ";
    for (int row = 2; row < 7; ++row)
        rows += zeroWords;
    EXPECT_EQ(Registers(), rows);
    // In the word view the seven rows come with no line breaks, so the box holds them as one
    // paragraph.
    EXPECT_EQ(window->regs->document()->blockCount(), 1);
}

TEST_F(DebCommands, RunClickStartsTheBoardAndTheTimerBringsItsOutput) {
    Load(kCountingProgram);
    QTest::mouseClick(window->run, Qt::LeftButton);
    EXPECT_NE(board.State(), BoardState::Halted);
    EXPECT_TRUE(window->T1->isActive());
    // The window's own timer polls until the program reaches its break.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return window->echo->toPlainText().startsWith("Break"); }, 10000));
    // Newer echo lines are put on top, so the program's output reads bottom up: count: 2B first,
    // then Hi, then Break.
    EXPECT_EQ(Echo(), "Break\nHi\ncount: 2B\n");
    EXPECT_EQ(Echo().find('\r'), std::string::npos);
}

TEST_F(DebCommands, NumberBaseOptionsChangeOnlyTheLinesThatFollow) {
    Load(kBreakingLoop);
    window->run->click();
    // Stopping T1 after each run leaves the progress to the test's Tick calls.
    window->T1->stop();
    Tick(3);
    QTest::mouseClick(window->dec, Qt::LeftButton);
    EXPECT_EQ(debugger.NumberBase, OutputBase::Decimal);
    window->run->click();
    window->T1->stop();
    Tick(3);
    QTest::mouseClick(window->bin, Qt::LeftButton);
    EXPECT_EQ(debugger.NumberBase, OutputBase::Binary);
    window->run->click();
    window->T1->stop();
    Tick(3);
    QTest::mouseClick(window->hex, Qt::LeftButton);
    EXPECT_EQ(debugger.NumberBase, OutputBase::Hexadecimal);
    // Each base choice applies only to the next break's line: break 1 shows 0x2A in hex, break 2
    // shows 0x2B as decimal 43, and break 3 shows 0x2C as binary 0010 1100. Newest comes first.
    EXPECT_EQ(Echo(), "Break\ncount: 0010 1100\n"
                      "Break\ncount: 43\n"
                      "Break\ncount: 2A\n");
    EXPECT_TRUE(window->hex->isChecked());
    EXPECT_FALSE(window->bin->isChecked());
}

TEST_F(DebCommands, ChoosingARegisterFromTheListWritesTheBoard) {
    struct Case {
        const char* entry;
        const char* answer;
        std::vector<std::pair<std::uint8_t, std::uint8_t>> ram; // address, value
    };
    // Answers use each accepted notation (0X hex, H hex, 0B binary, plain decimal), and words are
    // written high byte first; for example B31 is register 31 = 0x1F past A0, which is address BF.
    const Case cases[] = {
        {"W3", "0X1234", {{0xA6, 0x12}, {0xA7, 0x34}}},
        {"total", "H0102", {{0xB0, 0x01}, {0xB1, 0x02}}},
        {"PC", "H100", {{0x40, 0x01}, {0x41, 0x00}}},
        {"count", "0B101", {{0xA5, 0x05}}},
        {"B31", "200", {{0xBF, 200}}},
    };
    Load(kCountingProgram);
    // The box's text starts as B00 even though the list's first entry is PC.
    EXPECT_EQ(window->chg->currentText().toStdString(), "B00");
    ASSERT_EQ(window->chg->count(), 65);
    EXPECT_EQ(window->chg->itemText(0).toStdString(), "PC");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each case clears the record of shown dialogs and queues one answer for the prompt to
        // take.
        dialogs.shown.clear();
        dialogs.inputs.push_back(c.answer);
        ChooseFromList(c.entry);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, std::string("Register ") + c.entry + " new value ");
        EXPECT_EQ(dialogs.shown[0].title, "Change register");
        EXPECT_EQ(dialogs.shown[0].x, 500);
        EXPECT_EQ(dialogs.shown[0].y, 700);
        // A failure names the address in hex.
        for (const auto& [address, value] : c.ram)
            EXPECT_EQ(board.Memory().Ram(address), value) << std::hex << int(address);
    }
}

TEST_F(DebCommands, ChangeWithAnInvalidAnswerTellsTheUserAndWritesNothing) {
    Load(kCountingProgram);
    dialogs.inputs.push_back("abc");
    ChooseFromList("W3");
    // The first dialog is the prompt and the second is the message naming the rejected answer.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, "abc not valid");
    EXPECT_EQ(board.Memory().Ram(0xA6), 0);
    EXPECT_EQ(board.Memory().Ram(0xA7), 0);
}

TEST_F(DebCommands, FillingTheChooserKeepsTheTextInItsBox) {
    window->FillRegisterChooser({"PC", "B0", "W0"});
    // Filling the list leaves the typed text B00 as it was and shows no dialog.
    EXPECT_EQ(window->chg->currentText().toStdString(), "B00");
    EXPECT_EQ(window->chg->count(), 3);
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
} // namespace voklink::testing
