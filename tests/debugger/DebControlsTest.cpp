// Debugger window tests: its controls, their captions, fonts and settings, the window's kind,
// its arrangement and size, and its lifetime against the Debugger.
#include "DebWindowFixture.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

namespace voklink::testing {
namespace {

using DebControls = DebWindowFixture;

// Gives the text a user reads on the control, found by trying each kind in turn. QPlainTextEdit
// and QTextEdit share no text base, so each gets its own branch, and any kind not listed gives a
// marker string that cannot match a case.
QString CaptionOf(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(control))
        return box->toPlainText();
    if (auto* box = qobject_cast<QTextEdit*>(control))
        return box->toPlainText();
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        return frame->title();
    return "<unknown kind>";
}

TEST_F(DebControls, EveryControlCarriesItsNameKindAndCaption) {
    struct Case {
        const char* name;
        const char* kind;
        const char* caption;
    };
    const Case cases[] = {
        {"step", "QPushButton", "step"},
        {"run", "QPushButton", "run"},
        {"b1_option", "QRadioButton", "Byte 0"},
        {"b2_option", "QRadioButton", "Byte 10"},
        {"w1_option", "QRadioButton", "Word 0"},
        {"w2_option", "QRadioButton", "Word 10"},
        {"Hyperdeb", "QRadioButton", "Symboldeb"},
        {"chg", "QComboBox", "B00"},
        {"header", "QLabel", ""},
        {"regs", "QTextEdit", ""},
        {"num", "QGroupBox", ""},
        {"hex", "QRadioButton", "hex"},
        {"dec", "QRadioButton", "dec"},
        {"bin", "QRadioButton", "bin"},
        {"echo", "QPlainTextEdit", ""},
        {"dt", "QPlainTextEdit", ""},
        {"stk", "QPlainTextEdit", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* control = window->findChild<QWidget*>(c.name);
        ASSERT_NE(control, nullptr);
        // className gives the exact class, so a subclass of the expected kind fails here.
        EXPECT_STREQ(control->metaObject()->className(), c.kind);
        EXPECT_EQ(CaptionOf(control).toStdString(), c.caption);
    }
    // The three base options must sit directly inside the num group box.
    for (const char* base : {"hex", "dec", "bin"})
        EXPECT_EQ(window->findChild<QWidget*>(base)->parentWidget(), window->num) << base;

    auto* timer = window->findChild<QTimer*>("T1");
    ASSERT_NE(timer, nullptr);
    // The timer polls every 3 ms and stays idle until the monitor starts it.
    EXPECT_EQ(timer->interval(), 3);
    EXPECT_FALSE(timer->isActive());
}

// The view drawn before any choice is Byte 0, and its option says so.
TEST_F(DebControls, StartsWithHexadecimalAndByte0Checked) {
    EXPECT_TRUE(window->hex->isChecked());
    EXPECT_FALSE(window->dec->isChecked());
    EXPECT_FALSE(window->bin->isChecked());
    EXPECT_TRUE(window->b1_option->isChecked());
    for (QRadioButton* view :
         {window->b2_option, window->w1_option, window->w2_option, window->Hyperdeb})
        EXPECT_FALSE(view->isChecked()) << view->objectName().toStdString();
    // chg is editable and its list stays empty until a Load fills it.
    EXPECT_TRUE(window->chg->isEditable());
    EXPECT_EQ(window->chg->count(), 0);
}

TEST_F(DebControls, FontsAreAskedForByTheirNames) {
    struct Case {
        const char* name;
        const char* family;
        bool bold;
        bool fixedPitch;
    };
    const Case cases[] = {
        {"step", "MS Sans Serif", true, false}, {"run", "MS Sans Serif", true, false},
        {"header", "Courier", false, true},     {"regs", "Courier", false, true},
        {"echo", "Courier", false, true},       {"dt", "Courier", false, true},
        {"stk", "Courier", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = window->findChild<QWidget*>(c.name)->font();
        // QFont::family gives the family asked for, which may differ from the font actually drawn.
        EXPECT_EQ(font.family().toStdString(), c.family);
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.75);
        EXPECT_EQ(font.bold(), c.bold);
        if (c.fixedPitch) {
            EXPECT_EQ(font.styleHint(), QFont::TypeWriter);
            // The TypeWriter hint lets Qt put in a fixed-pitch font where Courier is missing;
            // QFontInfo checks the font that was actually resolved.
            EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
        }
    }
}

TEST_F(DebControls, TextBoxesAreReadOnlyWithTheirScrollBars) {
    struct Case {
        const char* name;
        Qt::ScrollBarPolicy vertical;
        Qt::ScrollBarPolicy horizontal;
    };
    const Case cases[] = {
        {"regs", Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff},
        {"echo", Qt::ScrollBarAlwaysOn, Qt::ScrollBarAsNeeded},
        {"dt", Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn},
        {"stk", Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = window->findChild<QAbstractScrollArea*>(c.name);
        // QTextEdit and QPlainTextEdit share no readOnly accessor, so the property is read through
        // the meta-object.
        EXPECT_TRUE(box->property("readOnly").toBool());
        EXPECT_EQ(box->verticalScrollBarPolicy(), c.vertical);
        EXPECT_EQ(box->horizontalScrollBarPolicy(), c.horizontal);
    }
    // Long source lines run on under the horizontal scroll bar instead of wrapping.
    EXPECT_EQ(window->dt->lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST_F(DebControls, IsAToolWindowCaptionedDebugWithoutMinimiseOrMaximise) {
    EXPECT_EQ(window->windowTitle().toStdString(), "debug");
    const Qt::WindowFlags flags = window->windowFlags();
    // WindowType_Mask keeps only the window-type bits, so the other hint flags do not disturb the
    // comparison.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window->isVisible()); // shown by the first redraw, not by being created
}

TEST_F(DebControls, ControlsStandAsArranged) {
    window->ShowWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto at = [this](QWidget* control) {
        // Each control's origin is mapped into window coordinates, so controls inside the num
        // group box compare on the same frame as the rest.
        return QRect(control->mapTo(window.get(), QPoint(0, 0)), control->size());
    };

    // The top row, left to right in the order of the controls.
    const QList<QWidget*> topRow = {window->step,      window->run,       window->b1_option,
                                    window->b2_option, window->w1_option, window->w2_option,
                                    window->Hyperdeb,  window->chg};
    for (qsizetype i = 1; i < topRow.size(); ++i) {
        SCOPED_TRACE(topRow[i]->objectName().toStdString());
        // Each control starts to the right of the one before it and stands above the header.
        EXPECT_GT(at(topRow[i]).left(), at(topRow[i - 1]).right());
        EXPECT_LT(at(topRow[i]).top(), at(window->header).top());
    }

    // header, then regs under it, both across the window.
    EXPECT_LT(at(window->header).bottom(), at(window->regs).top());
    for (QWidget* wide :
         {static_cast<QWidget*>(window->header), static_cast<QWidget*>(window->regs)}) {
        EXPECT_EQ(at(wide).left(), at(window->num).left());
        EXPECT_EQ(at(wide).right(), at(window->stk).right());
    }

    // Below: num with echo under it at the left, dt in the middle, stk narrow at the right.
    const QRect num = at(window->num), echo = at(window->echo), dt = at(window->dt),
                stk = at(window->stk);
    EXPECT_GT(num.top(), at(window->regs).bottom());
    EXPECT_GT(echo.top(), num.bottom());
    EXPECT_EQ(echo.left(), num.left());
    EXPECT_GT(dt.left(), echo.right());
    EXPECT_GT(stk.left(), dt.right());
    // The stack box is narrower than a quarter of the listing box.
    EXPECT_LT(stk.width(), dt.width() / 4);
    EXPECT_EQ(dt.top(), stk.top());
    EXPECT_EQ(dt.height(), stk.height());
    EXPECT_EQ(dt.top(), num.top());
    // The listing and stack column runs from the top of num to the bottom of echo.
    EXPECT_EQ(dt.bottom(), echo.bottom());
}

// The lines of a text, each ending with CR LF.
std::string Lines(const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + "\r\n";
    return text;
}

// The bottom of a line of the box's text in its viewport.
template <typename Box> int LineBottom(Box* box, int block) {
    QTextCursor cursor(box->document()->findBlockByNumber(block));
    // cursorRect is in viewport coordinates, so its bottom can be compared with the viewport's
    // height.
    return box->cursorRect(cursor).bottom();
}

TEST_F(DebControls, RegisterRowsListingAndStackFitTheirBoxes) {
    window->ShowWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const std::string byteRow =
        "0003  00 00 00 00 00 2A 00 00  00 00 00 00 00 00 00 00  0  0    00000000 00000000";
    const std::string wordRow =
        "0000 0000 002A 0000 0000 0000 0000 0000  1234 0000 0000 0000 0000 0000 0000 0000 ";
    // Both row forms are 81 characters long; the word row counts its trailing space.
    ASSERT_EQ(byteRow.size(), 81u);
    ASSERT_EQ(wordRow.size(), 81u);

    // Seven byte rows, each on one line, all in view.
    window->SetRegisters(Lines(byteRow, 7));
    // Processing events lets the text be laid out before the line counts are read.
    QCoreApplication::processEvents();
    for (int row = 0; row < 7; ++row) {
        const QTextBlock block = window->regs->document()->findBlockByNumber(row);
        ASSERT_NE(block.layout(), nullptr);
        EXPECT_EQ(block.layout()->lineCount(), 1) << row;
    }
    // The seventh row ends inside the viewport, so all rows show without scrolling.
    EXPECT_LE(LineBottom(window->regs, 6), window->regs->viewport()->height());

    // Seven word rows without breaks stand one under the other, in either font size.
    for (double points : {9.75, 8.0}) {
        SCOPED_TRACE(points);
        window->SetRegisterFontSize(points);
        std::string rows;
        for (int row = 0; row < 7; ++row)
            rows += wordRow;
        window->SetRegisters(rows);
        QCoreApplication::processEvents();
        const QTextLayout* layout = window->regs->document()->firstBlock().layout();
        // The seven unbroken word rows are one block, which must wrap into exactly seven lines of
        // 81 characters. The box's width therefore has to hold one full row and break right where
        // the next row starts, at both font sizes.
        ASSERT_EQ(layout->lineCount(), 7);
        for (int line = 0; line < 7; ++line)
            EXPECT_EQ(layout->lineAt(line).textLength(), 81) << line;
    }

    // Fifteen listing lines and the sixteen stack lines are all in view.
    window->SetListingText(Lines("        mov total, 0X1234", 15));
    window->SetStack(Lines(" 00", 16));
    QCoreApplication::processEvents();
    // Row 14 of the listing and row 15 of the stack are the last lines, and they must end inside
    // their viewports.
    EXPECT_LE(LineBottom(window->dt, 14), window->dt->viewport()->height());
    EXPECT_LE(LineBottom(window->stk, 15), window->stk->viewport()->height());
}

TEST_F(DebControls, DestroyingTheWindowDetachesItFromTheDebugger) {
    EXPECT_EQ(debugger.Window(), window.get());
    window.reset();
    // Destroying the attached window clears the Debugger's pointer to it.
    EXPECT_EQ(debugger.Window(), nullptr);
}

TEST_F(DebControls, DestroyingAnEarlierWindowLeavesTheNewestAttached) {
    auto newest = std::make_unique<deb>(debugger);
    debugger.AttachWindow(newest.get());
    window.reset();
    // Destroying an older window leaves the pointer to the newer one as it was.
    EXPECT_EQ(debugger.Window(), newest.get());
}

TEST_F(DebControls, ClosingTheWindowEndsItAndItsTimer) {
    // Ownership leaves the unique_ptr so that the close can delete the window; the QPointer turns
    // null once it is deleted.
    QPointer<deb> closing = window.release();
    closing->ShowWindow();
    closing->StartMonitor();
    closing->close();
    // This delivers the pending deferred deletions, so a deleteLater caused by the close takes
    // effect before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(debugger.Window(), nullptr);
    delete closing.data(); // only when the close left it alive
}

} // namespace
} // namespace voklink::testing
