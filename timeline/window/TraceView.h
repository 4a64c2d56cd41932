// TraceView: the timeline's drawing — one row a trace, pins as high/low lines with a spike for
// a change the dumps did not see, registers as values, markers for steps, breaks and stops, and
// a cursor. The wheel zooms about the pointer, a drag scrolls.
#pragma once

#include "timeline/TimelineModel.h"

#include <QWidget>

namespace voklink {

class TraceView final : public QWidget {
    Q_OBJECT

  public:
    explicit TraceView(const TimelineModel& model, QWidget* parent = nullptr);

    // The span of time shown: its left edge and the microseconds a pixel stands for.
    std::int64_t LeftTime() const { return left_; }
    double MicrosecondsPerPixel() const { return scale_; }
    void SetView(std::int64_t left, double microsecondsPerPixel);
    // While following, the newest sample stays at the right edge.
    bool Following() const { return following_; }
    void Follow() { following_ = true; }
    void DataChanged();

    // The cursor's time (since the first sample); -1 when there is none.
    std::int64_t CursorTime() const { return cursor_; }
    void SetCursorTime(std::int64_t time);
    // Every trace's value at the cursor, with the time: "0.500 s  LED 1  blinks 02".
    QString CursorText() const;

    int TimeToX(std::int64_t time) const;
    std::int64_t XToTime(int x) const;

    static constexpr int kNameWidth = 90;
    static constexpr int kRowHeight = 22;

  signals:
    void CursorMoved();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void DrawPin(QPainter& painter, const VcdTrace& trace, int top) const;
    void DrawRegister(QPainter& painter, const VcdTrace& trace, int top) const;
    void DrawMarkers(QPainter& painter) const;

    const TimelineModel& model_;
    std::int64_t left_ = 0;
    double scale_ = 10000; // 10 ms a pixel
    bool following_ = true;
    std::int64_t cursor_ = -1;
    int dragX_ = -1;
    std::int64_t dragLeft_ = 0;
};

} // namespace voklink
