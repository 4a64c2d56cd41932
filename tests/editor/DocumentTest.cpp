// The editor window's document: menus, titles and the changed flag through New, read and
// write, the closing question, and files in Windows-1252 with CR LF.
#include "EditorFixture.h"

#include "editor/Filer.h"
#include "support/OrdinaryUser.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace voklink::testing {
namespace {

using DocumentTest = EditorFixture;

// An empty QKeySequence means that the action has no shortcut.
TEST_F(DocumentTest, MenusCarryTheirCaptionsAndShortcuts) {
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    };
    const Item items[] = {
        {"mnuFileNew", "&New", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"mnuFileOpen", "O&pen", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"mnuFileSave", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"mnuFileSaveAs", "Save &As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"mnuFileExit", "&Exit", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"mnuEditCut", "&Cut", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"mnuEditCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"mnuEditPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"mnuEditDelete", "&Delete", QKeySequence(Qt::Key_Delete)},
        {"mnuEditSelectAll", "All", {}},
        {"mnuEditTime", "Time/&Date", {}},
        {"mnuSearchFind", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"mnuSearchFindNext", "Searchnext", QKeySequence(Qt::Key_F3)},
        {"mnuOptionsToolbar", "&Toolbar", {}},
        {"mnuOptionsLaunch", "Launch", {}},
        {"mnuDebugRun", "&Run / continue", QKeySequence(Qt::Key_F5)},
        {"mnuDebugStop", "S&top", QKeySequence(Qt::SHIFT | Qt::Key_F5)},
        {"mnuDebugStep", "&Step", QKeySequence(Qt::Key_F11)},
        {"mnuDebugStepOver", "Step &over", QKeySequence(Qt::Key_F10)},
        {"mnuDebugStepOut", "Step o&ut", QKeySequence(Qt::SHIFT | Qt::Key_F11)},
        {"mnuDebugStepBack", "Step bac&k", QKeySequence(Qt::CTRL | Qt::Key_F11)},
        {"mnuDebugRunToCaret", "Run to &caret", QKeySequence(Qt::CTRL | Qt::Key_F10)},
        {"mnuDebugBreakpoint", "Toggle &breakpoint", QKeySequence(Qt::Key_F9)},
    };
    for (const Item& item : items) {
        const auto* action = editor->findChild<QAction*>(item.name);
        // The ASSERT ends the test before a missing action could be dereferenced.
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), item.caption) << item.name;
        EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
    }
    // The menus are found by object name and compared by title, ampersand mnemonics included.
    for (const auto& [name, caption] : {std::pair{"mnuFile", "&File"},
                                        {"mnuEdit", "&Edit"},
                                        {"mnuSearch", "&Search"},
                                        {"mnuOptions", "&Options"},
                                        {"mnuDebug", "&Debug"},
                                        {"mnuFonts", "Fonts..."}})
        EXPECT_EQ(editor->findChild<QMenu*>(name)->title(), caption) << name;
    ASSERT_NE(editor->findChild<SourceEdit*>("src_code"), nullptr);
    EXPECT_EQ(editor->src_code->font().family(), "Courier");
    EXPECT_EQ(editor->src_code->font().pointSize(), 12);
}

// A fresh editor is visible and clean, its title names the untitled document, and the current
// directory is the fixture's work directory.
TEST_F(DocumentTest, StartsUntitledAndCleanInTheApplicationDirectory) {
    EXPECT_EQ(Title(), "vok-Editor - Unbenannt");
    EXPECT_FALSE(editor->DocumentDirty());
    EXPECT_EQ(QDir::currentPath(), QDir(workDir.path()).absolutePath());
    EXPECT_TRUE(editor->isVisible());
}

