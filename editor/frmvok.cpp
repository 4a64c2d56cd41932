// frmvok: builds the editor window with its menus and toolbar, starts it up and asks about
// unsaved changes when it closes.
#include "editor/frmvok.h"

#include "editor/EditorTexts.h"
#include "editor/Filer.h"
#include "editor/LiveAssemblyView.h"
#include "editor/SettingsRecentFileStore.h"
#include "editor/SourceDebugView.h"
#include "editor/SourceEdit.h"
#include "editor/SourceHighlighter.h"
#include "editor/SourceLanguageHelp.h"
#include "editor/ToolbarIcons.h"
#include "platform/CaughtError.h"
#include "platform/CoreText.h"
#include "platform/DialogText.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextCursor>
#include <QToolBar>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace voklink {
namespace {

// The shortcut is only set when one is given; the object name lets the menu item be found by name.
QAction* MenuItem(QMenu* menu, const char* name, const QString& caption,
                  const QKeySequence& shortcut = {}) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    return item;
}

// Asked with the rights files are created with, as creating noname.vok there would be.
bool MayCreateFilesIn(const QString& directory) {
    // AT_EACCESS checks with the effective user and group. Creating a file needs both write and
    // search rights on the directory. A directory that does not exist also gives false.
    return faccessat(AT_FDCWD, QFile::encodeName(directory).constData(), W_OK | X_OK, AT_EACCESS) ==
           0;
}

// Separators are named like the other items so they too can be found by name.
QAction* Separator(QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

} // namespace

// Qt::CustomizeWindowHint shows only the listed hints, so the frame has a title, a system menu and
// a close button but no minimise or maximise buttons. An empty applicationDirectory is replaced by
// the program's directory.
frmvok::frmvok(Dialogs& dialogs, QString applicationDirectory, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      applicationDirectory_(applicationDirectory.isEmpty() ? QCoreApplication::applicationDirPath()
                                                           : std::move(applicationDirectory)),
      recentFiles_(std::make_unique<SettingsRecentFileStore>()) {
    setObjectName("frmvok");
    SetTitle(kUntitledTitle);
    resize(760, 560);

    src_code = new SourceEdit(this);
    src_code->setObjectName("src_code");
    QFont font("Courier", 12);
    font.setStyleHint(QFont::TypeWriter);
    src_code->setFont(font);
    // Connected before the colouring so every change of the text marks the document;
    // re-colouring alone leaves the text as it was.
    connect(src_code->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int) { FollowText(position); });
    // The vocabulary is built once here, and the highlighter keeps it for the window's life.
    highlighter_ = new SourceHighlighter(src_code->document(), InstructionVocabulary());

    BuildMenus();
    BuildToolbar();
    statusBar = new QStatusBar(this);
    statusBar->setObjectName("statusBar");
    statusBar->setSizeGripEnabled(false);
    statusBar->hide();
    liveAssembly = new LiveAssemblyView(*this);
    debugView = new SourceDebugView(*this);
    languageHelp = new SourceLanguageHelp(*this);
    // The checked state is set before the toggled signal is connected, so this first setChecked
    // does not call ShowAddresses. The action only exists after BuildMenus.
    mnuOptionsAddresses->setChecked(src_code->AddressesShown());
    connect(mnuOptionsAddresses, &QAction::toggled, liveAssembly, &LiveAssemblyView::ShowAddresses);
}

frmvok::~frmvok() = default;

