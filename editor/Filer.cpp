// Filer: file list, name box, drive list, directory list and one action button whose caption
// is the mode; reads or writes through the editor and records the file as recent.
#include "editor/Filer.h"

#include "editor/DirectoryList.h"
#include "editor/EditorTexts.h"
#include "editor/FinderRules.h"
#include "editor/frmvok.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStorageInfo>
#include <QTimer>

namespace voklink {
namespace {

const char* const kReadCaption = "&Read File";
const char* const kSaveCaption = "&SaveAs";
const char* const kSourcePattern = "*.vok";

QFont FinderFont() {
    QFont font("MS Sans Serif");
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

} // namespace

Filer::Filer(frmvok& editor, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), editor_(editor), dialogs_(dialogs) {
    setObjectName("Filer");
    setWindowTitle("Filer");
    setAttribute(Qt::WA_DeleteOnClose);

    FilList = new QListWidget(this);
    FilList->setObjectName("FilList");
    txtSearchSpec = new QLineEdit(kSourcePattern, this);
    txtSearchSpec->setObjectName("txtSearchSpec");
    drvList = new QComboBox(this);
    drvList->setObjectName("drvList");
    // A long mount path must not widen the window; the list shows it shortened in the middle.
    drvList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    drvList->setMinimumContentsLength(12);
    drvList->view()->setTextElideMode(Qt::ElideMiddle);
    dirList = new DirectoryList(this);
    dirList->setObjectName("dirList");
    cmdSearch = new QPushButton("Search", this);
    cmdSearch->setObjectName("cmdSearch");
    for (QWidget* control : {static_cast<QWidget*>(FilList), static_cast<QWidget*>(txtSearchSpec),
                             static_cast<QWidget*>(cmdSearch)})
        control->setFont(FinderFont());

    auto* layout = new QGridLayout(this);
    layout->addWidget(FilList, 0, 0, 3, 1);
    layout->addWidget(txtSearchSpec, 0, 1);
    layout->addWidget(drvList, 1, 1);
    layout->addWidget(dirList, 2, 1);
    layout->addWidget(cmdSearch, 3, 0);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    resize(520, 340);

    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir()) {
            drvList->addItem(volume.rootPath(), volume.rootPath());
            drvList->setItemData(drvList->count() - 1, volume.rootPath(), Qt::ToolTipRole);
        }
    }
    pattern_ = kSourcePattern;
    dirList->SetPath(QDir::currentPath());
    ShowDriveOf(dirList->Path());
    FillFileList();

    // Read mode works from the file list; save mode moves the focus to the name box.
    FilList->setFocus();

    connect(txtSearchSpec, &QLineEdit::textChanged, this, &Filer::SetFilePattern);
    txtSearchSpec->installEventFilter(this);
    FilList->installEventFilter(this);
    cmdSearch->installEventFilter(this);
    connect(drvList, &QComboBox::activated, this, &Filer::ChooseDrive);
    connect(dirList, &DirectoryList::PathChanged, this, [this](const QString& path) {
        ShowDriveOf(path);
        FillFileList();
    });
    connect(FilList, &QListWidget::itemClicked, this, [this] {
        if (cmdSearch->text() == kReadCaption)
            ClickSearch();
    });
    connect(cmdSearch, &QPushButton::clicked, this, &Filer::ClickSearch);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);
}

void Filer::SetFilePattern(const QString& pattern) {
    pattern_ = pattern;
    FillFileList();
}

QString Filer::SelectedEntry() const {
    const QListWidgetItem* item = FilList->currentItem();
    return item != nullptr && item->isSelected() ? item->text() : QString();
}

void Filer::FillFileList() {
    FilList->clear();
    QStringList patterns = pattern_.split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
        pattern = pattern.trimmed();
        // As users of such lists know it, "*.*" lists every file, with a dot or without.
        if (pattern == "*.*")
            pattern = "*";
    }
    patterns.removeAll(QString());
    if (patterns.isEmpty())
        patterns << kSourcePattern;
    // Without QDir::CaseSensitive the patterns match upper and lower case alike.
    FilList->addItems(QDir(dirList->Path())
                          .entryList(patterns, QDir::Files | QDir::NoDotAndDotDot,
                                     QDir::Name | QDir::IgnoreCase));
}

void Filer::SelectFirstFileToRead() {
    if (cmdSearch->text() == kReadCaption && SelectedEntry().isEmpty() && FilList->count() > 0)
        FilList->setCurrentRow(0);
}

void Filer::ChooseDrive(int index) {
    const QString root = drvList->itemData(index).toString();
    if (!dirList->SetPath(root))
        ShowDriveOf(dirList->Path());
}

void Filer::ShowDriveOf(const QString& path) {
    const int index = drvList->findData(QStorageInfo(path).rootPath());
    if (index >= 0)
        drvList->setCurrentIndex(index);
}

void Filer::ClickSearch() {
    if (cmdSearch->text() == kSaveCaption)
        SaveMode();
    else if (cmdSearch->text() == kReadCaption)
        ReadMode();
}

void Filer::SaveMode() {
    const auto chosen =
        SaveModeFile(dirList->Path().toStdString(), txtSearchSpec->text().toStdString(),
                     SelectedEntry().toStdString());
    if (!chosen) {
        dialogs_.ShowMessage(kChooseFileMessage);
        return;
    }
    const QString path = QString::fromStdString(*chosen);
    editor_.WriteSourceFile(path);
    editor_.UpdateRecentFiles(path);
    close();
}

void Filer::ReadMode() {
    const QString entry = SelectedEntry();
    if (entry.isEmpty()) {
        dialogs_.ShowMessage(kChooseFileMessage);
        return;
    }
    const QString path =
        QString::fromStdString(FinderPath(dirList->Path().toStdString(), entry.toStdString()));
    if (!FitsEditor(QFileInfo(path).size())) {
        dialogs_.ShowMessage(kFileTooLargeMessage);
        return;
    }
    editor_.ReadSourceFile(path);
    editor_.UpdateRecentFiles(path);
    close();
}

bool Filer::eventFilter(QObject* watched, QEvent* event) {
    // The name box selects its whole text when it gets the focus.
    if (watched == txtSearchSpec && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtSearchSpec, &QLineEdit::selectAll);
    // In read mode the file list, reached by the keyboard, offers its first file, so that Enter
    // reads it and Down goes on to the second. A click chooses for itself; in save mode a
    // file is overwritten only when the user has highlighted it.
    if (watched == FilList && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
        SelectFirstFileToRead();
    // Enter on the button, or where the mode takes its choice (the name in save mode, the file
    // in read mode), does what the button does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && (watched == cmdSearch ||
                      (watched == txtSearchSpec && cmdSearch->text() == kSaveCaption) ||
                      (watched == FilList && cmdSearch->text() == kReadCaption))) {
            ClickSearch();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace voklink