// The editor is started from a program directory it cannot write. It then moves to HOME, and an
// untitled text saved on closing lands there.
TEST_F(DocumentTest, StartsInTheHomeDirectoryWhenTheProgramsDirectoryIsReadOnly) {
    // The program's directory as installed: anyone may read it, nobody may write it.
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // The owner keeps write access on the work directory so that the test can create bin and home
    // in it.
    ASSERT_TRUE(QFile::setPermissions(workDir.path(), readable | QFileDevice::WriteOwner));
    const QDir work(workDir.path());
    ASSERT_TRUE(work.mkdir("bin") && work.mkdir("home"));
    // bin gets no write bit for anyone.
    ASSERT_TRUE(QFile::setPermissions(workDir.filePath("bin"), readable));
    // HOME is saved here and restored after Load, so the tests that follow see their own value.
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", workDir.filePath("home").toLocal8Bit());
    frmvok installed(dialogs, workDir.filePath("bin"));
    {
        const OrdinaryUser user;
        // Load runs while the OrdinaryUser object is alive; its scope ends before HOME is
        // restored.
        installed.Load();
    }
    qputenv("HOME", previousHome);
    EXPECT_EQ(QDir::currentPath().toStdString(), workDir.filePath("home").toStdString());

    // Yes on closing an untitled text writes it there.
    QTest::keyClicks(installed.src_code, "END");
    dialogs.answers.push_back(MessageAnswer::Yes);
    EXPECT_TRUE(installed.close());
    // The untitled text is written as noname.vok under home, and nothing is written into bin.
    EXPECT_EQ(ReadBytes(workDir.filePath("home/noname.vok")), "END");
    EXPECT_FALSE(QFile::exists(workDir.filePath("bin/noname.vok")));
}

// New empties the text and the title, but a document that was already changed stays marked.
TEST_F(DocumentTest, TypingMarksTheDocumentAndNewKeepsTheMark) {
    QTest::keyClicks(editor->src_code, "mov B1, B2");
    EXPECT_TRUE(editor->DocumentDirty());
    editor->NewDocument();
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Title(), "vok-Editor - Unbenannt");
    EXPECT_TRUE(editor->DocumentDirty());
}

TEST_F(DocumentTest, NewEmptyingAReadOrWrittenTextMarksItChanged) {
    // The document is clean both after a read and after a read followed by a write to another
    // path. In both cases New marks it changed, because the text it held was emptied.
    for (const bool written : {false, true}) {
        SCOPED_TRACE(written ? "after a write" : "after a read");
        editor->ReadSourceFile(WriteFile("prog.vok", "mov B1, B2\r\n"));
        if (written) {
            ASSERT_TRUE(editor->WriteSourceFile(workDir.filePath("copy.vok")));
        }
        ASSERT_FALSE(editor->DocumentDirty());
        editor->NewDocument();
        EXPECT_EQ(Text(), "");
        EXPECT_EQ(Title(), "vok-Editor - Unbenannt");
        EXPECT_TRUE(editor->DocumentDirty());
    }
    // Exit then asks about the emptied text.
    dialogs.answers.push_back(MessageAnswer::Cancel);
    editor->mnuFileExit->trigger();
    EXPECT_TRUE(editor->isVisible());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The question begins with this 28-character prefix: "Content " (8) + "[Unbenannt]" (11) + "
    // changed." (9).
    EXPECT_EQ(dialogs.shown[0].text.substr(0, 28), "Content [Unbenannt] changed.");
}

TEST_F(DocumentTest, NewOnAnEmptyTextLeavesTheDocumentClean) {
    editor->NewDocument();
    EXPECT_FALSE(editor->DocumentDirty());
}

