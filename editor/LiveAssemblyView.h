// LiveAssemblyView: after a short pause in typing, assembles the editor's text on the side and
// shows the outcome in the editor's status line, the failing line's mark and the address column.
#pragma once

#include "editor/LiveAssembly.h"

#include <QObject>
#include <QString>

class QLabel;
class QTimer;

namespace voklink {

class frmvok;

class LiveAssemblyView final : public QObject {
    Q_OBJECT
  public:
    // Long enough to sit out the gaps between a typist's keys, short enough to feel at once.
    static constexpr int kPauseMs = 300;

    // Puts its label into the editor's status bar; the address column starts as the settings
    // store last left it.
    explicit LiveAssemblyView(frmvok& editor);

    // The text changed: the assembly waits for the next pause.
    void TextChanged();
    // What the pause ends in: assembles the editor's text now and shows the outcome.
    void AssembleNow();

    // Shows or hides the address column and keeps the choice in the settings store.
    void ShowAddresses(bool shown);
    static bool StoredAddressesChoice();

    const LiveOutcome& Outcome() const { return outcome_; }

    QTimer* pause = nullptr;     // single shot, restarted by every change of the text
    QLabel* asmStatus = nullptr; // in the status bar: the byte count or the failure

  private:
    void ShowOutcome();

    frmvok& editor_;
    LiveAssembly assembly_;
    LiveOutcome outcome_;
};

} // namespace voklink
