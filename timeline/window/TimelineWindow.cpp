// TimelineWindow: the controls around the traces, the refresh and the export.
#include "timeline/window/TimelineWindow.h"

#include "timeline/window/TraceView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace voklink {
namespace {

// One look every 100 ms gives the ten a second the timer is meant to take.
constexpr int kRefreshMilliseconds = 100;

} // namespace

TimelineWindow::TimelineWindow(const DumpRecord& record, QWidget* parent)
    : QWidget(parent, Qt::Window), record_(record) {
    setObjectName("timeline");
    setWindowTitle("Timeline");
    // The view draws from this window's model and has this window as its Qt parent, so it is
    // deleted with the window.
    view_ = new TraceView(model_, this);

    allPins = new QCheckBox("All 32 pins", this);
    allPins->setObjectName("allPins");
    registerChoice = new QComboBox(this);
    registerChoice->setObjectName("registerChoice");
    addRegister = new QPushButton("Add register", this);
    addRegister->setObjectName("addRegister");
    base = new QComboBox(this);
    base->setObjectName("base");
    // The item order fixes the index mapping used in the base handler below: 0 hex, 1 dec, 2 bin.
    base->addItems({"hex", "dec", "bin"});
    follow = new QPushButton("Follow", this);
    follow->setObjectName("follow");
    cursorLine = new QLabel(this);
    cursorLine->setObjectName("cursorLine");
    statusLine = new QLabel(this);
    statusLine->setObjectName("statusLine");

    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu("&File");
    QAction* exportVcd = file->addAction("Export VCD...");
    exportVcd->setObjectName("exportVcd");
    exportVcd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));

    auto* controls = new QHBoxLayout;
    for (QWidget* control :
         std::initializer_list<QWidget*>{allPins, registerChoice, addRegister, base, follow})
        controls->addWidget(control);
    controls->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addLayout(controls);
    layout->addWidget(view_, 1);
    layout->addWidget(cursorLine);
    layout->addWidget(statusLine);
    resize(760, 320);

    connect(allPins, &QCheckBox::toggled, this, [this](bool all) {
        model_.ShowAllPins(all);
        view_->DataChanged();
    });
    connect(addRegister, &QPushButton::clicked, this, [this] {
        // An unknown or empty choice adds nothing and leaves the view untouched.
        if (model_.PickRegister(registerChoice->currentText().toStdString()))
            view_->DataChanged();
    });
    connect(base, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.SetBase(index == 1   ? TraceBase::Decimal
                       : index == 2 ? TraceBase::Binary
                                    : TraceBase::Hexadecimal);
        // Only the text of the values changes, not the samples or the traces, so a repaint and a
        // fresh cursor line are enough.
        view_->update();
        cursorLine->setText(view_->CursorText());
    });
    connect(follow, &QPushButton::clicked, this, [this] {
        view_->Follow();
        view_->DataChanged();
    });
    connect(view_, &TraceView::CursorMoved, this,
            [this] { cursorLine->setText(view_->CursorText()); });
    connect(exportVcd, &QAction::triggered, this, &TimelineWindow::AskAndExport);

    // A look ten times a second, and a repaint only when something came: a running program
    // costs a copy of its new dumps, not a redraw per dump.
    refresh_ = new QTimer(this);
    connect(refresh_, &QTimer::timeout, this, &TimelineWindow::Refresh);
    refresh_->start(kRefreshMilliseconds);
    // A first look at once, so a window opened on a record that already holds dumps shows them
    // without waiting for the first tick.
    Refresh();
}

void TimelineWindow::Refresh() {
    // Nothing is done when the model saw no change, so an idle session is not repainted.
    if (!model_.Update(record_))
        return;
    // A new generation means a newly started program with its own names, so the picked registers
    // are dropped and the choices rebuilt. choicesFor_ starts at UINT64_MAX, so the first change
    // fills them.
    if (record_.Generation() != choicesFor_) {
        choicesFor_ = record_.Generation();
        model_.DropRegisters();
        FillRegisterChoices();
    }
    view_->DataChanged();
    cursorLine->setText(view_->CursorText());
}

void TimelineWindow::FillRegisterChoices() {
    registerChoice->clear();
    for (const std::string& choice : model_.RegisterChoices())
        registerChoice->addItem(QString::fromStdString(choice));
}

bool TimelineWindow::ExportVcd(const QString& path) {
    // The header's date is the local time of the export.
    const QString date = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    const std::string text = model_.Vcd(date.toStdString(), "Voklink");
    QFile file(path);
    // A failed open and a short write both count as failure, and either way QFile's reason is
    // shown in the status line.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size())) {
        statusLine->setText("Cannot write " + path + ": " + file.errorString());
        return false;
    }
    statusLine->setText("Written: " + path);
    return true;
}

void TimelineWindow::AskAndExport() {
    const QString path = QFileDialog::getSaveFileName(this, "Export VCD", "timeline.vcd",
                                                      "Value Change Dump (*.vcd)");
    // An empty path means the dialog was cancelled, and nothing is written.
    if (!path.isEmpty())
        ExportVcd(path);
}

} // namespace voklink
