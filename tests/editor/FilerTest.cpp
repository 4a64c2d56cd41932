// The finder in its two modes: names in save mode, the size limit and missing files in read mode.
#include "EditorFixture.h"

#include "editor/DirectoryList.h"
#include "editor/Filer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStorageInfo>
#include <QTest>
#include <QWindow>

namespace voklink::testing {
namespace {

// Test fixture for the finder dialog, built on the editor fixture. It lists and highlights
// entries, waits for a finder's deletion, and reads the recent-file settings.
class FilerTest : public EditorFixture {
  protected:
    // Returns the texts of the file list rows in their shown order.
    static QStringList Entries(const Filer& finder) {
        QStringList entries;
        for (int row = 0; row < finder.FilList->count(); ++row)
            entries << finder.FilList->item(row)->text();
        return entries;
    }
    // Requires exactly one row whose text matches the entry exactly, and makes that row current.
    static void Highlight(Filer& finder, const QString& entry) {
        const auto items = finder.FilList->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << entry.toStdString();
        finder.FilList->setCurrentItem(items[0]);
    }
    static bool Closed(QPointer<Filer>& finder) {
        // A closed finder is only gone after its deferred deletion runs. Delivering the pending
        // DeferredDelete events first lets the QPointer turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return finder.isNull();
    }
    std::string StoredFirst() const {
        // Reads the first recent file from the user settings that SetUp moved into settingsDir. It
        // gives an empty string when nothing has been stored.
        QSettings settings(QSettings::UserScope, "vok-Editor");
        return settings.value("Recent Files/RecentFile1").toString().toStdString();
    }
};

TEST_F(FilerTest, SaveModeNamesTheFileFromTheTypedName) {
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"prog", "prog.VOK"}, {"prog.vok", "prog.vok"}, {"prog.Vok", "prog.Vok.VOK"}};
    QTest::keyClicks(editor->src_code, "END");
    for (const auto& test : cases) {
        QPointer<Filer> finder = editor->SaveDocumentAs();
        // Each new finder in save mode starts with an empty name box.
        EXPECT_EQ(finder->txtSearchSpec->text(), "");
        finder->txtSearchSpec->setText(test.typed);
        finder->cmdSearch->click();
        const QString path = workDir.path() + '/' + test.written;
        EXPECT_EQ(ReadBytes(path), "END") << test.typed;
        EXPECT_EQ(Title(), "vok-Editor - " + path.toStdString());
        EXPECT_FALSE(editor->DocumentDirty());
        // After a save the written path is the first recent file, the title shows it, and the
        // dirty flag is cleared.
        EXPECT_EQ(StoredFirst(), path.toStdString());
        EXPECT_TRUE(Closed(finder));
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FilerTest, TypingGoesToTheNameBoxInSaveModeAndToTheFileListInReadMode) {
    QPointer<Filer> saving = editor->SaveDocumentAs();
    // Save mode puts the focus in the name box, while read mode puts it in the file list.
    EXPECT_EQ(saving->focusWidget(), saving->txtSearchSpec);
    QPointer<Filer> reading = editor->OpenDocument();
    EXPECT_EQ(reading->focusWidget(), reading->FilList);
}

TEST_F(FilerTest, EnterActsLikeTheButtonWhereTheModeWorks) {
    WriteFile("keyed.vok", "keyed");
    QTest::keyClicks(editor->src_code, "saved");
    QPointer<Filer> saving = editor->SaveDocumentAs();
    QTest::keyClicks(saving->txtSearchSpec, "typed");
    QTest::keyClick(saving->txtSearchSpec, Qt::Key_Return);
    // Return in the name box saves under the typed name, with ".VOK" added.
    EXPECT_EQ(ReadBytes(workDir.filePath("typed.VOK")), "saved");
    EXPECT_TRUE(Closed(saving));

    QPointer<Filer> reading = editor->OpenDocument();
    // In read mode the name box only filters: Enter there reads nothing.
    QTest::keyClick(reading->txtSearchSpec, Qt::Key_Return);
    EXPECT_FALSE(Closed(reading));
    // Return in the file list reads the highlighted file and closes the finder.
    Highlight(*reading, "keyed.vok");
    QTest::keyClick(reading->FilList, Qt::Key_Return);
    EXPECT_EQ(Text(), "keyed");
    EXPECT_TRUE(Closed(reading));

    // Enter on the focused button presses it.
    QPointer<Filer> again = editor->SaveDocumentAs();
    again->txtSearchSpec->setText("button");
    QTest::keyClick(again->cmdSearch, Qt::Key_Return);
    // The document now holds the text read from keyed.vok, so that text is what gets written.
    EXPECT_EQ(ReadBytes(workDir.filePath("button.VOK")), "keyed");
    EXPECT_TRUE(Closed(again));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FilerTest, EditorKeysStayInTheEditor) {
    QTest::keyClicks(editor->src_code, "kept");
    QPointer<Filer> finder = editor->SaveDocumentAs();
    finder->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(finder));
    finder->txtSearchSpec->setFocus();
    QTest::keyClicks(finder->txtSearchSpec, "abc");
    finder->txtSearchSpec->setCursorPosition(0);
    // With the cursor at 0, Delete removes the 'a' from the name box, while the editor text stays
    // "kept".
    QTest::keyClick(finder->txtSearchSpec, Qt::Key_Delete);
    EXPECT_EQ(finder->txtSearchSpec->text().toStdString(), "bc");
    EXPECT_EQ(Text().toStdString(), "kept");
}