void frmvok::BuildMenus() {
    menuBar = new QMenuBar(this);
    menuBar->setObjectName("menuBar");

    mnuFile = menuBar->addMenu("&File");
    mnuFile->setObjectName("mnuFile");
    mnuFileNew = MenuItem(mnuFile, "mnuFileNew", "&New", QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileOpen = MenuItem(mnuFile, "mnuFileOpen", "O&pen", QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileSave = MenuItem(mnuFile, "mnuFileSave", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileSaveAs = MenuItem(mnuFile, "mnuFileSaveAs", "Save &As...",
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mnuFSep1 = Separator(mnuFile, "mnuFSep1");
    // The window is the document: Ctrl+W closes it, asking about unsaved changes first.
    mnuFileExit = MenuItem(mnuFile, "mnuFileExit", "&Exit", QKeySequence(Qt::CTRL | Qt::Key_W));
    // Slot 0 is the separator before the recent files, and slots 1 to kRecentFileMenuItems are the
    // items, hence the array's extra element. All stay hidden until LoadRecentFiles fills them.
    mnuRecentFile[0] = Separator(mnuFile, "mnuRecentFile0");
    mnuRecentFile[0]->setVisible(false);
    for (int index = 1; index <= kRecentFileMenuItems; ++index) {
        const QString caption = QString("RecentFile%1").arg(index);
        QAction* item = mnuFile->addAction(caption);
        item->setObjectName(QString("mnuRecentFile%1").arg(index));
        item->setData(caption);
        item->setVisible(false);
        // Each lambda captures its own index, so an item opens its own entry.
        connect(item, &QAction::triggered, this, [this, index] { OpenRecentFile(index); });
        mnuRecentFile[static_cast<std::size_t>(index)] = item;
    }
    connect(mnuFileNew, &QAction::triggered, this, &frmvok::NewDocument);
    connect(mnuFileOpen, &QAction::triggered, this, &frmvok::OpenDocument);
    connect(mnuFileSave, &QAction::triggered, this, &frmvok::SaveDocument);
    connect(mnuFileSaveAs, &QAction::triggered, this, &frmvok::SaveDocumentAs);
    // Exit goes through close(), so closeEvent still asks about unsaved changes.
    connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);

    mnuEdit = menuBar->addMenu("&Edit");
    mnuEdit->setObjectName("mnuEdit");
    mnuEditCut = MenuItem(mnuEdit, "mnuEditCut", "&Cut", QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuEditCopy = MenuItem(mnuEdit, "mnuEditCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditPaste = MenuItem(mnuEdit, "mnuEditPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuEditDelete = MenuItem(mnuEdit, "mnuEditDelete", "&Delete", QKeySequence(Qt::Key_Delete));
    mnuEditSep1 = Separator(mnuEdit, "mnuEditSep1");
    mnuEditSelectAll = MenuItem(mnuEdit, "mnuEditSelectAll", "All");
    mnuEditTime = MenuItem(mnuEdit, "mnuEditTime", "Time/&Date");
    connect(mnuEditCut, &QAction::triggered, this, &frmvok::CutSelection);
    connect(mnuEditCopy, &QAction::triggered, this, &frmvok::CopySelection);
    connect(mnuEditPaste, &QAction::triggered, this, &frmvok::PasteClipboard);
    connect(mnuEditDelete, &QAction::triggered, this, &frmvok::DeleteSelection);
    connect(mnuEditSelectAll, &QAction::triggered, this, &frmvok::SelectAll);
    connect(mnuEditTime, &QAction::triggered, this, &frmvok::InsertDateTime);

    mnuSearch = menuBar->addMenu("&Search");
    mnuSearch->setObjectName("mnuSearch");
    mnuSearchFind =
        MenuItem(mnuSearch, "mnuSearchFind", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuSearchFindNext =
        MenuItem(mnuSearch, "mnuSearchFindNext", "Searchnext", QKeySequence(Qt::Key_F3));
    connect(mnuSearchFind, &QAction::triggered, this, &frmvok::Find);
    connect(mnuSearchFindNext, &QAction::triggered, this, &frmvok::FindNext);

    mnuOptions = menuBar->addMenu("&Options");
    mnuOptions->setObjectName("mnuOptions");
    mnuOptionsToolbar = MenuItem(mnuOptions, "mnuOptionsToolbar", "&Toolbar");
    mnuOptionsToolbar->setCheckable(true);
    mnuOptionsToolbar->setChecked(true);
    // Connected after setChecked(true), so building the menu does not call ShowToolbar.
    connect(mnuOptionsToolbar, &QAction::toggled, this, &frmvok::ShowToolbar);
    mnuOptionsAddresses = MenuItem(mnuOptions, "mnuOptionsAddresses", "&Addresses");
    mnuOptionsAddresses->setCheckable(true);
    mnuFonts = mnuOptions->addMenu("Fonts...");
    mnuFonts->setObjectName("mnuFonts");
    QAction* firstFont = mnuFonts->addAction("Fonts");
    firstFont->setObjectName("mnuFontName0");
    firstFont->setData(QString("Fonts"));
    // The lambda reads the action's data when it fires, so the family that FillFontMenu later
    // stores in this placeholder is the one chosen.
    connect(firstFont, &QAction::triggered, this,
            [this, firstFont] { ChooseFont(firstFont->data().toString()); });
    mnuFontName.push_back(firstFont);
    mnuOptionsLaunch = MenuItem(mnuOptions, "mnuOptionsLaunch", "Launch");
    connect(mnuOptionsLaunch, &QAction::triggered, this, &frmvok::Launch);
}

// Buttons are keyed by their German captions, which are their tooltips and data. Pictures are
// looked up under the English keys, and ToolbarClick compares the German text.
void frmvok::BuildToolbar() {
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setMovable(false);
    imlToolbarIcons = ToolbarPictures();
    const auto addButton = [this](const QString& key, const QString& picture) {
        QAction* button = Toolbar1->addAction(imlToolbarIcons.value(picture), key);
        button->setToolTip(key);
        button->setData(key);
        button->setObjectName("Toolbar1_" + picture);
    };
    addButton("Neu", "New");
    addButton("Speichern", "Save");
    addButton(QString::fromUtf8("Öffnen"), "Open");
    Toolbar1->addSeparator();
    addButton("Ausschneiden", "Cut");
    addButton("Kopieren", "Copy");
    addButton(QString::fromUtf8("Einfügen"), "Paste");
    // actionTriggered fires for every action on the toolbar, including those added later by
    // AddToolbarCommand, so each click reaches ToolbarClick with the action's data as key.
    connect(Toolbar1, &QToolBar::actionTriggered, this,
            [this](QAction* button) { ToolbarClick(button->data().toString()); });
}

// A separator goes in only before the first added button. A key given twice replaces its picture
// and command but adds a second button.
void frmvok::AddToolbarCommand(const QString& key, const QIcon& picture,
                               std::function<void()> command) {
    if (addedCommands_.empty())
        Toolbar1->addSeparator();
    imlToolbarIcons.insert(key, picture);
    QAction* button = Toolbar1->addAction(picture, key);
    button->setToolTip(key);
    button->setData(key);
    button->setObjectName("Toolbar1_" + key);
    addedCommands_[key] = std::move(command);
}

// The built-in captions are tested before the final lookup, so an added command keyed "Neu" or
// "Öffnen" is never reached. Only std::exception-derived errors are caught and logged; others pass
// on.
void frmvok::ToolbarClick(const QString& key) {
    try {
        for (const char* added : {"Run", "Analyse"}) {
            const auto command = addedCommands_.find(added);
            if (key == added && command != addedCommands_.end())
                return command->second();
        }
        if (key == "Neu")
            NewDocument();
        else if (key == "Speichern")
            SaveDocument();
        else if (key == QString::fromUtf8("Öffnen"))
            OpenDocument();
        else if (key == "Ausschneiden")
            CutSelection();
        else if (key == "Kopieren")
            CopySelection();
        else if (key == QString::fromUtf8("Einfügen"))
            PasteClipboard();
        else if (const auto command = addedCommands_.find(key); command != addedCommands_.end())
            command->second();
    } catch (const std::exception& error) {
        // A toolbar command that fails ends quietly; it has told the user what it could.
        LogCaughtError("toolbar " + key.toStdString(), error);
    }
}

// The working directory is set after the window is shown. MarkSaved takes the text followed so far
// as the file's, so the fresh window counts as unchanged.
void frmvok::Load() {
    show();
    // Installed for everyone, the program's directory is not the user's to write: the finder
    // and an untitled save then start in the home directory instead.
    QDir::setCurrent(MayCreateFilesIn(applicationDirectory_) ? applicationDirectory_
                                                             : QDir::homePath());
    MarkSaved();
    LoadRecentFiles();
    FillFontMenu();
}

// A '&' in a family name is doubled so the menu shows it instead of taking it as a mnemonic
// marker, while the data keeps the real name for ChooseFont. Slot 0 reuses the placeholder made in
// BuildMenus.
void frmvok::FillFontMenu() {
    const QStringList families = QFontDatabase::families();
    if (families.isEmpty())
        return;
    mnuFontName[0]->setText(QString(families[0]).replace('&', "&&"));
    mnuFontName[0]->setData(families[0]);
    for (qsizetype index = 1; index < families.size(); ++index) {
        QAction* item = mnuFonts->addAction(QString(families[index]).replace('&', "&&"));
        item->setObjectName(QString("mnuFontName%1").arg(index));
        item->setData(families[index]);
        connect(item, &QAction::triggered, this,
                [this, item] { ChooseFont(item->data().toString()); });
        mnuFontName.push_back(item);
    }
}

void frmvok::SetTitle(const std::string& title) {
    // title_ keeps the raw text; DocumentName and the closing question are derived from it.
    title_ = QString::fromStdString(title);
    // Doubled, "[*]" shows as it is.
    setWindowTitle(QString(title_).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

QString frmvok::DocumentName() const {
    return QString::fromStdString(DocumentNameFromTitle(title_.toStdString()));
}

QString frmvok::EditorText() const {
    // toRawText keeps no-break spaces and separators as they are, so the replacements below are
    // the only changes.
    QString text = src_code->document()->toRawText();
    // Paragraph breaks, and the line breaks Shift+Enter types, are the text's line breaks.
    return text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
}

// Returns at once when the text is unchanged, as when only the colouring changed.
void frmvok::FollowText(int changeStart) {
    const QString text = EditorText();
    if (text == followedText_)
        return;
    // The view reads the QString's UTF-16 buffer in place. It is valid only while that string
    // lives, which both strings do for the whole call.
    const auto view = [](const QString& followed) {
        return std::u16string_view(reinterpret_cast<const char16_t*>(followed.utf16()),
                                   static_cast<std::size_t>(followed.size()));
    };
    // A negative start is clamped to 0. The old text must still be in followedText_ here, so it is
    // replaced only after this call.
    FollowTextChange(lineEnds_, view(followedText_), view(text),
                     static_cast<std::size_t>(std::max(changeStart, 0)));
    followedText_ = text;
    // Undone back to the text of the file, the document is no longer changed.
    documentDirty_ = !hasSavedText_ || text != savedText_ || lineEnds_ != savedLineEnds_;
    // contentsChange is connected in the constructor before these views exist, so a change during
    // construction finds them null.
    if (liveAssembly != nullptr)
        liveAssembly->TextChanged();
    if (debugView != nullptr)
        debugView->TextChanged();
}

void frmvok::MarkSaved() {
    // This copies the followed text rather than reading the editor, so FollowText must already
    // have seen the latest change.
    savedText_ = followedText_;
    savedLineEnds_ = lineEnds_;
    hasSavedText_ = true;
    documentDirty_ = false;
}

std::string frmvok::SourceText() const {
    return EditorTextToSource(ToCore(EditorText()));
}

TextRange frmvok::SourceSelection() const {
    const QTextCursor cursor = src_code->textCursor();
    // These are UTF-16 positions, which PositionText keeps one byte for each.
    const auto start = static_cast<std::size_t>(cursor.selectionStart());
    const auto end = static_cast<std::size_t>(cursor.selectionEnd());
    return EditorToSourceRange(PositionText(), {start, end - start});
}

std::string frmvok::PositionText() const {
    // One byte for each UTF-16 unit, as the text box counts positions; only the line breaks
    // matter for the mapping, and those survive.
    return EditorText().toLatin1().toStdString();
}

void frmvok::SelectSourceRange(std::size_t start, std::size_t length) {
    // The reverse of SourceSelection: the source form of the position text is built so that source
    // positions can be mapped back to editor positions.
    const TextRange range =
        SourceToEditorRange(EditorTextToSource(PositionText()), {start, length});
    QTextCursor cursor = src_code->textCursor();
    cursor.setPosition(static_cast<int>(range.start));
    // The second setPosition keeps the anchor, making the range a selection that
    // ensureCursorVisible then scrolls into view.
    cursor.setPosition(static_cast<int>(range.start + range.length), QTextCursor::KeepAnchor);
    src_code->setTextCursor(cursor);
    src_code->ensureCursorVisible();
}

void frmvok::RegisterWindow(QWidget* window) {
    // QPointer turns null when a window is deleted elsewhere, so a stale entry does no harm.
    otherWindows_.emplace_back(window);
}

void frmvok::ShowStatus(const QString& text) {
    // A command's progress covers the live assembly's outcome until the command clears it.
    if (text.isEmpty()) {
        statusBar->clearMessage();
        // After the message is cleared, the bar hides unless the live assembly or the debug view
        // still has text.
        FitStatusBar();
        return;
    }
    statusBar->showMessage(text);
    FitStatusBar();
    // The command blocks the event loop, so the line is painted now or not at all.
    statusBar->repaint();
}

void frmvok::FitStatusBar() {
    const bool liveText = liveAssembly != nullptr && !liveAssembly->asmStatus->text().isEmpty();
    const bool debugText = debugView != nullptr && (!debugView->debugStatus->text().isEmpty() ||
                                                    !debugView->boardStatus->text().isEmpty());
    statusBar->setVisible(liveText || debugText || !statusBar->currentMessage().isEmpty());
    // Showing or hiding the bar changes the room left for the editor, so the layout is redone
    // every time.
    ResizeEditor();
}

void frmvok::CloseOtherWindows() {
    // Works on a copy, so the list may change while windows close. Afterwards only windows that
    // are gone or hidden are dropped; one that refused to close stays listed.
    const auto windows = otherWindows_;
    // The newest first.
    std::for_each(windows.rbegin(), windows.rend(), [](const QPointer<QWidget>& window) {
        if (!window.isNull())
            window->close();
    });
    std::erase_if(otherWindows_, [](const QPointer<QWidget>& window) {
        return window.isNull() || !window->isVisible();
    });
}

void frmvok::closeEvent(QCloseEvent* event) {
    bool stayOpen = false;
    // An unchanged document closes without a question. No discards the text, and Cancel keeps the
    // window.
    if (documentDirty_) {
        const MessageAnswer answer =
            dialogs_.ShowMessage(ClosingQuestion(ToDialogText(DocumentName())),
                                 ToDialogText(title_), MessageButtons::YesNoCancel, true);
        if (answer == MessageAnswer::Yes) {
            const QString path =
                IsUntitled(title_.toStdString()) ? QString(kUntitledFileName) : DocumentName();
            // A failed write keeps the window, so the unsaved text is not lost.
            stayOpen = !WriteSourceFile(path);
        } else if (answer == MessageAnswer::Cancel) {
            stayOpen = true;
        }
    }
    // This runs whatever the answer, so the other windows close even when this one stays open.
    CloseOtherWindows();
    if (stayOpen)
        event->ignore();
    else
        event->accept();
}

void frmvok::resizeEvent(QResizeEvent* event) {
    // The base class handles the event first, then the editor is fitted to the new size.
    QWidget::resizeEvent(event);
    ResizeEditor();
}

void frmvok::ShowToolbar(bool visible) {
    Toolbar1->setVisible(visible);
    // Hiding or showing the toolbar changes the editor's room, so the layout is redone.
    ResizeEditor();
}

} // namespace voklink
