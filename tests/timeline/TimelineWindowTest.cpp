// The timeline window as a user meets it: opened from the debugger window on blink, the LED's
// trace follows the dumps; zoom, scroll and the cursor's values follow the data; a register
// picked becomes a trace; File ▸ Export VCD writes what is shown.
#include "timeline/window/TimelineWindow.h"
#include "../debugger/DebWindowFixture.h"
#include "support/PrivateDirectory.h"
#include "timeline/window/TraceView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <fstream>
#include <sstream>

namespace voklink::testing {
namespace {

DumpSample At(std::int64_t time, std::uint32_t levels, std::uint8_t b2 = 0) {
    DumpSample sample;
    sample.TimeMicroseconds = time;
    sample.Levels = levels;
    sample.Registers[2] = b2;
    return sample;
}

class Timeline : public ::testing::Test {
  protected:
    void SetUp() override {
        TraceNames names;
        names.Pins[0] = "LED";
        names.Bytes[2] = "blinks";
        record.Begin(names);
        // The LED toggles every half second; blinks counts.
        for (int k = 0; k < 5; ++k)
            record.Add(At(1000000 + k * 500000, (k + 1) % 2, static_cast<std::uint8_t>(k + 1)));
        window = std::make_unique<TimelineWindow>(record);
        window->resize(800, 300);
        window->show();
        window->Refresh();
    }

    void Wheel(int x, int delta) {
        QWheelEvent event(QPointF(x, 10), window->View()->mapToGlobal(QPointF(x, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window->View(), &event);
    }

    DumpRecord record;
    std::unique_ptr<TimelineWindow> window;
};

TEST_F(Timeline, TracesOfTheNamedPinsAndTheCursorsValues) {
    const auto traces = window->Model().Traces();
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].Name, "LED");
    TraceView* view = window->View();
    view->SetCursorTime(750000); // between the second and the third dump
    EXPECT_EQ(window->cursorLine->text(), "0.750 s  LED 0");
    // A register picked from the chooser is a trace of its own, in the chosen base.
    const int blinks = window->registerChoice->findText("blinks");
    ASSERT_GE(blinks, 0);
    window->registerChoice->setCurrentIndex(blinks);
    QTest::mouseClick(window->addRegister, Qt::LeftButton);
    view->SetCursorTime(1000000);
    EXPECT_EQ(window->cursorLine->text(), "1.000 s  LED 1  blinks 03");
    window->base->setCurrentIndex(2); // bin
    EXPECT_EQ(window->cursorLine->text(), "1.000 s  LED 1  blinks 00000011");
    // All 32 pins on request.
    window->allPins->setChecked(true);
    EXPECT_EQ(window->Model().Traces().size(), 33u);
    EXPECT_EQ(window->Model().Traces()[1].Name, "pin1");
}

TEST_F(Timeline, WheelZoomsAboutThePointerAndADragScrolls) {
    TraceView* view = window->View();
    view->SetView(0, 10000);
    const int x = TraceView::kNameWidth + 100; // 1.000 s
    EXPECT_EQ(view->XToTime(x), 1000000);
    Wheel(x, 120); // in
    EXPECT_LT(view->MicrosecondsPerPixel(), 10000);
    EXPECT_EQ(view->XToTime(x), 1000000); // the time under the pointer stays
    EXPECT_FALSE(view->Following());
    const std::int64_t left = view->LeftTime();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(x - 50, 10), view->mapToGlobal(QPointF(x - 50, 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(x - 50, 10));
    EXPECT_EQ(view->LeftTime(),
              left + static_cast<std::int64_t>(50 * view->MicrosecondsPerPixel()));
    // Follow brings the newest dump back to the right edge as more come.
    QTest::mouseClick(window->follow, Qt::LeftButton);
    record.Add(At(4000000, 1, 9));
    window->Refresh();
    EXPECT_TRUE(view->Following());
    EXPECT_GE(view->XToTime(view->width()), 3000000);
}

TEST_F(Timeline, ExportWritesTheTracesShownAndANewProgramStartsAfresh) {
    PrivateDirectory dir("voklink-timeline");
    const QString path = QString::fromStdString((dir.Path() / "t.vcd").string());
    ASSERT_TRUE(window->ExportVcd(path));
    std::ifstream file(path.toStdString());
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("$var wire 1 ! LED $end"), std::string::npos);
    EXPECT_NE(text.str().find("#500000\n0!\n"), std::string::npos) << text.str();
    EXPECT_FALSE(window->ExportVcd(QString::fromStdString((dir.Path() / "no" / "t.vcd").string())));
    EXPECT_TRUE(window->statusLine->text().startsWith("Cannot write "));
    // A new Run: the record begins again with the new program's names.
    TraceNames names;
    names.Pins[5] = "buzzer";
    record.Begin(names);
    window->Refresh();
    EXPECT_TRUE(window->Model().Samples().empty());
    ASSERT_EQ(window->Model().Traces().size(), 1u);
    EXPECT_EQ(window->Model().Traces()[0].Name, "buzzer");
}

// From the debugger window: its timeline button opens the window over the session's record.
class TimelineFromDeb : public DebWindowFixture {};

TEST_F(TimelineFromDeb, TheButtonOpensTheSessionsTimeline) {
    Load({"DEFINE LED PIN0", "loop: toggle LED", "  jmp loop", "END"});
    QTest::mouseClick(window->step, Qt::LeftButton);
    Tick(3);
    QTest::mouseClick(window->timeline, Qt::LeftButton);
    TimelineWindow* timeline = window->Timeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->isVisible());
    timeline->Refresh();
    ASSERT_FALSE(timeline->Model().Samples().empty());
    EXPECT_EQ(timeline->Model().Traces()[0].Name, "LED");
    EXPECT_EQ(timeline->Model().Samples().back().Levels & 1U, 1U); // toggled by the step
    // A second click shows the same window.
    QTest::mouseClick(window->timeline, Qt::LeftButton);
    EXPECT_EQ(window->Timeline(), timeline);
    window.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace voklink::testing
