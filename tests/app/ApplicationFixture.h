// ApplicationFixture: the application's editor, assembler and debugger over a link to the
// simulated board, with dialogs that also note what the user sees while each box is open.
#pragma once

#include "analysis/window/Analyse.h"
#include "app/Application.h"
#include "board/SimulatedBoard.h"
#include "board/SimulatedBoardBackend.h"
#include "debugger/window/deb.h"
#include "editor/SourceDebugView.h"
#include "editor/SourceEdit.h"
#include "link/TargetLink.h"
#include "support/CommandRecorder.h"
#include "support/RecordingClock.h"
#include "support/RecordingDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace voklink::testing {

// What the user sees while a box is open: the pointer and the editor's status line.
struct BoxMoment {
    // Text of the box that was shown.
    std::string text;
    bool busyPointer = false;
    bool statusShown = false;
    QString status;
};

// Notes a BoxMoment for each message box, then lets RecordingDialogs answer it. Input boxes are
// passed on without a moment.
class WatchingDialogs final : public Dialogs {
  public:
    RecordingDialogs record;
    std::vector<BoxMoment> moments;
    // Set by Start; while it is null, moments keep statusShown false and status empty.
    frmvok* editor = nullptr;

    MessageAnswer ShowMessage(const std::string& text, const std::string& title,
                              MessageButtons buttons, bool warning) override {
        const QCursor* pointer = QApplication::overrideCursor();
        BoxMoment moment;
        moment.text = text;
        // Counts as busy only when an override cursor exists and has the wait shape.
        moment.busyPointer = pointer != nullptr && pointer->shape() == Qt::WaitCursor;
        if (editor != nullptr) {
            moment.statusShown = !editor->statusBar->isHidden();
            moment.status = editor->statusBar->currentMessage();
        }
        moments.push_back(moment);
        // The answer comes from the recorded dialogs, so tests queue answers there before the box
        // appears.
        return record.ShowMessage(text, title, buttons, warning);
    }
    std::string InputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultAnswer, int x, int y) override {
        return record.InputBox(prompt, title, defaultAnswer, x, y);
    }
};

class ApplicationFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(settingsDir.isValid() && workDir.isValid());
        previousDirectory = QDir::currentPath();
        // User-scope settings are redirected into a temporary directory so the tests neither read
        // nor change the real ones.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        // Each test starts over the recorder, which passes commands on to the simulated board's
        // backend and keeps them for checks.
        Start(recorder);
    }

    void TearDown() override {
        application.reset();
        // The current directory saved in SetUp is put back once the application is gone.
        QDir::setCurrent(previousDirectory);
    }

    // The application over this HID backend, started as the program starts it.
    void Start(HidBackend& backend) {
        // The old application holds a reference to *link, so it is destroyed before the link it
        // uses is replaced.
        application.reset();
        link = std::make_unique<TargetLink>(backend);
        application = std::make_unique<Application>(*link, backend, dialogs, clock, workDir.path());
        // Moments then read the status line of this application's editor, also after a restart
        // with another backend.
        dialogs.editor = &Editor();
        Editor().Load();
    }

    frmvok& Editor() { return application->Editor(); }

    void Type(const QString& text) { Editor().src_code->setPlainText(text); }
    void OpenExample(const char* name) {
        Editor().ReadSourceFile(QString(VOKLINK_EXAMPLES_DIR) + "/" + name);
    }

    // Presses a toolbar button as the user does.
    void Click(const char* picture) {
        // Toolbar actions are found by the object name "Toolbar1_" plus the picture name. The
        // ASSERT returns only from Click, so a caller goes on after a missing button.
        QAction* button = Editor().Toolbar1->findChild<QAction*>(QString("Toolbar1_") + picture);
        ASSERT_NE(button, nullptr) << picture;
        button->trigger();
    }

    // The debugger windows, oldest first.
    QList<deb*> DebuggerWindows() {
        // Direct children only, in the order they were created.
        return Editor().findChildren<deb*>(QString(), Qt::FindDirectChildrenOnly);
    }
    deb* ClickRun() {
        Click("Run");
        const QList<deb*> windows = DebuggerWindows();
        return windows.isEmpty() ? nullptr : windows.back();
    }

    // The texts of the message boxes recorded so far.
    std::vector<std::string> Texts() const { return dialogs.record.Texts(); }

    QTemporaryDir settingsDir;
    QTemporaryDir workDir;
    QString previousDirectory;
    // Declaration order is construction order: the board comes before its backend and the backend
    // before the recorder, each built on the one before. Destruction runs the other way, so the
    // application goes before the link, the dialogs and the board.
    SimulatedBoard board;
    SimulatedBoardBackend boardBackend{board};
    CommandRecorder recorder{boardBackend};
    WatchingDialogs dialogs;
    RecordingClock clock;
    std::unique_ptr<TargetLink> link;
    std::unique_ptr<Application> application;
};

} // namespace voklink::testing
