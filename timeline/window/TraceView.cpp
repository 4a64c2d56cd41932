// TraceView: painting the traces, zoom, scroll and the cursor.
#include "timeline/window/TraceView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace voklink {
namespace {

// Bounds on scale_, applied both by SetView and by each wheel step, so no zoom can go past them.
constexpr double kFinestScale = 1;       // 1 us a pixel
constexpr double kCoarsestScale = 6.0e7; // a minute a pixel
// Each wheel notch divides or multiplies scale_ by this. From the default of 10000 us a pixel, one
// notch in gives 8000 and one notch out gives 12500.
constexpr double kZoomStep = 1.25;
// Rows the view asks room for; more are drawn as far as the window is high.
constexpr int kRowsWithoutScrolling = 12;

} // namespace

// Mouse tracking lets mouseMoveEvent move the cursor with no button held. The white palette with
// autofill clears the widget before each paintEvent.
TraceView::TraceView(const TimelineModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("traces");
    setMouseTracking(true);
    setMinimumSize(400, 2 * kRowHeight);
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
}

// Both values are clamped as the wheel clamps them, so callers may pass anything. following_ is
// left untouched, so a later DataChanged can still move left_.
void TraceView::SetView(std::int64_t left, double microsecondsPerPixel) {
    left_ = std::max<std::int64_t>(0, left);
    scale_ = std::clamp(microsecondsPerPixel, kFinestScale, kCoarsestScale);
    update();
}

void TraceView::DataChanged() {
    const int rows = static_cast<int>(model_.Traces().size());
    // Asks room for 2 to kRowsWithoutScrolling rows, plus one spare row. For example, 3 traces ask
    // 3*22+22 = 88 pixels, and 20 traces are held to 12*22+22 = 286.
    setMinimumHeight(std::min(std::max(2, rows), kRowsWithoutScrolling) * kRowHeight + kRowHeight);
    if (following_) {
        // shown is the span the trace area covers, and left_ puts the model's end at the right
        // edge, or at 0 while the recording is shorter. At scale 10000 and width 490 that is
        // 4,000,000 us, so with 10,000,000 us recorded left_ becomes 6,000,000.
        const std::int64_t shown = static_cast<std::int64_t>(scale_ * (width() - kNameWidth));
        left_ = std::max<std::int64_t>(0, model_.End() - model_.Start() - shown);
    }
    update();
}

// Times here count from model_.Start(). CursorMoved is emitted on every call, even when the time
// is unchanged.
void TraceView::SetCursorTime(std::int64_t time) {
    cursor_ = time;
    update();
    emit CursorMoved();
}

int TraceView::TimeToX(std::int64_t time) const {
    // x = kNameWidth + (time - left_) / scale_, rounded. With left_ 0 and scale 10000, 50,000 us
    // lands at x 95; times before left_ land left of the trace area.
    return kNameWidth + static_cast<int>(std::lround(static_cast<double>(time - left_) / scale_));
}

std::int64_t TraceView::XToTime(int x) const {
    // The inverse of TimeToX: kNameWidth gives left_, and an x left of it gives an earlier,
    // possibly negative, time.
    return left_ + static_cast<std::int64_t>(std::llround((x - kNameWidth) * scale_));
}

QString TraceView::CursorText() const {
    // Empty with no cursor or no samples. ValueText takes an absolute time, hence Start() +
    // cursor_.
    if (cursor_ < 0 || model_.Samples().empty())
        return {};
    QString text = QString::fromStdString(TimelineModel::TimeText(cursor_));
    for (const VcdTrace& trace : model_.Traces())
        text += "  " + QString::fromStdString(trace.Name) + " " +
                QString::fromStdString(model_.ValueText(trace, model_.Start() + cursor_));
    return text;
}

// Rows go in trace order, kRowHeight apart. Markers and the cursor are drawn after every row, so
// they lie on top of all of them across the full height.
void TraceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto traces = model_.Traces();
    painter.setPen(Qt::black);
    for (std::size_t row = 0; row < traces.size(); ++row) {
        const int top = static_cast<int>(row) * kRowHeight + 2;
        painter.drawText(QRect(4, top, kNameWidth - 8, kRowHeight - 4), Qt::AlignVCenter,
                         QString::fromStdString(traces[row].Name));
        // save/restore keeps one row's clip from reaching the next row or the markers.
        painter.save();
        painter.setClipRect(kNameWidth, top, width() - kNameWidth, kRowHeight);
        if (traces[row].What == VcdTrace::Kind::Pin)
            DrawPin(painter, traces[row], top);
        else
            DrawRegister(painter, traces[row], top);
        painter.restore();
    }
    DrawMarkers(painter);
    if (cursor_ >= 0) {
        painter.setPen(QPen(QColor(0, 120, 0), 1, Qt::DashLine));
        const int x = TimeToX(cursor_);
        painter.drawLine(x, 0, x, height());
    }
}

