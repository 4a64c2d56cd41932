// The memory window Analyse on the offscreen platform: its controls, its buttons clicked
// against the simulated board, and output going to the window opened last.
#include "AnalysisFixture.h"

#include "analysis/window/Analyse.h"

#include <QApplication>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace voklink::testing {
namespace {

// AnalysisParts supplies the simulated board, the recorded dialogs and the analysis that the
// windows under test attach to.
class AnalyseWindowTest : public ::testing::Test, protected AnalysisParts {
  protected:
    // As the Analyse command does: a new window, attached, shown.
    std::unique_ptr<Analyse> Open() {
        // The unique_ptr owns the window. Attaching it makes it the window that analysis writes
        // its output into.
        auto created = std::make_unique<Analyse>(analysis);
        analysis.AttachWindow(created.get());
        created->show();
        return created;
    }
    static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

TEST_F(AnalyseWindowTest, ButtonsStandInARowOverAFixedPitchTextBox) {
    const auto window = Open();
    EXPECT_EQ(window->objectName(), "Analyse");
    EXPECT_EQ(window->windowTitle(), "Analyse");

    // Each pair is an object name and its caption, in left-to-right order; ReadRam's object name
    // differs from its caption "ReadRAM".
    const std::pair<const char*, const char*> buttons[] = {
        {"ReadRam", "ReadRAM"},   {"WriteRAM", "WriteRAM"}, {"ReadROM", "ReadROM"},
        {"WriteROM", "WriteROM"}, {"reset", "reset"},       {"disass", "disass"},
        {"fetch", "fetch"},       {"Stop", "Stop"}};
    auto* at = window->findChild<QPlainTextEdit*>("at");
    ASSERT_NE(at, nullptr);
    // Starts at -1 so that a first button at x = 0 still counts as right of the one before.
    int left = -1;
    for (const auto& [name, caption] : buttons) {
        auto* button = window->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), caption);
        EXPECT_GT(button->x(), left) << name << " stands right of the one before";
        left = button->x();
        EXPECT_LE(button->geometry().bottom(), at->y()) << name << " stands above at";
    }

    EXPECT_TRUE(QFontInfo(at->font()).fixedPitch());
    EXPECT_EQ(at->font().family(), "Courier");
    EXPECT_EQ(at->font().pointSize(), 12);
    EXPECT_EQ(at->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(at->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(at->lineWrapMode(), QPlainTextEdit::NoWrap) << "dump rows stay whole";
}

TEST_F(AnalyseWindowTest, ClickedButtonsShowTheBoardsAnswersInAt) {
    // RAM 0xA1 holds 0x3C, and the expected dump shows 3C as its second byte, so the dump starts
    // at 0xA0.
    board.Memory().SetRam(0xA1, 0x3C);
    board.LoadRom(std::vector<std::uint8_t>{0x7F, 0x1F, 0x80}, 0x0020);
    const auto window = Open();

    Click(window->ReadRam);
    // The box shows "\n" where OutputText keeps "\r\n".
    EXPECT_EQ(window->at->toPlainText().left(26), "read ram\n00 3C 00 00 00 00");
    EXPECT_EQ(window->OutputText().substr(0, 27), "read ram\r\n00 3C 00 00 00 00");

    dialogs.answers = {MessageAnswer::No};
    Click(window->ReadROM);
    // The ROM holds 7F 1F 80 from 0x0020. In the text column, 0x7F is printed as itself, while
    // 0x1F, 0x80 and the zero bytes are printed as dots.
    EXPECT_NE(window->OutputText().find(
                  "\r\n0020:  7F 1F 80 00 00 00 00 00  00 00 00 00 00 00 00 00   \x7F...."),
              std::string::npos)
        << "127 is its own character in the box";
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"continue?"}));

    // Text typed into the box stays, and fetch appends its output after a newline.
    window->at->setPlainText("typed");
    Click(window->fetch);
    EXPECT_EQ(window->at->toPlainText(), "typed\nread 8 bytes\n00 00 E0 00 00 00 00 01 ");

    dialogs.answers = {MessageAnswer::No};
    Click(window->disass);
    EXPECT_EQ(window->at->toPlainText().left(36), "0000 : 00 00 00     mov       B00,00");
    EXPECT_EQ(window->at->blockCount(), 11) << "ten lines and the empty one after the last";

    board.Memory().SetRam(0xA1, 0x77);
    Click(window->reset);
    EXPECT_EQ(board.Memory().Ram(0xA1), 0);
    EXPECT_EQ(window->at->toPlainText().left(4), "0000") << "reset leaves at alone";
}

TEST_F(AnalyseWindowTest, ButtonsWriteIntoTheNewestWindowStillOpen) {
    const auto first = Open();
    // Ownership passes from the unique_ptr to the window itself, and the QPointer turns null once
    // the window is deleted.
    QPointer<Analyse> second = Open().release();

    Click(first->WriteRAM);
    EXPECT_EQ(first->at->toPlainText(), "");
    EXPECT_EQ(second->at->toPlainText().left(25), "\nA0 A1 A2 A3 A4 A5 A6 A7 ");

    second->close();
    // A window deleted with deleteLater is destroyed only when the DeferredDelete events are sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull()) << "closing deletes the window";
    // With the newest window gone, output falls back to the first window, which fetch then writes
    // into.
    EXPECT_EQ(analysis.Window(), first.get()) << "the newest window still open";
    Click(first->fetch);
    EXPECT_EQ(first->at->toPlainText(), "\nread 8 bytes\n00 00 E0 00 00 00 00 01 ");
}

} // namespace
} // namespace voklink::testing
