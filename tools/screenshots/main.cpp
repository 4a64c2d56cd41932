// voklink-screenshots: runs a program in the application's real windows on the simulated board
// and saves pictures of the editor, the debugger window and the memory window.
#include "analysis/window/Analyse.h"
#include "app/Application.h"
#include "board/TargetConnection.h"
#include "debugger/window/deb.h"
#include "editor/LiveAssemblyView.h"
#include "editor/SourceDebugView.h"
#include "editor/SourceEdit.h"
#include "platform/Clock.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int kSteps = 4;
constexpr int kWaitMs = 10000;

// Stands in for the user at every box: a question about more output is answered No, so each
// picture shows one page. Any other box means the road went wrong; it is printed and counted.
class AnsweringDialogs final : public voklink::Dialogs {
  public:
    int unexpected = 0;

    voklink::MessageAnswer ShowMessage(const std::string& text, const std::string&,
                                       voklink::MessageButtons buttons, bool) override {
        if (buttons != voklink::MessageButtons::Ok)
            return voklink::MessageAnswer::No;
        std::fprintf(stderr, "voklink-screenshots: message box: %s\n", text.c_str());
        ++unexpected;
        return voklink::MessageAnswer::Ok;
    }
    std::string InputBox(const std::string& prompt, const std::string&, const std::string&, int,
                         int) override {
        std::fprintf(stderr, "voklink-screenshots: input box: %s\n", prompt.c_str());
        ++unexpected;
        return {};
    }
};

// Lets the windows and the debugger's monitor timer work until done() holds.
bool WaitFor(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(kWaitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Gives the window system time to show and paint what was just opened.
void Settle() {
    const QDeadlineTimer pause(300);
    while (!pause.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool Save(QWidget& window, const QDir& directory, const char* name) {
    const QString path = directory.filePath(name);
    // Quality 0 is PNG's strongest compression; the picture stays exact.
    if (window.grab().toImage().save(path, "PNG", 0))
        return true;
    std::fprintf(stderr, "voklink-screenshots: cannot write %s\n", qPrintable(path));
    return false;
}

void Press(voklink::frmvok& editor, const char* button) {
    editor.Toolbar1->findChild<QAction*>(QString("Toolbar1_") + button)->trigger();
}

template <typename Window> Window* Newest(voklink::frmvok& editor) {
    const QList<Window*> windows =
        editor.findChildren<Window*>(QString(), Qt::FindDirectChildrenOnly);
    return windows.isEmpty() ? nullptr : windows.back();
}

// Lets the pause after the last change end in the editor's side assembly.
bool WaitForLiveAssembly(voklink::frmvok& editor, const QString& statusStart) {
    return WaitFor([&] {
        return !editor.liveAssembly->pause->isActive() &&
               editor.liveAssembly->asmStatus->text().startsWith(statusStart);
    });
}

int Fail(const char* what) {
    std::fprintf(stderr, "voklink-screenshots: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Voklink");
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: voklink-screenshots FILE.vok DIRECTORY\n", stderr);
        return 2;
    }
    const QString source = QFileInfo(arguments[1]).absoluteFilePath();
    const QDir pictures(QFileInfo(arguments[2]).absoluteFilePath());

    // The user's recent files and working directory stay out of the pictures and untouched.
    QTemporaryDir home;
    if (!home.isValid())
        return Fail("cannot make a temporary directory");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());

    // The application as the program runs it: the board on a thread of its own, keeping a
    // real board's time.
    voklink::TargetConnection target(voklink::TargetKind::SimulatedBoard);
    target.Simulator().WaitOutTimeouts();
    AnsweringDialogs dialogs;
    voklink::SystemClock clock;
    voklink::Application voklinkApplication(target.Link(), target.Backend(), dialogs, clock,
                                            home.path(), &target.Watch(),
                                            voklink::JobPlace::OwnThread);
    target.OnLinkThread = [&voklinkApplication](std::function<void()> change) {
        voklinkApplication.Board().Post(std::move(change));
    };
    voklink::frmvok& editor = voklinkApplication.Editor();
    editor.Load();
    editor.ReadSourceFile(source);
    if (!WaitForLiveAssembly(editor, ""))
        return Fail("the editor did not assemble the program");
    Settle();
    if (!Save(editor, pictures, "editor.png"))
        return 1;

    Press(editor, "Run");
    voklink::deb* debugger = Newest<voklink::deb>(editor);
    if (debugger == nullptr || !WaitFor([&] { return debugger->isVisible(); }))
        return Fail("Run opened no debugger window");
    for (int step = 0; step < kSteps; ++step) {
        const QString before = debugger->regs->toPlainText();
        debugger->step->click();
        if (!WaitFor([&] { return debugger->regs->toPlainText() != before; }))
            return Fail("a step showed no new registers");
    }
    // Breakpoints on the loop's output and on the total's: the run stops at the first.
    for (const char* line : {"debug counter", "debug total"}) {
        const QTextBlock block = debugger->dt->document()->find(line).block();
        if (!block.isValid())
            return Fail("the listing does not show a line to stop at");
        debugger->dt->setTextCursor(QTextCursor(block));
        const std::size_t marked = debugger->MarkedListingRows().size();
        debugger->toggleBreakpoint->trigger();
        if (!WaitFor([&] { return debugger->MarkedListingRows().size() > marked; }))
            return Fail("a breakpoint was not marked");
    }
    debugger->run->click();
    if (!WaitFor([&] { return debugger->echo->toPlainText().startsWith("Break"); }))
        return Fail("the program did not reach its breakpoint");
    Settle();
    if (!Save(*debugger, pictures, "debugger.png"))
        return 1;
    // The editor as the source view: the breakpoints' dots, the arrow at the line the program
    // stopped on, the state and the board in the status bar.
    if (!WaitFor([&] {
            return editor.src_code->ArrowBlock() >= 0 &&
                   editor.debugView->debugStatus->text().startsWith("Stopped at breakpoint");
        }))
        return Fail("the editor shows no arrow at the breakpoint");
    editor.activateWindow();
    editor.raise();
    Settle();
    if (!Save(editor, pictures, "editor-debug.png"))
        return 1;

    Press(editor, "Analyse");
    voklink::Analyse* memory = Newest<voklink::Analyse>(editor);
    if (memory == nullptr || !WaitFor([&] { return memory->isVisible(); }))
        return Fail("Analyse opened no memory window");
    memory->disass->click();
    if (!WaitFor([&] { return voklinkApplication.Board().Pending() == 0; }))
        return Fail("the disassembly did not end");
    Settle();
    if (!Save(*memory, pictures, "memory.png"))
        return 1;

    // Back in the editor: the address column, then a label misspelt as the user types it.
    editor.activateWindow();
    editor.mnuOptionsAddresses->trigger();
    Settle();
    if (!Save(editor, pictures, "editor-addresses.png"))
        return 1;
    QTextCursor jump = editor.src_code->document()->find("jnz next");
    if (jump.isNull())
        return Fail("the program has no jnz next to misspell");
    jump.insertText("jnz nxt");
    if (!WaitForLiveAssembly(editor, "line "))
        return Fail("the misspelt label was not found out");
    Settle();
    if (!Save(editor, pictures, "editor-error.png"))
        return 1;
    return dialogs.unexpected == 0 ? 0 : 1;
}
