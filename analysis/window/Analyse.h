// Analyse: the memory window — a row of buttons over the text box at; a thin Qt face over
// MemoryAnalysis, which runs every command and builds every text.
#pragma once

#include "analysis/AnalyseWindow.h"
#include "debugger/WindowLane.h"

#include <QWidget>

#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace voklink {

class AnalyseWindowProxy;
class MemoryAnalysis;

// Created by each Analyse command, which attaches it to the memory analysis. Closing the
// window deletes it (so whoever keeps it holds a QPointer); its destruction detaches it.
class Analyse final : public QWidget, public AnalyseWindow {
    Q_OBJECT
  public:
    explicit Analyse(MemoryAnalysis& analysis, QWidget* parent = nullptr);
    ~Analyse() override;

    // From now on the buttons' commands queue to the board thread, where the memory analysis
    // writes into proxy, which hands the texts to this window.
    void QueueTo(BoardThread& board, std::shared_ptr<AnalyseWindowProxy> proxy);

    // AnalyseWindow: texts in Windows-1252 with CR LF, shown with Qt's line breaks.
    void SetOutputText(const std::string& text) override;
    void AppendOutput(const std::string& text) override;

    // at's text as the core wrote it: Windows-1252 with CR LF.
    std::string OutputText() const;

    // Controls, named as their objectName, the buttons from left to right.
    QPushButton* ReadRam = nullptr;
    QPushButton* WriteRAM = nullptr;
    QPushButton* ReadROM = nullptr;
    QPushButton* WriteROM = nullptr;
    QPushButton* reset = nullptr;
    QPushButton* disass = nullptr;
    QPushButton* fetch = nullptr;
    QPushButton* Stop = nullptr;
    QPlainTextEdit* at = nullptr;

  private:
    void CreateControls();
    void ArrangeControls();
    void ConnectHandlers();

    MemoryAnalysis& analysis_;
    WindowLane<MemoryAnalysis, AnalyseWindow, AnalyseWindowProxy> lane_{analysis_, *this};
};

} // namespace voklink