TEST_F(FilerTest, SaveModeWithoutANameAsksForOne) {
    WriteFile("old.vok", "old");
    QPointer<Filer> finder = editor->SaveDocumentAs();
    finder->cmdSearch->click();
    // A save with no name and no highlighted file shows this one message and keeps the finder
    // open.
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"please select a filename and path"});
    EXPECT_FALSE(Closed(finder));
}

TEST_F(FilerTest, SaveModeTakesNoPatternForAName) {
    WriteFile("old.vok", "old");
    QTest::keyClicks(editor->src_code, "new");
    QPointer<Filer> finder = editor->SaveDocumentAs();
    // A name holding a wildcard is refused even with a file highlighted. Nothing is written or
    // recorded, and the finder stays open.
    finder->txtSearchSpec->setText("o*");
    Highlight(*finder, "old.vok");
    finder->cmdSearch->click();
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"please select a filename and path"});
    EXPECT_EQ(QDir(workDir.path()).entryList(QDir::Files), QStringList{"old.vok"});
    EXPECT_EQ(ReadBytes(workDir.filePath("old.vok")), "old");
    EXPECT_EQ(StoredFirst(), "");
    EXPECT_FALSE(Closed(finder));
}

TEST_F(FilerTest, SaveModeWithAnEmptyNameOverwritesTheHighlightedFile) {
    const QString old = WriteFile("old.vok", "old text");
    QTest::keyClicks(editor->src_code, "new text");
    QPointer<Filer> finder = editor->SaveDocumentAs();
    // With the name box empty, the highlighted file is overwritten.
    Highlight(*finder, "old.vok");
    finder->cmdSearch->click();
    EXPECT_EQ(ReadBytes(old), "new text");
    EXPECT_TRUE(Closed(finder));
}

TEST_F(FilerTest, TypedNameNarrowsTheFileList) {
    WriteFile("alpha.vok", "");
    WriteFile("beta.VOK", "");
    WriteFile("notes.txt", "");
    QPointer<Filer> finder = editor->SaveDocumentAs();
    // An empty pattern lists the source files, upper and lower case extension alike.
    EXPECT_EQ(Entries(*finder), (QStringList{"alpha.vok", "beta.VOK"}));
    finder->txtSearchSpec->setText("a*");
    EXPECT_EQ(Entries(*finder), (QStringList{"alpha.vok"}));
    finder->txtSearchSpec->setText("*.txt");
    EXPECT_EQ(Entries(*finder), (QStringList{"notes.txt"}));
    // "*.*" stands for every file, also one without an extension.
    WriteFile("Makefile", "");
    finder->txtSearchSpec->setText("*.*");
    EXPECT_EQ(Entries(*finder), (QStringList{"alpha.vok", "beta.VOK", "Makefile", "notes.txt"}));
}