// Levels as lines from dump to dump; a mark with no change of level is a pulse the dumps did
// not see: a spike at the dump that reported it.
void TraceView::DrawPin(QPainter& painter, const VcdTrace& trace, int top) const {
    const auto& samples = model_.Samples();
    const std::int64_t start = model_.Start();
    const int high = top + 3;
    const int low = top + kRowHeight - 5;
    painter.setPen(QPen(QColor(0, 70, 160), 1.5));
    // Only the samples in view, and the one before it.
    const int first = std::max(0, model_.SampleAt(start + XToTime(kNameWidth)));
    for (std::size_t k = static_cast<std::size_t>(first); k < samples.size(); ++k) {
        const int x = TimeToX(samples[k].TimeMicroseconds - start);
        // The last sample's level runs on to the model's end.
        const int next = k + 1 < samples.size() ? TimeToX(samples[k + 1].TimeMicroseconds - start)
                                                : TimeToX(model_.End() - start);
        const bool level = (samples[k].Levels >> trace.Number & 1U) != 0;
        const int y = level ? high : low;
        // std::max keeps the level line from being drawn leftward of x.
        painter.drawLine(x, y, std::max(x, next), y);
        // The first sample has no earlier level, so it draws neither an edge nor a spike.
        if (k > 0) {
            const bool before = (samples[k - 1].Levels >> trace.Number & 1U) != 0;
            if (before != level)
                painter.drawLine(x, high, x, low);
            else if ((samples[k].Marks >> trace.Number & 1U) != 0)
                painter.drawLine(x - 2, before ? low : high, x - 2, y);
        }
        // The first sample right of the widget is still drawn, so the clipped level reaches the
        // edge before the loop stops.
        if (x > width())
            break;
    }
}

// Runs of samples with the same value text merge into one box, from the x where the value began to
// where it changed. A box also ends at the recording's end (the extra pass with k == size) or past
// the right edge. An empty value text draws no box.
void TraceView::DrawRegister(QPainter& painter, const VcdTrace& trace, int top) const {
    const auto& samples = model_.Samples();
    const std::int64_t start = model_.Start();
    painter.setPen(QColor(120, 60, 0));
    const int first = std::max(0, model_.SampleAt(start + XToTime(kNameWidth)));
    std::string shown;
    int from = 0;
    for (std::size_t k = static_cast<std::size_t>(first); k <= samples.size(); ++k) {
        const bool end = k == samples.size();
        const std::int64_t time = end ? model_.End() - start : samples[k].TimeMicroseconds - start;
        const std::string value = end ? std::string() : model_.ValueText(trace, time + start);
        const int x = TimeToX(time);
        if (end || value != shown || x > width()) {
            if (!shown.empty()) {
                // std::max keeps even a very short value visible as a 1-pixel box.
                painter.drawRect(from, top + 2, std::max(1, x - from), kRowHeight - 6);
                painter.drawText(QRect(from + 3, top, std::max(0, x - from - 4), kRowHeight),
                                 Qt::AlignVCenter, QString::fromStdString(shown));
            }
            shown = value;
            from = x;
        }
        if (x > width())
            break;
    }
}

void TraceView::DrawMarkers(QPainter& painter) const {
    const std::int64_t start = model_.Start();
    for (const RunMarker& marker : model_.Markers()) {
        const int x = TimeToX(marker.TimeMicroseconds - start);
        // Markers outside the trace area are skipped, so none crosses the name column.
        if (x < kNameWidth || x > width())
            continue;
        switch (marker.What) {
        case RunMarker::Kind::Step:
            painter.setPen(QColor(150, 150, 150));
            break;
        case RunMarker::Kind::Break:
            painter.setPen(QColor(200, 0, 0));
            break;
        case RunMarker::Kind::Stop:
            painter.setPen(QColor(0, 0, 200));
            break;
        }
        painter.drawLine(x, 0, x, height());
    }
}

void TraceView::wheelEvent(QWheelEvent* event) {
    const int x = static_cast<int>(event->position().x());
    // pinned is the time under the pointer before the zoom. A positive vertical delta divides
    // scale_, zooming in.
    const std::int64_t pinned = XToTime(x);
    const double factor = event->angleDelta().y() > 0 ? 1 / kZoomStep : kZoomStep;
    scale_ = std::clamp(scale_ * factor, kFinestScale, kCoarsestScale);
    // The time under the pointer stays under it.
    left_ =
        std::max<std::int64_t>(0, pinned - static_cast<std::int64_t>((x - kNameWidth) * scale_));
    // Any zoom stops following, or the next DataChanged would move the view away.
    following_ = false;
    update();
    event->accept();
}

void TraceView::mousePressEvent(QMouseEvent* event) {
    // Any button records the drag anchor; only a left-button move uses it.
    dragX_ = static_cast<int>(event->position().x());
    dragLeft_ = left_;
}

void TraceView::mouseMoveEvent(QMouseEvent* event) {
    const int x = static_cast<int>(event->position().x());
    // dragX_ is -1 outside a press, so a move with the left button held but no recorded press does
    // not scroll.
    if (dragX_ >= 0 && (event->buttons() & Qt::LeftButton) != 0) {
        // left_ moves opposite to the pointer: dragging 50 px right at 10000 us a pixel shows
        // 500,000 us earlier.
        left_ =
            std::max<std::int64_t>(0, dragLeft_ - static_cast<std::int64_t>((x - dragX_) * scale_));
        following_ = false;
        update();
    }
    // The cursor follows the pointer only over the trace area, held at 0 or later.
    if (x >= kNameWidth)
        SetCursorTime(std::max<std::int64_t>(0, XToTime(x)));
}

void TraceView::mouseReleaseEvent(QMouseEvent*) {
    // -1 marks that no drag is in progress.
    dragX_ = -1;
}

} // namespace voklink