// A freshly read file gets the "vok-EDITOR" title, and after a save the title reads "vok-Editor".
// CR LF appears as LF in the editor, and the save writes the CR LFs back.
TEST_F(DocumentTest, ReadKeepsThePathAndSaveWritesBackToIt) {
    const QString path = WriteFile("prog.vok", "mov B1, B2\r\nEND\r\n");
    editor->ReadSourceFile(path);
    // Pending events run before the title is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(Title(), "vok-EDITOR - " + path.toStdString());
    EXPECT_EQ(Text(), "mov B1, B2\nEND\n");
    EXPECT_FALSE(editor->DocumentDirty());

    editor->src_code->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->src_code, "; more");
    ASSERT_TRUE(editor->DocumentDirty());
    editor->SaveDocument();
    EXPECT_EQ(Title(), "vok-Editor - " + path.toStdString());
    EXPECT_FALSE(editor->DocumentDirty());
    // The typed text follows the last CR LF with no line end of its own.
    EXPECT_EQ(ReadBytes(path), "mov B1, B2\r\nEND\r\n; more");
    // The write goes to the exact path, not to an upper-case form of the name.
    EXPECT_FALSE(QFile::exists(workDir.filePath("PROG.VOK")));
    EXPECT_TRUE(dialogs.shown.empty());
}

// Writing into a missing directory returns false and keeps both the title and the mark. One
// warning is shown with an empty title, an Ok button and some text.
TEST_F(DocumentTest, FailedWriteKeepsTitleAndMarkAndWarns) {
    QTest::keyClicks(editor->src_code, "text");
    const QString path = workDir.filePath("missing/prog.vok");
    EXPECT_FALSE(editor->WriteSourceFile(path));
    EXPECT_EQ(Title(), "vok-Editor - Unbenannt");
    EXPECT_TRUE(editor->DocumentDirty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].warning);
    EXPECT_EQ(dialogs.shown[0].title, "");
    EXPECT_EQ(dialogs.shown[0].buttons, MessageButtons::Ok);
    EXPECT_FALSE(dialogs.shown[0].text.empty());
}

// The shorter new text leaves no tail of the old one, the file keeps its rw-r----- permissions,
// and no other file appears beside it.
TEST_F(DocumentTest, SaveReplacesTheFileWholeAndKeepsItsPermissions) {
    const QString path = WriteFile("shared.vok", "a much longer old text\r\nEND\r\n");
    const auto permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
    editor->ReadSourceFile(path);
    editor->src_code->setPlainText("END");
    ASSERT_TRUE(editor->WriteSourceFile(path));
    EXPECT_EQ(ReadBytes(path), "END");
    // The User flags repeat the owner's for the file's owner; compare owner, group, others.
    EXPECT_EQ(QFile::permissions(path) & 0x7077, permissions);
    // Hidden files are listed too, so a leftover dot-named file would show here.
    EXPECT_EQ(QDir(workDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"shared.vok"})
        << "no temporary file is left beside it";
}

// A file nobody may write keeps its bytes, its permissions and the directory's contents. The
// document keeps its read title and its mark, and a single "Permission denied" warning is shown.
TEST_F(DocumentTest, ReadOnlyFileIsNotReplaced) {
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QString path = WriteFile("locked.vok", "old");
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));
    editor->ReadSourceFile(path);
    editor->src_code->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->src_code, " new");

    EXPECT_FALSE(editor->WriteSourceFile(path));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(QFile::permissions(path) & 0x7077, readOnly);
    EXPECT_EQ(QDir(workDir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"locked.vok"});
    EXPECT_EQ(Title(), "vok-EDITOR - " + path.toStdString());
    EXPECT_TRUE(editor->DocumentDirty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Permission denied");
    EXPECT_TRUE(dialogs.shown[0].warning);
}