TEST_F(FilerTest, ReadModeReadsFilesUpTo65000Bytes) {
    // 65000 bytes is the largest file the finder reads. One more byte gets the size message,
    // leaves the text and the recent files unchanged, and keeps the finder open.
    const QByteArray fits(65000, 'x');
    WriteFile("fits.vok", fits);
    WriteFile("large.vok", QByteArray(65001, 'x'));

    QPointer<Filer> finder = editor->OpenDocument();
    // Read mode labels the button "&Read File" and filters the list with "*.vok".
    EXPECT_EQ(finder->cmdSearch->text(), "&Read File");
    EXPECT_EQ(finder->FilePattern(), "*.vok");
    Highlight(*finder, "large.vok");
    finder->cmdSearch->click();
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Die Datei ist zu groß für den Editor."});
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(StoredFirst(), "");
    EXPECT_FALSE(Closed(finder));

    Highlight(*finder, "fits.vok");
    finder->cmdSearch->click();
    EXPECT_EQ(Text().size(), 65000);
    // After a read the title takes the "vok-EDITOR" form.
    EXPECT_EQ(Title(), "vok-EDITOR - " + workDir.filePath("fits.vok").toStdString());
    EXPECT_TRUE(Closed(finder));
}

TEST_F(FilerTest, ReadModeSingleClickReadsAndCloses) {
    WriteFile("click.vok", "END\r\n");
    QPointer<Filer> finder = editor->OpenDocument();
    QListWidgetItem* item = finder->FilList->findItems("click.vok", Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    // In read mode a single left click on a row is enough to read the file. Its CR LF shows as
    // "\n".
    QTest::mouseClick(finder->FilList->viewport(), Qt::LeftButton, {},
                      finder->FilList->visualItemRect(item).center());
    EXPECT_EQ(Text(), "END\n");
    EXPECT_TRUE(Closed(finder));
}

TEST_F(FilerTest, ReadOfAFileThatVanishedReportsAndStillRecordsIt) {
    const QString path = WriteFile("vanish.vok", "x");
    QPointer<Filer> finder = editor->OpenDocument();
    Highlight(*finder, "vanish.vok");
    // The file is removed after it was highlighted, so the read fails. The failure message names
    // the path, the title stays untitled, the path is still stored as the first recent file, and
    // the finder closes.
    ASSERT_TRUE(QFile::remove(path));
    finder->cmdSearch->click();
    EXPECT_EQ(dialogs.Texts(),
              std::vector<std::string>{"Datei kann nicht geöffnet werden: " + path.toStdString()});
    EXPECT_EQ(Title(), "vok-Editor - Unbenannt");
    EXPECT_EQ(StoredFirst(), path.toStdString());
    EXPECT_TRUE(Closed(finder));
}

TEST_F(FilerTest, ReadModeWithoutAHighlightedFileAsks) {
    QPointer<Filer> finder = editor->OpenDocument();
    // Read mode with no highlighted file shows the same message as save mode and keeps the finder
    // open.
    finder->cmdSearch->click();
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"please select a filename and path"});
    EXPECT_FALSE(Closed(finder));
}

TEST_F(FilerTest, DirectoryListChoosesWhereTheFileListLooks) {
    ASSERT_TRUE(QDir(workDir.path()).mkdir("sub"));
    WriteFile("sub/inner.vok", "inner");
    WriteFile("outer.vok", "outer");
    QPointer<Filer> finder = editor->OpenDocument();
    // The directory list starts at the absolute path of the working directory, and the file list
    // shows only that directory's files.
    EXPECT_EQ(finder->dirList->Path(), QDir(workDir.path()).absolutePath());
    EXPECT_EQ(Entries(*finder), QStringList{"outer.vok"});
    // A highlighted directory becomes the path when the list loses the focus.
    const auto subEntries = finder->dirList->findItems("sub", Qt::MatchEndsWith);
    ASSERT_EQ(subEntries.size(), 1);
    finder->dirList->setCurrentItem(subEntries[0]);
    finder->dirList->setFocus();
    finder->FilList->setFocus();
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    // After the focus moves to the file list, a FocusOut event is also sent to the directory list,
    // and the path must then be "sub" with that directory's files listed.
    QCoreApplication::sendEvent(finder->dirList, &focusOut);
    EXPECT_EQ(finder->dirList->Path(), workDir.filePath("sub"));
    EXPECT_EQ(Entries(*finder), QStringList{"inner.vok"});
    // SetPath to a directory that does not exist returns false and keeps the current path.
    EXPECT_FALSE(finder->dirList->SetPath(workDir.filePath("nowhere")));
    EXPECT_EQ(finder->dirList->Path(), workDir.filePath("sub"));
}

