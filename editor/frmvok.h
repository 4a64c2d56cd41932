// frmvok: the editor window, the application's main window; holds the one source document.
#pragma once

#include "editor/LineEnds.h"
#include "editor/RecentFileList.h"
#include "platform/CrLfText.h"
#include "platform/Dialogs.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;

namespace voklink {

class Filer;
class LiveAssemblyView;
class SourceDebugView;
class SourceLanguageHelp;
class SourceEdit;
class SourceHighlighter;

class frmvok final : public QWidget {
    Q_OBJECT
  public:
    // applicationDirectory becomes the working directory at start-up (empty: the directory of
    // the program); where the user may not write it, the user's home directory does.
    explicit frmvok(Dialogs& dialogs, QString applicationDirectory = {}, QWidget* parent = nullptr);
    ~frmvok() override;

    // Start-up: show the window, make the application directory (or home) the working
    // directory, clear the changed flag, fill the recent-file menu and the Fonts submenu.
    void Load();

    // Document commands, files and recent-file updates (Module2.cpp).
    void NewDocument();
    Filer* OpenDocument();
    void SaveDocument();
    Filer* SaveDocumentAs();
    void ReadSourceFile(const QString& path);
    // True when the whole text was written; on failure the user has been told.
    bool WriteSourceFile(const QString& path);
    void UpdateRecentFiles(const QString& path);

    // Clipboard and layout (Module1.cpp).
    void CutSelection();
    void CopySelection();
    void PasteClipboard();
    void ResizeEditor();

    // Other edit, font, launch and search commands (EditCommands.cpp).
    void DeleteSelection();
    void SelectAll();
    void InsertDateTime();
    void ChooseFont(const QString& family);
    void Launch();
    void Find();
    void FindNext();

    // Recent-file store and menu (Module1.cpp).
    void LoadRecentFiles();
    void AddRecentFile(const QString& path);
    bool IsRecentFile(const QString& path) const;
    void OpenRecentFile(int index);

    // Document state. The title is the path exactly as given; the window system is shown it
    // with "[*]" escaped, which it would otherwise take for the place of a changed-mark.
    QString Title() const { return title_; }
    bool DocumentDirty() const { return documentDirty_; }
    QString DocumentName() const;

    // The text as it stands, each line break one '\n' (the text box's own toPlainText would
    // turn no-break spaces into blanks).
    QString EditorText() const;

    // For the commands that assemble the document: the text with CR LF line ends in
    // Windows-1252, and the selection in positions of that text.
    std::string SourceText() const;
    TextRange SourceSelection() const;
    void SelectSourceRange(std::size_t start, std::size_t length);
    // A character that Windows-1252 cannot hold (it would be lost in a file, or assembled as
    // "?"): selects the first one and names its line and column. True when there was one.
    bool RefuseUnstorableCharacter();
    // The same for a text taken from the editor earlier (a command's own copy): the character
    // is selected only while the editor still holds that text.
    bool RefuseUnstorableCharacter(const QString& text);

    // Adds a toolbar button after the file and edit buttons (a separator before the first);
    // the key is its tooltip and the key of its picture in imlToolbarIcons.
    void AddToolbarCommand(const QString& key, const QIcon& picture, std::function<void()> command);
    // Runs the command of the button with this key; errors are logged, not shown.
    void ToolbarClick(const QString& key);

    // Other windows of the application: closed newest first when this window closes.
    void RegisterWindow(QWidget* window);

    // What a command that blocks the window is doing, in a line along the bottom edge,
    // painted at once; "" hides the line and gives the text box its room back.
    void ShowStatus(const QString& text);
    // Shows the status bar while it has something to say (a command's progress or the live
    // assembly's outcome) and hides it otherwise.
    void FitStatusBar();

    Dialogs& dialogs() { return dialogs_; }

    // Controls, named as their objectName.
    QMenuBar* menuBar = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QHash<QString, QIcon> imlToolbarIcons;
    SourceEdit* src_code = nullptr;
    QStatusBar* statusBar = nullptr; // hidden while it has nothing to say
    LiveAssemblyView* liveAssembly = nullptr;
    SourceDebugView* debugView = nullptr;       // the Debug menu, the gutter's marks, the status
    SourceLanguageHelp* languageHelp = nullptr; // hover help, F12, Ctrl+Space, the underlines
    QMenu* mnuFile = nullptr;
    QAction* mnuFileNew = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileSave = nullptr;
    QAction* mnuFileSaveAs = nullptr;
    QAction* mnuFSep1 = nullptr;
    QAction* mnuFileExit = nullptr;
    std::array<QAction*, kRecentFileMenuItems + 1> mnuRecentFile{};
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditCut = nullptr;
    QAction* mnuEditCopy = nullptr;
    QAction* mnuEditPaste = nullptr;
    QAction* mnuEditDelete = nullptr;
    QAction* mnuEditSep1 = nullptr;
    QAction* mnuEditSelectAll = nullptr;
    QAction* mnuEditTime = nullptr;
    QMenu* mnuSearch = nullptr;
    QAction* mnuSearchFind = nullptr;
    QAction* mnuSearchFindNext = nullptr;
    QMenu* mnuOptions = nullptr;
    QAction* mnuOptionsToolbar = nullptr;
    QAction* mnuOptionsAddresses = nullptr;
    QMenu* mnuFonts = nullptr;
    std::vector<QAction*> mnuFontName;
    QAction* mnuOptionsLaunch = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildMenus();
    void BuildToolbar();
    void FillFontMenu();
    void SetTitle(const std::string& title);
    void CloseOtherWindows();
    void ShowToolbar(bool visible);
    Filer* NewFiler();
    // Takes note of a change of the text that starts at changeStart: marks the document
    // changed and carries the line ends read from the file along.
    void FollowText(int changeStart);
    bool FindFrom(int position);
    // The text as it stands is the file's now: undoing back to it leaves the document unchanged.
    void MarkSaved();
    std::string PositionText() const;

    Dialogs& dialogs_;
    QString applicationDirectory_;
    std::unique_ptr<RecentFileStore> recentFiles_;
    SourceHighlighter* highlighter_ = nullptr;
    QString title_;
    bool documentDirty_ = false;
    // The text as last followed, and the line end of each of its breaks as the file had it.
    QString followedText_;
    std::vector<LineEnd> lineEnds_;
    // The text and its line ends as last read or written.
    QString savedText_;
    std::vector<LineEnd> savedLineEnds_;
    bool hasSavedText_ = true; // false after New: no text is the file's then
    QString lastSearch_;
    std::map<QString, std::function<void()>> addedCommands_;
    std::vector<QPointer<QWidget>> otherWindows_;
};

} // namespace voklink
