// Debugger window tests from a user's side: several windows, a program that prints for ever,
// typing into the chooser, options checked without a click, long lines and long names, and
// how often a running program's dumps are drawn.
#include "DebWindowFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace voklink::testing {
namespace {

using DebUse = DebWindowFixture;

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

constexpr const char* kZeroByteRow =
    "0000  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  0  0    00000000 00000000";

std::string FirstRow(const deb& window) {
    return window.regs->toPlainText().section('\n', 0, 0).toStdString();
}

TEST_F(DebUse, ClosingTheNewerWindowLeavesTheOlderOneShowingTheBoard) {
    Load(kBreakingLoop);
    auto newer = std::make_unique<deb>(debugger);
    debugger.AttachWindow(newer.get());
    newer->StartMonitor();
    newer.reset();
    ASSERT_EQ(debugger.Window(), window.get());
    EXPECT_TRUE(window->T1->isActive()) << "the closed window's polling goes on here";

    QTest::mouseClick(window->step, Qt::LeftButton);
    Tick();
    EXPECT_EQ(FirstRow(*window),
              "0003  00 00 00 00 00 29 00 00  00 00 00 00 00 00 00 00  0  0    00000000 00000000");
    EXPECT_EQ(window->ProgramCounterHighlight().selectedText().toStdString(),
              "again:  inc count\u2029");
    QTest::mouseClick(window->run, Qt::LeftButton);
    Tick(3);
    EXPECT_EQ(window->echo->document()->firstBlock().text().toStdString(), "Break");
}

// A newer window takes the board: the older one says so in its title and refuses run, step,
// stop, chg and the breakpoint keys until the newer one closes.
TEST_F(DebUse, AnOlderWindowSaysSoAndRefusesCommandsUntilItIsAddressedAgain) {
    Load(kBreakingLoop);
    const auto commandsOn = [](const deb& shown) {
        return std::vector<bool>{shown.run->isEnabled(),
                                 shown.step->isEnabled(),
                                 shown.stop->isEnabled(),
                                 shown.chg->isEnabled(),
                                 shown.toggleBreakpoint->isEnabled(),
                                 shown.runToLine->isEnabled()};
    };
    const std::vector<bool> allOn(6, true);
    const std::vector<bool> allOff(6, false);
    EXPECT_EQ(window->windowTitle().toStdString(), "debug");
    EXPECT_EQ(commandsOn(*window), allOn);

    auto newer = std::make_unique<deb>(debugger);
    debugger.AttachWindow(newer.get());
    EXPECT_EQ(window->windowTitle().toStdString(),
              "debug - an earlier Run: the newest debugger window has the board");
    EXPECT_EQ(commandsOn(*window), allOff);
    EXPECT_EQ(newer->windowTitle().toStdString(), "debug");
    EXPECT_EQ(commandsOn(*newer), allOn);

    newer.reset();
    EXPECT_EQ(window->windowTitle().toStdString(), "debug");
    EXPECT_EQ(commandsOn(*window), allOn);
}

// The line that says why the window is still shows only while something holds the board.
TEST_F(DebUse, TheWaitingLineShowsOnlyWhileItHasAReason) {
    window->show();
    EXPECT_FALSE(window->waitingLine->isVisible());
    window->SetWaitingFor("held");
    EXPECT_TRUE(window->waitingLine->isVisible());
    EXPECT_EQ(window->waitingLine->text().toStdString(), "held");
    window->SetWaitingFor("");
    EXPECT_FALSE(window->waitingLine->isVisible());
}

TEST_F(DebUse, TheEchoBoxKeepsTheNewestLinesOnly) {
    const int kept = deb::kEchoLinesKept;
    ASSERT_EQ(kept, 10000);
    for (int i = 1; i <= 10003; ++i)
        window->AddEchoLine("line " + std::to_string(i));
    const QTextDocument* echo = window->echo->document();
    EXPECT_EQ(echo->blockCount(), 10001) << "10,000 lines and the empty one after them";
    EXPECT_EQ(echo->firstBlock().text().toStdString(), "line 10003");
    EXPECT_EQ(echo->lastBlock().previous().text().toStdString(), "line 4");
    EXPECT_EQ(echo->lastBlock().text().toStdString(), "");
}

TEST_F(DebUse, ALongOutputLineStaysOneLineAndScrollsSideways) {
    window->ShowWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->AddEchoLine(std::string(200, 'x'));
    QCoreApplication::processEvents();
    const QTextBlock line = window->echo->document()->firstBlock();
    ASSERT_NE(line.layout(), nullptr);
    EXPECT_EQ(line.layout()->lineCount(), 1);
    EXPECT_GT(window->echo->horizontalScrollBar()->maximum(), 0);
}

TEST_F(DebUse, EnterInTheChooserAnswersEveryText) {
    struct Case {
        const char* typed;
        std::vector<std::string> boxes; // once each: the value is asked for, or the message
    };
    const Case cases[] = {
        {"count", {"Register count new value "}},
        {"B7", {"Register B7 new value "}},
        {"nothing", {"Variable not exists"}},
        {"", {"No variable to change"}},
    };
    Load(kBreakingLoop);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.shown.clear();
        window->chg->lineEdit()->clear();
        // Keys reach chg, which hands them to its text box.
        QTest::keyClicks(window->chg, c.typed);
        QTest::keyClick(window->chg, Qt::Key_Return);
        EXPECT_EQ(dialogs.Texts(), c.boxes);
    }
}

