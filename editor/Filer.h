// Filer: the file finder through which Open reads a file and Save As writes one.
#pragma once

#include "platform/Dialogs.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace voklink {

class DirectoryList;
class frmvok;

class Filer final : public QWidget {
    Q_OBJECT
  public:
    // Starts in the working directory. The opening command sets the mode through the caption
    // of cmdSearch: "&Read File" or "&SaveAs".
    Filer(frmvok& editor, Dialogs& dialogs, QWidget* parent = nullptr);

    // The file list's pattern: one or more patterns separated by ";", upper and lower case
    // alike; an empty pattern lists the source files.
    void SetFilePattern(const QString& pattern);
    QString FilePattern() const { return pattern_; }
    // The highlighted entry of the file list (a name, no path); "" when none.
    QString SelectedEntry() const;
    // The action of the mode, as a click on cmdSearch does it.
    void ClickSearch();
    // A drive chosen in drvList; an unusable one puts the list back on the directory's drive.
    void ChooseDrive(int index);

    QListWidget* FilList = nullptr;
    QLineEdit* txtSearchSpec = nullptr;
    QComboBox* drvList = nullptr;
    DirectoryList* dirList = nullptr;
    QPushButton* cmdSearch = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillFileList();
    void SelectFirstFileToRead();
    void ShowDriveOf(const QString& path);
    void SaveMode();
    void ReadMode();

    frmvok& editor_;
    Dialogs& dialogs_;
    QString pattern_;
};

} // namespace voklink
