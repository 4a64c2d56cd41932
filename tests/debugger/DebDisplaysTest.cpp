// Debugger window tests: what the window shows of the texts the Debugger hands it — Windows-1252
// with CR LF in, screen text out — the listing selection, the echo box and the timer.
#include "DebWindowFixture.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

namespace voklink::testing {
namespace {

using DebDisplays = DebWindowFixture;

TEST_F(DebDisplays, TextsShowWithTheirCharactersAndWithoutCarriageReturns) {
    window->SetRegisters("0000  2A\r\n0001  2B\r\n");
    window->SetStack(" 00\r\n>E4\r\n");
    // The bytes are Windows-1252. \x65 is an escaped 'e' because "\xDFe" would read e as a further
    // hex digit, and \x80 must come out as the euro sign.
    window->SetListingText("mov B5, 0\r\n; gr\xF6\xDF\x65 \x80\r\n");
    window->SetHeader("PC \xB0 C");
    EXPECT_EQ(Registers(), "0000  2A\n0001  2B\n");
    EXPECT_EQ(window->stk->toPlainText().toStdString(), " 00\n>E4\n");
    EXPECT_EQ(window->dt->toPlainText().toStdString(), "mov B5, 0\n; gr\u00F6\u00DFe \u20AC\n");
    EXPECT_EQ(Header(), "PC \u00B0 C");
}

TEST_F(DebDisplays, ListingTextComesBackAsTheDebuggerWroteIt) {
    window->SetListingText("write ROM\r\n");
    // ListingText hands back the CR LF text, so the Debugger can append to what it wrote.
    EXPECT_EQ(window->ListingText(), "write ROM\r\n");
    window->SetListingText(window->ListingText() + " reset 0 ->");
    EXPECT_EQ(window->ListingText(), "write ROM\r\n reset 0 ->");
    EXPECT_EQ(window->dt->toPlainText().toStdString(), "write ROM\n reset 0 ->");
}

TEST_F(DebDisplays, ListingSelectionCountsInTheCrLfText) {
    // Positions: "l1" 0..1, break 2..3; "line2" 4..8, break 9..10; "\xE4x3" 11..13, break 14..15.
    const std::string listing = "l1\r\nline2\r\n\xE4x3\r\nend\r\n";
    struct Case {
        int start;
        int length;
        const char* selected; // U+2029 stands for a selected line break
        int boxStart;
        int block; // the line the selection begins on
    };
    const Case cases[] = {
        {0, 4, "l1\u2029", 0, 0}, {4, 7, "line2\u2029", 3, 1}, {11, 5, "\u00E4x3\u2029", 9, 2},
        {4, 5, "line2", 3, 1},    {16, 0, "", 13, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        window->SetListingText(listing);
        window->SelectListing(c.start, c.length);
        const QTextCursor cursor = window->ProgramCounterHighlight();
        EXPECT_EQ(cursor.selectedText().toStdString(), c.selected);
        EXPECT_EQ(cursor.selectionStart(), c.boxStart);
        EXPECT_EQ(window->dt->document()->findBlock(cursor.selectionStart()).blockNumber(),
                  c.block);
    }
}

TEST_F(DebDisplays, ListingSelectionTakesTheFocusOnlyWhenTheUserIsInNoOtherControl) {
    window->ShowWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    struct Case {
        const char* control; // "" for none yet
        const char* focused;
    };
    const Case cases[] = {
        {"", "dt"}, {"chg", "chg"}, {"b1_option", "b1_option"}, {"step", "step"}, {"dt", "dt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Focus is cleared first so each case starts from only the control it names.
        if (QWidget* earlier = window->focusWidget())
            earlier->clearFocus();
        if (*c.control != '\0')
            window->findChild<QWidget*>(c.control)->setFocus();
        window->SetListingText(std::string("a\r\nb\r\n") + c.control);
        // In "a\r\nb\r\n" position 3 is b, and three positions cover "b\r\n", so the line b and
        // its break are selected.
        window->SelectListing(3, 3);
        const QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // chg's text box is a part of chg.
        const QWidget* control = focused->parentWidget() == window->chg ? window->chg : focused;
        EXPECT_EQ(control->objectName().toStdString(), c.focused);
        EXPECT_EQ(window->ProgramCounterHighlight().selectedText().toStdString(), "b\u2029");
    }
    // The selection keeps its colours without the focus.
    const QPalette colours = window->dt->palette();
    // The inactive highlight uses the active colour, so the selection looks the same when another
    // control has the focus.
    EXPECT_EQ(colours.color(QPalette::Inactive, QPalette::Highlight),
              colours.color(QPalette::Active, QPalette::Highlight));
}

TEST_F(DebDisplays, RegisterFontSizeChangesTheRegisterViewAndItsHeaderOnly) {
    window->SetRegisterFontSize(8);
    EXPECT_DOUBLE_EQ(window->regs->font().pointSizeF(), 8.0);
    EXPECT_EQ(window->regs->font().family().toStdString(), "Courier");
    // The header takes the same size as regs, while echo and dt keep 9.75 points.
    EXPECT_DOUBLE_EQ(window->header->font().pointSizeF(), 8.0)
        << "so its columns stay over the rows";
    EXPECT_DOUBLE_EQ(window->echo->font().pointSizeF(), 9.75);
    EXPECT_DOUBLE_EQ(window->dt->font().pointSizeF(), 9.75);
}

TEST_F(DebDisplays, MonitorStartsAndStopsTheTimer) {
    window->StartMonitor();
    EXPECT_TRUE(window->T1->isActive());
    EXPECT_EQ(window->T1->interval(), 3);
    window->StopMonitor();
    EXPECT_FALSE(window->T1->isActive());
}

TEST_F(DebDisplays, ShowWindowShowsItModelessOnce) {
    window->ShowWindow();
    // A second ShowWindow leaves the window shown, and it is never modal.
    window->ShowWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
}

TEST_F(DebDisplays, EchoPutsEachLineOnTop) {
    window->AddEchoLine("first");
    window->AddEchoLine("second: 2A");
    window->AddEchoLine("\xB0"
                        "C");
    EXPECT_EQ(Echo(), "\u00B0C\nsecond: 2A\nfirst\n");
    EXPECT_EQ(window->echo->document()->firstBlock().text().toStdString(), "\u00B0C");
}

TEST_F(DebDisplays, EchoKeepsTheNewestLineInViewAndEveryLine) {
    window->ShowWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (int i = 1; i <= 500; ++i) {
        window->AddEchoLine("line " + std::to_string(i));
        // Events are processed every 15 lines so the box lays out and scrolls between additions.
        if (i % 15 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(window->echo->document()->blockCount(), 501);
    EXPECT_EQ(window->echo->document()->lastBlock().previous().text().toStdString(), "line 1");
    EXPECT_EQ(window->echo->verticalScrollBar()->value(), 0);
    // The scroll bar stays at the top, and the point just inside the viewport's top-left corner
    // lands on the newest line.
    EXPECT_EQ(window->echo->cursorForPosition(QPoint(2, 2)).block().text().toStdString(),
              "line 500");
}

} // namespace
} // namespace voklink::testing