TEST_F(DocumentTest, FileOnlyItsOwnerMayWriteIsNotReplacedForAnotherUser) {
    // Only root can create a file that belongs to another user, so the test is skipped for
    // everyone else.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs a file that belongs to another user";
    // A directory open to everyone holding a file of root's that only root may write.
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                      QFileDevice::ExeOther;
    // The work directory is opened for reading and entry by others so that another user can reach
    // shared.
    ASSERT_TRUE(QFile::setPermissions(workDir.path(), open));
    ASSERT_TRUE(QDir(workDir.path()).mkdir("shared"));
    // shared grants write to everyone, so only the file's own permissions can refuse the write.
    ASSERT_TRUE(QFile::setPermissions(workDir.filePath("shared"),
                                      open | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    const QString path = WriteFile("shared/roots.vok", "old");
    editor->ReadSourceFile(path);
    QTest::keyClicks(editor->src_code, "new ");
    {
        const OrdinaryUser user;
        EXPECT_FALSE(editor->WriteSourceFile(path));
    }
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(QDir(workDir.filePath("shared")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"roots.vok"});
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Permission denied"});
}

// The work directory denies write to group and others. As another user, creating new.vok fails,
// and the text and its mark stay in the editor.
TEST_F(DocumentTest, ANewFileInADirectoryTheUserMayNotWriteIsRefusedAndTheTextKept) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs a directory that belongs to another user";
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(workDir.path(), readOnly));
    QTest::keyClicks(editor->src_code, "mov B1, 2");
    const QString path = workDir.filePath("new.vok");
    {
        const OrdinaryUser user;
        EXPECT_FALSE(editor->WriteSourceFile(path));
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(workDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_EQ(Text(), "mov B1, 2");
    EXPECT_TRUE(editor->DocumentDirty());
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Permission denied"});
}

// The arrow has no Windows-1252 byte, so the whole write is refused and the file keeps "old". The
// arrow is selected to show the user where the problem is.
TEST_F(DocumentTest, TextAFileCannotHoldIsNotWrittenAtAll) {
    const QString path = WriteFile("kept.vok", "old");
    editor->ReadSourceFile(path);
    editor->src_code->setPlainText(QString::fromUtf8("; a \u2192 b"));
    EXPECT_FALSE(editor->WriteSourceFile(path));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_TRUE(editor->DocumentDirty());
    EXPECT_EQ(Title(), "vok-EDITOR - " + path.toStdString());
    EXPECT_EQ(editor->src_code->textCursor().selectedText(), QString::fromUtf8("\u2192"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].warning);
}

// A directory cannot be read as a source; its path is named in the box, and the title stays
// untitled.
TEST_F(DocumentTest, ReadOfADirectoryIsRefused) {
    editor->ReadSourceFile(workDir.path());
    EXPECT_EQ(Title(), "vok-Editor - Unbenannt");
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Datei kann nicht geöffnet werden: " +
                                                        workDir.path().toStdString()});
}

// A file starting with a UTF-8 mark is still read, and one box explains the mark. A later file
// without the mark adds no box, so the count stays at 1.
TEST_F(DocumentTest, AFileWithAUtf8MarkIsReadAndTheMarkExplained) {
    const QString path = WriteFile("bom.vok", "\xEF\xBB\xBFret\r\nEND\r\n");
    editor->ReadSourceFile(path);
    EXPECT_EQ(dialogs.Texts(),
              std::vector<std::string>{"the file is UTF-8 (it starts with a byte-order mark); "
                                       "sources are Windows-1252: save it as Windows-1252 "
                                       "(ANSI) without the mark"});
    // Each of the mark's three bytes becomes the character with the same code.
    EXPECT_EQ(Text(), QString::fromUtf8("\u00EF\u00BB\u00BFret\nEND\n")) << "the bytes as read";
    EXPECT_EQ(Title(), "vok-EDITOR - " + path.toStdString());

    editor->ReadSourceFile(WriteFile("plain.vok", "ret\r\nEND\r\n"));
    EXPECT_EQ(dialogs.Texts().size(), 1u) << "no word about a file without the mark";
}

// A missing file leaves the text, the title and the mark exactly as typed.
TEST_F(DocumentTest, ReadOfAMissingFileLeavesTheDocumentAlone) {
    QTest::keyClicks(editor->src_code, "kept");
    const QString path = workDir.filePath("gone.vok");
    editor->ReadSourceFile(path);
    EXPECT_EQ(Text(), "kept");
    EXPECT_EQ(Title(), "vok-Editor - Unbenannt");
    EXPECT_TRUE(editor->DocumentDirty());
    EXPECT_EQ(dialogs.Texts(),
              std::vector<std::string>{"Datei kann nicht geöffnet werden: " + path.toStdString()});
}

