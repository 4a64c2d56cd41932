// The editor's side assembly between a Run and the debugger: the debugger keeps reading the
// Run's tables, and the side assembly sends nothing to the board.
#include "ApplicationFixture.h"

#include "editor/LiveAssemblyView.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

namespace voklink::testing {
namespace {

class LiveAssemblyRunTest : public ApplicationFixture {
  protected:
    bool WaitForStatus(const QString& status) {
        return QTest::qWaitFor([&] {
            return !Editor().liveAssembly->pause->isActive() &&
                   Editor().liveAssembly->asmStatus->text() == status;
        });
    }
};

TEST_F(LiveAssemblyRunTest, ARunsListingAndNamesOutliveAnEditAssembledOnTheSide) {
    OpenExample("counter.vok");
    deb* window = ClickRun();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    const std::size_t commandsOfTheRun = recorder.commands.size();

    // The register gets another name, of the same length, so the listing's lines stay where
    // they were; every use of the old name now fails in the side assembly.
    const QString text = Editor().src_code->toPlainText();
    const int at = static_cast<int>(text.indexOf("DEFINE counter B5")) + 7;
    QTextCursor cursor = Editor().src_code->textCursor();
    cursor.setPosition(at);
    cursor.setPosition(at + 7, QTextCursor::KeepAnchor);
    Editor().src_code->setTextCursor(cursor);
    Editor().src_code->insertPlainText("cOUNTER");
    ASSERT_TRUE(WaitForStatus("line 8: paremeter error : start:  clr counter"))
        << Editor().liveAssembly->asmStatus->text().toStdString();
    EXPECT_EQ(recorder.commands.size(), commandsOfTheRun) << "the side assembly sent nothing";
    EXPECT_TRUE(Texts().empty());

    // The step selects the next line of the Run's listing; the output names the Run's registers.
    window->step->click();
    ASSERT_TRUE(QMetaObject::invokeMethod(window->T1, "timeout"));
    EXPECT_EQ(window->ProgramCounterHighlight().selectedText().trimmed(), "mov total, 0");
    window->run->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [window] { return window->echo->toPlainText().startsWith("Break"); }, 10000));
    EXPECT_EQ(window->echo->toPlainText().section('\n', 0, 2), "Break\ntotal: 03E8\ncounter: 0A");
}

} // namespace
} // namespace voklink::testing
