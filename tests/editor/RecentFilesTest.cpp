// The recent-file list in the settings store and the File menu, filled through the finder.
#include "EditorFixture.h"

#include "editor/Filer.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

namespace voklink::testing {
namespace {

// Adds helpers to EditorFixture: one reads a file through the finder dialog, and two read back the
// stored list and the visible File-menu captions.
class RecentFilesTest : public EditorFixture {
  protected:
    // Reads the file through a finder in read mode; returns its full path.
    QString ReadThroughFinder(const QString& name) {
        Filer* finder = editor->OpenDocument();
        const auto items = finder->FilList->findItems(name, Qt::MatchExactly);
        // Any count other than one fails the test. With none found it returns an empty string and
        // reads nothing; with several it goes on with the first.
        EXPECT_EQ(items.size(), 1) << name.toStdString();
        if (items.isEmpty())
            return {};
        finder->FilList->setCurrentItem(items[0]);
        finder->cmdSearch->click();
        // The returned path is built from the fixture's work folder and the name, not taken from
        // the finder.
        return workDir.filePath(name);
    }
    QStringList Stored() const {
        // Opens the user-scope "vok-Editor" settings and returns each key in the "Recent Files"
        // group as key=value, in the order childKeys gives.
        QSettings settings(QSettings::UserScope, "vok-Editor");
        settings.beginGroup("Recent Files");
        QStringList values;
        for (const QString& key : settings.childKeys())
            values << key + '=' + settings.value(key).toString();
        return values;
    }
    QStringList Menu() const {
        QStringList captions;
        // Starts at index 1 because the file captions sit at 1 onward, while entry 0 is only
        // checked for visibility. Captions come from each action's data rather than its text, so a
        // doubled ampersand never shows up here.
        for (std::size_t index = 1; index < editor->mnuRecentFile.size(); ++index) {
            if (editor->mnuRecentFile[index]->isVisible())
                captions << editor->mnuRecentFile[index]->data().toString();
        }
        return captions;
    }
};

TEST_F(RecentFilesTest, EmptyStoreShowsNoRecentFiles) {
    for (QAction* item : editor->mnuRecentFile)
        EXPECT_FALSE(item->isVisible());
}

TEST_F(RecentFilesTest, FiveReadsKeepTheLastFourNewestFirst) {
    QStringList paths;
    for (const char* name : {"a.vok", "b.vok", "c.vok", "d.vok", "e.vok"}) {
        WriteFile(name, name);
        paths << ReadThroughFinder(name);
    }
    // RecentFile1 holds the newest path. a.vok was read first, so after five reads it has dropped
    // out.
    EXPECT_EQ(Stored(), (QStringList{"RecentFile1=" + paths[4], "RecentFile2=" + paths[3],
                                     "RecentFile3=" + paths[2], "RecentFile4=" + paths[1]}));
    EXPECT_TRUE(editor->mnuRecentFile[0]->isVisible());
    EXPECT_EQ(Menu(), (QStringList{paths[4], paths[3], paths[2], paths[1]}));
    // With four files listed, entry 5 stays hidden.
    EXPECT_FALSE(editor->mnuRecentFile[5]->isVisible());
}

TEST_F(RecentFilesTest, RepeatedReadKeepsTheOrder) {
    for (const char* name : {"a.vok", "b.vok"})
        WriteFile(name, name);
    const QString first = ReadThroughFinder("a.vok");
    const QString second = ReadThroughFinder("b.vok");
    // Reading a.vok again while it is already listed neither moves it to the top nor adds a key.
    // The menu stays {b, a} and the store keeps two entries.
    ReadThroughFinder("a.vok");
    EXPECT_EQ(Menu(), (QStringList{second, first}));
    EXPECT_EQ(Stored().size(), 2);
}

TEST_F(RecentFilesTest, PathsDifferingInCaseAreTwoFiles) {
    WriteFile("prog.vok", "lower");
    WriteFile("PROG.vok", "upper");
    // The two names are separate files here. Both are listed, newest first, and the editor shows
    // the text of the later read.
    const QString lower = ReadThroughFinder("prog.vok");
    const QString upper = ReadThroughFinder("PROG.vok");
    EXPECT_EQ(Menu(), (QStringList{upper, lower}));
    EXPECT_EQ(Text(), "upper");
}

TEST_F(RecentFilesTest, MenuItemReadsTheFileAgainWithoutChangingTheList) {
    WriteFile("a.vok", "first");
    WriteFile("b.vok", "second");
    const QString a = ReadThroughFinder("a.vok");
    const QString b = ReadThroughFinder("b.vok");
    // Entry 2 is the older file a.vok, since entry 1 holds the newest. Triggering it loads a's
    // text and title without reordering the list.
    editor->mnuRecentFile[2]->trigger();
    EXPECT_EQ(Text(), "first");
    EXPECT_EQ(Title(), "vok-EDITOR - " + a.toStdString());
    EXPECT_EQ(Menu(), (QStringList{b, a}));

    ASSERT_TRUE(QFile::remove(a));
    // After a is removed, triggering its entry shows the open failure in a dialog, and the entry
    // still stays on the list.
    editor->mnuRecentFile[2]->trigger();
    EXPECT_EQ(dialogs.Texts().back(), "Datei kann nicht geöffnet werden: " + a.toStdString());
    EXPECT_EQ(Menu(), (QStringList{b, a}));
}

TEST_F(RecentFilesTest, ListFromAnEarlierRunAppearsAtStartUp) {
    {
        // These settings are written inside their own block, so the QSettings object is destroyed
        // and its values written out before the second editor reads them.
        QSettings settings(QSettings::UserScope, "vok-Editor");
        settings.setValue("Recent Files/RecentFile1", "/x/one & two.vok");
        settings.setValue("Recent Files/RecentFile2", "/x/older.vok");
    }
    frmvok second(dialogs, workDir.path());
    second.Load();
    EXPECT_TRUE(second.mnuRecentFile[0]->isVisible());
    EXPECT_EQ(second.mnuRecentFile[1]->data().toString(), "/x/one & two.vok");
    // The action text doubles the ampersand so Qt shows it literally rather than as a shortcut
    // marker, while data keeps the path unchanged.
    EXPECT_EQ(second.mnuRecentFile[1]->text(), "/x/one && two.vok");
    EXPECT_TRUE(second.IsRecentFile("/x/older.vok"));
    // IsRecentFile compares paths case-sensitively: "/X/older.vok" is not the stored
    // "/x/older.vok".
    EXPECT_FALSE(second.IsRecentFile("/X/older.vok"));
    EXPECT_FALSE(second.mnuRecentFile[3]->isVisible());
}

} // namespace
} // namespace voklink::testing