// Paths outside Windows-1252 reach the error box, the closing question and its title as UTF-8
// unchanged. shown[1] is the question, because shown[0] is the failed read.
TEST_F(DocumentTest, NamesOutsideWindows1252ShowAsTheyAreInEveryBox) {
    ASSERT_TRUE(QDir(workDir.path()).mkdir(QString::fromUtf8("Проект")));
    const QString missing = workDir.filePath(QString::fromUtf8("Проект/нет.vok"));
    editor->ReadSourceFile(missing);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Datei kann nicht geöffnet werden: " +
                                                        missing.toStdString()});

    const QString path = WriteFile(QString::fromUtf8("Проект/счёт.vok"), "END");
    editor->ReadSourceFile(path);
    QTest::keyClicks(editor->src_code, "x");
    dialogs.answers.push_back(MessageAnswer::Cancel);
    EXPECT_FALSE(editor->close());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text,
              "Content [" + path.toStdString() + "] changed.\r\nÄnderungen speichern?");
    EXPECT_EQ(dialogs.shown[1].title, "vok-EDITOR - " + path.toStdString());
}

// The window handle's title is checked because Qt treats "[*]" in a window title as the modified
// marker. The test expects the path shown literally both before and after the save.
TEST_F(DocumentTest, TitleShowsABracketedStarInThePathAsItIs) {
    const QString path = WriteFile("a[*]b.vok", "END");
    editor->ReadSourceFile(path);
    EXPECT_EQ(editor->windowHandle()->title().toStdString(), "vok-EDITOR - " + path.toStdString());
    editor->src_code->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->src_code, "x");
    editor->SaveDocument();
    EXPECT_EQ(ReadBytes(path), "ENDx");
    EXPECT_EQ(editor->windowHandle()->title().toStdString(), "vok-Editor - " + path.toStdString());
    QTest::keyClicks(editor->src_code, "y");
    dialogs.answers.push_back(MessageAnswer::Cancel);
    EXPECT_FALSE(editor->close());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // "Content [" has 9 characters, so the prefix runs through the end of the path. The path here
    // is ASCII, so its QString size equals its byte count.
    EXPECT_EQ(dialogs.shown[0].text.substr(0, 9 + path.size()), "Content [" + path.toStdString());
    EXPECT_EQ(dialogs.shown[0].title, "vok-Editor - " + path.toStdString());
}