TEST_F(DebUse, OptionsCheckedWithoutAClickStillChoose) {
    Load(kBreakingLoop);
    // As an accessibility tool's toggle does it: the state changes, no click comes.
    window->w1_option->setChecked(true);
    EXPECT_EQ(debugger.ViewMode, RegisterView::Word0);
    EXPECT_EQ(Header(),
              " W0   W1   W2   W3   W4   W5   W6   w7   W8    W9   Wa   Wb   Wc   Wd   We   Wf");
    window->Hyperdeb->setChecked(true);
    EXPECT_EQ(debugger.ViewMode, RegisterView::Symbols);

    window->bin->setChecked(true);
    EXPECT_EQ(debugger.NumberBase, OutputBase::Binary);
    window->dec->setChecked(true);
    EXPECT_EQ(debugger.NumberBase, OutputBase::Decimal);
    window->hex->setChecked(true);
    EXPECT_EQ(debugger.NumberBase, OutputBase::Hexadecimal);
}

TEST_F(DebUse, TheChooserKeepsItsWidthWhateverTheNames) {
    // Filled before they show, as the Run command fills them.
    const std::string longName(79, 'n');
    deb shortNames(debugger);
    deb longNames(debugger);
    shortNames.FillRegisterChooser({"PC", "B0", "W0"});
    longNames.FillRegisterChooser({"PC", "B0", longName});
    for (deb* shown : {&shortNames, &longNames}) {
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    }
    EXPECT_EQ(longNames.chg->width(), shortNames.chg->width());
    EXPECT_EQ(longNames.width(), shortNames.width());
    // The list opens wide enough for the long name.
    const QFontMetricsF metrics(longNames.chg->view()->font());
    EXPECT_GE(longNames.chg->view()->minimumWidth(),
              metrics.horizontalAdvance(QString::fromStdString(longName)));
}

TEST_F(DebUse, HeaderColumnsStandOverTheirRegisterColumnsInBothFontSizes) {
    Load(kBreakingLoop);
    QCoreApplication::processEvents();
    struct Case {
        QRadioButton* option;
        const char* column; // the header's last caption, which must end over a row's end
        int rowColumn;      // the row character under its last letter
    };
    const Case cases[] = {{window->b1_option, "76543210", 80}, {window->w1_option, "Wf", 78}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        c.option->click();
        QCoreApplication::processEvents();
        const QString caption = window->header->text();
        ASSERT_TRUE(caption.endsWith(c.column));
        const QFontMetricsF headerMetrics(window->header->font());
        const double headerRight =
            window->header->mapTo(window.get(), window->header->contentsRect().topLeft()).x() +
            window->header->indent() + headerMetrics.horizontalAdvance(caption);

        QTextCursor cursor(window->regs->document());
        cursor.setPosition(c.rowColumn + 1);
        const int rowRight = window->regs->viewport()
                                 ->mapTo(window.get(), window->regs->cursorRect(cursor).topLeft())
                                 .x();
        EXPECT_NEAR(headerRight, rowRight, 2.0);
    }
}

TEST_F(DebUse, AShownWindowDrawsTheDumpsOfAPauseOnceAtItsEnd) {
    Load(kBreakingLoop);
    ASSERT_TRUE(window->isVisible());
    QSignalSpy redraws(window->regs, &QTextEdit::textChanged);

    // Steps the monitor would see from a running program: not the user's clicks.
    debugger.StepProgram(); // draws the state before the step and starts a pause
    ASSERT_TRUE(window->redrawPause->isActive());
    Tick();
    debugger.StepProgram();
    Tick();
    EXPECT_EQ(redraws.count(), 0) << "nothing new was drawn during the pause";
    EXPECT_EQ(FirstRow(*window), kZeroByteRow);

    // The pause's end draws the newest state, two steps on, and starts the next pause.
    window->redrawPause->stop();
    ASSERT_TRUE(QMetaObject::invokeMethod(window->redrawPause, "timeout"));
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_EQ(FirstRow(*window),
              "0005  00 00 00 00 00 2A 00 00  00 00 00 00 00 00 00 00  0  0    00000000 00000000");
    EXPECT_TRUE(window->redrawPause->isActive());

    // A user's choice is drawn at once, pause or not.
    window->w1_option->click();
    EXPECT_EQ(Header(),
              " W0   W1   W2   W3   W4   W5   W6   w7   W8    W9   Wa   Wb   Wc   Wd   We   Wf");
}

} // namespace
} // namespace voklink::testing