TEST_F(FilerTest, HighlightedDirectoryThenTheButtonSavesThere) {
    ASSERT_TRUE(QDir(workDir.path()).mkdir("sub"));
    QTest::keyClicks(editor->src_code, "END");
    QPointer<Filer> finder = editor->SaveDocumentAs();
    finder->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(finder));
    finder->txtSearchSpec->setText("prog");
    finder->dirList->setFocus();
    const auto subEntries = finder->dirList->findItems("sub", Qt::MatchExactly);
    ASSERT_EQ(subEntries.size(), 1);
    finder->dirList->setCurrentItem(subEntries[0]);
    // The mouse click takes the focus away from the directory list, so the highlighted "sub"
    // becomes the path before the save writes prog.VOK there.
    QTest::mouseClick(finder->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(ReadBytes(workDir.filePath("sub/prog.VOK")), "END");
    EXPECT_FALSE(QFile::exists(workDir.filePath("prog.VOK")));
}

TEST_F(FilerTest, UnusableDriveTurnsTheDriveListBack) {
    QPointer<Filer> finder = editor->OpenDocument();
    const int home = finder->drvList->currentIndex();
    ASSERT_GE(home, 0);
    // The drive list first shows the root of the storage that holds the working directory.
    EXPECT_EQ(finder->drvList->currentData().toString(), QStorageInfo(workDir.path()).rootPath());
    finder->drvList->addItem("gone", workDir.filePath("no medium"));
    finder->drvList->setCurrentIndex(finder->drvList->count() - 1);
    // Choosing an entry whose path does not exist turns the list back to the former drive and
    // leaves the directory path unchanged. No message box is shown.
    finder->ChooseDrive(finder->drvList->count() - 1);
    EXPECT_EQ(finder->drvList->currentIndex(), home);
    EXPECT_EQ(finder->dirList->Path(), QDir(workDir.path()).absolutePath());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FilerTest, FileListKeepsTheLeftSideWhateverTheDrivesAreCalled) {
    // Built directly with the editor, the recording dialogs and the editor as parent, then given a
    // drive entry of 120 characters.
    Filer finder(*editor, dialogs, editor.get());
    finder.drvList->addItem(QString(120, 'm'), QString("/") + QString(120, 'm'));
    finder.show();
    QCoreApplication::processEvents();
    // The file list fills the left side; the right column does not grow with a long mount path.
    EXPECT_GE(finder.FilList->width(), finder.dirList->width());
    EXPECT_LE(finder.drvList->width(), finder.dirList->width());
    // The long drive name must not widen the finder beyond 700 pixels.
    EXPECT_LE(finder.width(), 700);
}

TEST_F(FilerTest, DirectoryListShowsPlainNamesInRowsOfOneHeight) {
    ASSERT_TRUE(QDir(workDir.path()).mkdir("sub"));
    ASSERT_TRUE(QDir(workDir.path()).mkdir("tools"));
    QPointer<Filer> finder = editor->OpenDocument();
    DirectoryList& list = *finder->dirList;
    ASSERT_GE(list.count(), 3);
    // Each entry is the directory's name; the depth shows as indentation, not as blanks.
    EXPECT_EQ(list.item(0)->text().toStdString(), "/");
    EXPECT_EQ(list.item(list.count() - 2)->text().toStdString(), "sub");
    EXPECT_EQ(list.item(list.count() - 1)->text().toStdString(), "tools");
    const QString here = QDir(workDir.path()).dirName();
    EXPECT_EQ(list.item(list.count() - 3)->text(), here);
    // Ancestors and subdirectories alike take one row height.
    EXPECT_EQ(list.sizeHintForRow(0), list.sizeHintForRow(list.count() - 1));
    // Typing the start of a name finds it.
    list.setFocus();
    // Typing the start of a name moves the current item to the first entry that starts with it.
    list.keyboardSearch("to");
    ASSERT_NE(list.currentItem(), nullptr);
    EXPECT_EQ(list.currentItem()->text().toStdString(), "tools");
}

