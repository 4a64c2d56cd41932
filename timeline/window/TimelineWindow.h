// TimelineWindow: the timeline of a debug session — the pins the program names (all 32 on
// request) and the registers the user picks, over the time the dumps came, following a running
// program; File ▸ Export VCD... writes what it shows.
#pragma once

#include "timeline/TimelineModel.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace voklink {

class TraceView;

class TimelineWindow final : public QWidget {
    Q_OBJECT

  public:
    // The record must outlive the window (the debugger's does).
    explicit TimelineWindow(const DumpRecord& record, QWidget* parent = nullptr);

    // Reads what came since the last look; the timer calls it ten times a second.
    void Refresh();
    // Writes the traces shown as a VCD file; false (and said in the window) when it cannot.
    bool ExportVcd(const QString& path);

    const TimelineModel& Model() const { return model_; }
    TimelineModel& Model() { return model_; }
    TraceView* View() const { return view_; }

    QCheckBox* allPins = nullptr;
    QComboBox* registerChoice = nullptr;
    QPushButton* addRegister = nullptr;
    QComboBox* base = nullptr;
    QPushButton* follow = nullptr;
    QLabel* cursorLine = nullptr;
    QLabel* statusLine = nullptr;

  private:
    void FillRegisterChoices();
    void AskAndExport();

    const DumpRecord& record_;
    TimelineModel model_;
    TraceView* view_ = nullptr;
    QTimer* refresh_ = nullptr;
    std::uint64_t choicesFor_ = UINT64_MAX; // the record's generation the choices are for
};

} // namespace voklink
