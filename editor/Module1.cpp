// Module1: the editor's clipboard commands, the layout of its text box and the recent-file
// store with its menu items.
#include "editor/EditorTexts.h"
#include "editor/SourceEdit.h"
#include "editor/frmvok.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextCursor>
#include <QToolBar>

namespace voklink {
namespace {

QString SelectedPlainText(const QPlainTextEdit& editor) {
    // The cursor marks line breaks inside a selection with the paragraph separator, and those
    // Shift+Enter types with the line separator.
    return editor.textCursor()
        .selectedText()
        .replace(QChar::ParagraphSeparator, u'\n')
        .replace(QChar::LineSeparator, u'\n');
}

} // namespace

void frmvok::CopySelection() {
    // With no selection the clipboard is given an empty text, replacing whatever it held.
    QGuiApplication::clipboard()->setText(SelectedPlainText(*src_code));
}

void frmvok::CutSelection() {
    // The copy must come first: once the selected text is removed there is nothing left to copy.
    CopySelection();
    src_code->textCursor().removeSelectedText();
}

void frmvok::PasteClipboard() {
    // The text goes in at the selection's start and replaces it; the caret ends behind it.
    src_code->insertPlainText(QGuiApplication::clipboard()->text());
}

void frmvok::ResizeEditor() {
    // A menu bar whose height does not depend on its width reports -1 from heightForWidth, and its
    // size hint's height is used instead.
    const int menuHeight = menuBar->heightForWidth(width()) > 0 ? menuBar->heightForWidth(width())
                                                                : menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, width(), menuHeight);
    const bool toolbarShown = !Toolbar1->isHidden();
    // The toolbar's height is taken even when it is hidden; ResizeEditorGeometry is told both the
    // height and whether the toolbar shows.
    const int toolbarHeight = Toolbar1->sizeHint().height();
    if (toolbarShown)
        Toolbar1->setGeometry(0, menuHeight, width(), toolbarHeight);
    int statusHeight = 0;
    if (statusBar != nullptr && !statusBar->isHidden()) {
        statusHeight = statusBar->sizeHint().height();
        statusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    }
    // Only the height between the menu bar and the status bar is laid out, and the result's top
    // counts from below the menu bar, so menuHeight is added back. Example: a 600-high window with
    // a 22-high menu bar and a 20-high status bar lays out 558.
    const EditorGeometry geometry = ResizeEditorGeometry(
        width(), height() - menuHeight - statusHeight, toolbarShown, toolbarHeight);
    src_code->setGeometry(geometry.left, menuHeight + geometry.top, geometry.width,
                          geometry.height);
}

void frmvok::LoadRecentFiles() {
    const std::vector<std::string> files = StoredRecentFiles(*recentFiles_);
    for (std::size_t index = 0; index < files.size() && index < kRecentFileMenuItems; ++index) {
        // Item 0 is made visible only once at least one file is listed.
        mnuRecentFile[0]->setVisible(true);
        QAction* item = mnuRecentFile[index + 1];
        const QString path = QString::fromStdString(files[index]);
        // The data keeps the path as it is, for IsRecentFile and OpenRecentFile. The caption
        // doubles each '&' so the menu shows it rather than taking it as an access key: "a&b.vok"
        // is set as "a&&b.vok" and shows as "a&b.vok".
        item->setData(path);
        item->setText(QString(path).replace('&', "&&"));
        item->setVisible(true);
    }
}

void frmvok::AddRecentFile(const QString& path) {
    // Only the store changes here; the menu shows the new entry after the next LoadRecentFiles, as
    // UpdateRecentFiles does.
    voklink::AddRecentFile(*recentFiles_, path.toStdString());
}

bool frmvok::IsRecentFile(const QString& path) const {
    std::vector<std::string> captions;
    // The paths are read from the items' data, not from their captions; an item that was never
    // filled gives "".
    for (std::size_t index = 1; index <= kRecentFileCount; ++index)
        captions.push_back(mnuRecentFile[index]->data().toString().toStdString());
    return IsListedRecentFile(captions, path.toStdString());
}

void frmvok::OpenRecentFile(int index) {
    // The index is a menu item number, 1 to 5; any other number does nothing.
    if (index < 1 || index > kRecentFileMenuItems)
        return;
    ReadSourceFile(mnuRecentFile[static_cast<std::size_t>(index)]->data().toString());
    // The menu is reloaded from the store after the read; this call does not add the path to the
    // store itself.
    LoadRecentFiles();
}

} // namespace voklink
