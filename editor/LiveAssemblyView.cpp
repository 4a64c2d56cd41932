// LiveAssemblyView: the editor's side of the assembly while typing.
#include "editor/LiveAssemblyView.h"

#include "editor/SourceEdit.h"
#include "editor/SourceLanguageHelp.h"
#include "editor/frmvok.h"

#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>

namespace voklink {
namespace {

const char* const kApplicationName = "vok-Editor";
const char* const kOptionsSection = "Options";
const char* const kAddressesKey = "Addresses";

} // namespace

// The editor is the QObject parent, so this view is deleted with the editor.
LiveAssemblyView::LiveAssemblyView(frmvok& editor) : QObject(&editor), editor_(editor) {
    pause = new QTimer(this);
    pause->setObjectName("tmrLiveAssembly");
    // The timer is single-shot and TextChanged restarts it, so the assembly runs once, kPauseMs
    // after the last change.
    pause->setSingleShot(true);
    pause->setInterval(kPauseMs);
    connect(pause, &QTimer::timeout, this, &LiveAssemblyView::AssembleNow);

    asmStatus = new QLabel(editor.statusBar);
    asmStatus->setObjectName("asmStatus");
    // A stretch of 1 lets the label take the status bar's free width.
    editor.statusBar->addWidget(asmStatus, 1);
    // The choice stored under Options/Addresses is applied as soon as the view exists.
    editor.src_code->ShowAddresses(StoredAddressesChoice());
}

void LiveAssemblyView::TextChanged() {
    pause->start();
}

void LiveAssemblyView::AssembleNow() {
    // Stopping the timer keeps a direct call from being followed by a second assembly when the
    // timer fires.
    pause->stop();
    outcome_ = assembly_.Assemble(editor_.SourceText());
    ShowOutcome();
    // Language help is analysed after the outcome is shown, and only when the editor has it.
    if (editor_.languageHelp != nullptr)
        editor_.languageHelp->Analyse();
}

void LiveAssemblyView::ShowOutcome() {
    SourceEdit& text = *editor_.src_code;
    const std::vector<int> blocks = text.BlockOfEachLine();
    // Maps a 1-based assembly line to its text block. A line outside the table goes to the last
    // block, or to -1 when there are no blocks.
    const auto blockOf = [&blocks](int line) {
        return line >= 1 && line <= static_cast<int>(blocks.size())
                   ? blocks[static_cast<std::size_t>(line - 1)]
                   : (blocks.empty() ? -1 : blocks.back());
    };

    QStringList codeByBlock;
    for (std::size_t index = 0; index < outcome_.lineCode.size(); ++index) {
        const int block = blockOf(static_cast<int>(index) + 1);
        while (codeByBlock.size() <= block)
            codeByBlock.append(QString());
        // When several lines fall on one block, the first line's code is kept.
        if (codeByBlock[block].isEmpty())
            codeByBlock[block] = QString::fromStdString(outcome_.lineCode[index]);
    }
    text.SetLineCode(codeByBlock);

    // The mark stays until an assembly succeeds; an emptied text has nothing left to mark.
    const bool failed =
        outcome_.kind == LiveOutcome::Kind::Failed || outcome_.kind == LiveOutcome::Kind::Abandoned;
    if (failed)
        text.MarkFailingLine(blockOf(outcome_.failingLine));
    else
        text.MarkFailingLine(-1);

    asmStatus->setText(QString::fromStdString(LiveStatusText(outcome_)));
    editor_.FitStatusBar();
}

void LiveAssemblyView::ShowAddresses(bool shown) {
    editor_.src_code->ShowAddresses(shown);
    QSettings settings(QSettings::UserScope, kApplicationName);
    settings.beginGroup(kOptionsSection);
    // The choice is stored for the user as the text "1" or "0".
    settings.setValue(kAddressesKey, shown ? "1" : "0");
}

bool LiveAssemblyView::StoredAddressesChoice() {
    QSettings settings(QSettings::UserScope, kApplicationName);
    settings.beginGroup(kOptionsSection);
    // Any value other than "1", including a missing key, means the addresses stay hidden.
    return settings.value(kAddressesKey).toString() == "1";
}

} // namespace voklink