TEST_F(FilerTest, NameBoxSelectsItsWholeTextOnFocus) {
    QPointer<Filer> finder = editor->OpenDocument();
    finder->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(finder));
    finder->FilList->setFocus();
    // One click into the name box selects its whole text, here the read-mode pattern "*.vok".
    QTest::mouseClick(finder->txtSearchSpec, Qt::LeftButton, {}, QPoint(4, 4));
    QCoreApplication::processEvents();
    EXPECT_EQ(finder->txtSearchSpec->selectedText().toStdString(), "*.vok");
}

TEST_F(FilerTest, ReadModeFileListSelectsItsFirstFileWhenItTakesTheFocus) {
    WriteFile("a.vok", "first");
    WriteFile("b.vok", "second");
    WriteFile("c.vok", "third");
    QPointer<Filer> finder = editor->OpenDocument();
    finder->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(finder));
    // Once the read-mode finder is active, the file list has the focus and already selects the
    // first file.
    ASSERT_EQ(QApplication::focusWidget(), finder->FilList);
    EXPECT_EQ(finder->SelectedEntry().toStdString(), "a.vok");
    QTest::keyClick(finder->FilList, Qt::Key_Down);
    EXPECT_EQ(finder->SelectedEntry().toStdString(), "b.vok");
    // Down moves to b.vok, and Return reads that file.
    QTest::keyClick(finder->FilList, Qt::Key_Return);
    EXPECT_EQ(Text(), "second");
    EXPECT_TRUE(Closed(finder));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FilerTest, SaveModeFileListLeavesTheChoiceToTheUser) {
    WriteFile("a.vok", "old");
    QPointer<Filer> finder = editor->SaveDocumentAs();
    finder->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(finder));
    finder->FilList->setFocus(Qt::TabFocusReason);
    // In save mode, taking the focus with Tab selects no entry.
    EXPECT_EQ(finder->SelectedEntry().toStdString(), "");
}

TEST_F(FilerTest, EscapeClosesTheFinder) {
    for (const bool saving : {false, true}) {
        SCOPED_TRACE(saving ? "save mode" : "read mode");
        QPointer<Filer> finder = saving ? editor->SaveDocumentAs() : editor->OpenDocument();
        finder->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(finder));
        // Escape goes to whichever widget has the focus, and in both modes it closes the finder
        // while the editor stays open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(Closed(finder));
    }
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FilerTest, FindersStayWithTheEditorAndDoNotCoverOneAnother) {
    QPointer<Filer> first = editor->OpenDocument();
    QPointer<Filer> second = editor->SaveDocumentAs();
    QPointer<Filer> third = editor->OpenDocument();
    for (Filer* finder : {first.data(), second.data(), third.data()})
        EXPECT_EQ(finder->windowHandle()->transientParent(), editor->windowHandle());
    // The three finders are opened at pairwise different positions.
    EXPECT_NE(first->pos(), second->pos());
    EXPECT_NE(second->pos(), third->pos());
    EXPECT_NE(first->pos(), third->pos());
}

TEST_F(FilerTest, EditorClosingClosesOpenFinders) {
    QPointer<Filer> first = editor->OpenDocument();
    QPointer<Filer> second = editor->SaveDocumentAs();
    // Closing the editor also closes the finders that are still open.
    EXPECT_TRUE(editor->close());
    EXPECT_TRUE(Closed(first));
    EXPECT_TRUE(Closed(second));
}

} // namespace
} // namespace voklink::testing