// An untitled Save opens the Filer child, whose search button reads "&SaveAs". Nothing is written,
// and the document stays marked.
TEST_F(DocumentTest, SaveOnAnUntitledDocumentOpensAFinderInSaveMode) {
    QTest::keyClicks(editor->src_code, "text");
    editor->SaveDocument();
    auto* finder = editor->findChild<Filer*>("Filer");
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(finder->cmdSearch->text(), "&SaveAs");
    EXPECT_TRUE(QDir(workDir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(editor->DocumentDirty());
}

// The Windows-1252 bytes show as umlauts and the euro sign. SourceText returns the original bytes
// with CR LF, and a copy written out matches them byte for byte.
TEST_F(DocumentTest, Windows1252FilesWithCrLfComeBackByteForByte) {
    const QByteArray original = "; Gr\xFC\xDF"
                                "e \x80 \xC4\xD6\xDC\r\n\tmov B1, 0x10\r\n\r\nEND";
    editor->ReadSourceFile(WriteFile("umlaut.vok", original));
    EXPECT_EQ(Text(), QString::fromUtf8("; Grüße € ÄÖÜ\n\tmov B1, 0x10\n\nEND"));
    EXPECT_EQ(editor->SourceText(), original.toStdString());
    const QString copy = workDir.filePath("copy.vok");
    ASSERT_TRUE(editor->WriteSourceFile(copy));
    EXPECT_EQ(ReadBytes(copy), original);
}

TEST_F(DocumentTest, EveryByteComesBackUnchangedAfterAnEditElsewhere) {
    // All 256 values are placed at offset 1, including 0x00, CR and LF, which split the line. An
    // edit at the end must not change that byte on writing.
    for (int value = 0x00; value <= 0xFF; ++value) {
        SCOPED_TRACE(value);
        QByteArray original("x?y\r\nEND");
        original[1] = static_cast<char>(value);
        editor->ReadSourceFile(WriteFile("byte.vok", original));
        editor->src_code->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->src_code, " ;");
        ASSERT_TRUE(editor->WriteSourceFile(workDir.filePath("byte.vok")));
        EXPECT_EQ(ReadBytes(workDir.filePath("byte.vok")), original + " ;");
    }
    // No value, 0x00 through 0xFF, raises any box.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DocumentTest, LineEndsComeBackAsTheyWereReadAndNewOnesAreCrLf) {
    // A lone CR, a lone LF, CR LF, LF CR and CR CR LF, each a line break in the editor.
    const QByteArray original = "a\rb\nc\r\nd\n\re\r\r\nf";
    editor->ReadSourceFile(WriteFile("ends.vok", original));
    EXPECT_EQ(Text(), "a\nb\nc\nd\n\ne\n\nf");
    editor->src_code->moveCursor(QTextCursor::End);
    QTest::keyClick(editor->src_code, Qt::Key_Return);
    QTest::keyClicks(editor->src_code, "g");
    // A new break between "b" and "c" is typed before the old LF of that line.
    QTextCursor cursor = editor->src_code->textCursor();
    // Position 3 lies just after "b", counting a=0, break=1, b=2. The typed break becomes "\r\n"
    // ahead of b's old "\n", giving "b\r\n\nc".
    cursor.setPosition(3);
    editor->src_code->setTextCursor(cursor);
    QTest::keyClick(editor->src_code, Qt::Key_Return);
    ASSERT_TRUE(editor->WriteSourceFile(workDir.filePath("ends.vok")));
    // The break typed at the end writes CR LF before "g"; every older terminator is written as it
    // was read.
    EXPECT_EQ(ReadBytes(workDir.filePath("ends.vok")), "a\rb\r\n\nc\r\nd\n\re\r\r\nf\r\ng");
}

TEST_F(DocumentTest, SourcePositionsSelectTheRightLine) {
    editor->ReadSourceFile(WriteFile("lines.vok", "mov B1, B2\r\nbad line\r\nEND\r\n"));
    // Offset 12 counts file bytes: "mov B1, B2\r\n" is 12 bytes, so the range starts at "bad line"
    // and covers its 8 characters. In the editor's LF-only text that line starts at 11.
    editor->SelectSourceRange(12, 8);
    EXPECT_EQ(editor->src_code->textCursor().selectedText(), "bad line");
    EXPECT_EQ(editor->SourceSelection(), (TextRange{12, 8}));
}

// Another application window that records the order in which windows close.
class RecordingWindow final : public QWidget {
  public:
    // closed is a reference, so the vector must outlive the window. In the test it is declared
    // before both windows.
    RecordingWindow(QString name, std::vector<QString>& closed)
        : name_(std::move(name)), closed_(closed) {}

  protected:
    // Each close is accepted and appends the window's name, so the vector records the order of
    // closing.
    void closeEvent(QCloseEvent* event) override {
        closed_.push_back(name_);
        event->accept();
    }

  private:
    QString name_;
    std::vector<QString>& closed_;
};

// answer is given to the closing question; closes is the expected result of close(), and writes
// says whether noname.vok should appear.
struct ClosingCase {
    const char* name;
    MessageAnswer answer;
    bool closes;
    bool writes;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const ClosingCase& test, std::ostream* out) {
    *out << test.name;
}

class ClosingQuestionTest : public EditorFixture,
                            public ::testing::WithParamInterface<ClosingCase> {};

// The question is shown in every case with the Yes, No and Cancel buttons and as a warning. The
// text is never changed, and only Yes writes noname.vok.
TEST_P(ClosingQuestionTest, AnswersDecideWritingAndClosing) {
    const ClosingCase& test = GetParam();
    std::vector<QString> closed;
    RecordingWindow older("older", closed);
    RecordingWindow newer("newer", closed);
    older.show();
    newer.show();
    // The windows are registered older first, so the expected closing order is the reverse, even
    // when Cancel keeps the editor open.
    editor->RegisterWindow(&older);
    editor->RegisterWindow(&newer);
    QTest::keyClicks(editor->src_code, "mov B1, B2");
    dialogs.answers.push_back(test.answer);

    EXPECT_EQ(editor->close(), test.closes);

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Content [Unbenannt] changed.\r\nÄnderungen speichern?");
    EXPECT_EQ(dialogs.shown[0].title, "vok-Editor - Unbenannt");
    EXPECT_EQ(dialogs.shown[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_TRUE(dialogs.shown[0].warning);
    EXPECT_EQ(QFile::exists(workDir.filePath("noname.vok")), test.writes);
    if (test.writes) {
        EXPECT_EQ(ReadBytes(workDir.filePath("noname.vok")), "mov B1, B2");
    }
    EXPECT_EQ(Text(), "mov B1, B2");
    // The other windows close in every case, newest first.
    EXPECT_EQ(closed, (std::vector<QString>{"newer", "older"}));
}

// The last argument names each instance after its case, e.g.
// Answers/ClosingQuestionTest/AnswersDecideWritingAndClosing/Cancel.
INSTANTIATE_TEST_SUITE_P(
    Answers, ClosingQuestionTest,
    ::testing::Values(ClosingCase{"Yes", MessageAnswer::Yes, true, true},
                      ClosingCase{"No", MessageAnswer::No, true, false},
                      ClosingCase{"Cancel", MessageAnswer::Cancel, false, false}),
    [](const ::testing::TestParamInfo<ClosingCase>& info) { return info.param.name; });

// A clean document closes without a question and writes no file.
TEST_F(DocumentTest, CleanDocumentClosesWithoutAQuestion) {
    EXPECT_TRUE(editor->close());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(QDir(workDir.path()).entryList(QDir::Files).isEmpty());
}

// A document that was read is saved under its own path on Yes, not as noname.vok.
TEST_F(DocumentTest, YesWritesANamedDocumentUnderItsName) {
    const QString path = WriteFile("named.vok", "a");
    editor->ReadSourceFile(path);
    editor->src_code->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->src_code, "b");
    dialogs.answers.push_back(MessageAnswer::Yes);
    EXPECT_TRUE(editor->close());
    EXPECT_EQ(dialogs.shown[0].text.substr(0, 9 + path.size()), "Content [" + path.toStdString());
    EXPECT_EQ(ReadBytes(path), "ab");
}

// The first write gives the document a name, and the directory is then removed, so the write on
// Yes fails. The window stays open with its text and mark, and the warning comes second, after the
// question.
TEST_F(DocumentTest, YesWithAFailingWriteKeepsTheWindowAndItsText) {
    const QString directory = workDir.filePath("sub");
    ASSERT_TRUE(QDir().mkpath(directory));
    const QString path = directory + "/prog.vok";
    ASSERT_TRUE(editor->WriteSourceFile(path));
    QTest::keyClicks(editor->src_code, "unsaved");
    ASSERT_TRUE(QDir(directory).removeRecursively());
    dialogs.answers.push_back(MessageAnswer::Yes);

    EXPECT_FALSE(editor->close());
    EXPECT_EQ(Text(), "unsaved");
    EXPECT_TRUE(editor->DocumentDirty());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[1].warning);
}

// The Exit menu asks the same question, and Cancel keeps the window open.
TEST_F(DocumentTest, ExitAsksTheSameQuestion) {
    QTest::keyClicks(editor->src_code, "x");
    dialogs.answers.push_back(MessageAnswer::Cancel);
    editor->mnuFileExit->trigger();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

} // namespace
} // namespace voklink::testing
