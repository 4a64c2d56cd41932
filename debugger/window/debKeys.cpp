// debKeys: the debugger window's debug keys — F5 run, Shift+F5 stop, F11 step, F10 step over,
// Shift+F11 step out — and the buttons' tooltips that name them.
#include "debugger/window/deb.h"

#include "debugger/Debugger.h"

#include <QAction>
#include <QPushButton>

namespace voklink {
namespace {

QAction* Key(deb* window, const char* name, const char* text, const QKeySequence& key) {
    auto* action = new QAction(QString::fromLatin1(text), window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

} // namespace

void deb::CreateDebugKeys() {
    runKey = Key(this, "runKey", "Run / continue", QKeySequence(Qt::Key_F5));
    stopKey = Key(this, "stopKey", "Stop", QKeySequence(Qt::SHIFT | Qt::Key_F5));
    stepKey = Key(this, "stepKey", "Step", QKeySequence(Qt::Key_F11));
    stepOver = Key(this, "stepOver", "Step over", QKeySequence(Qt::Key_F10));
    stepOut = Key(this, "stepOut", "Step out", QKeySequence(Qt::SHIFT | Qt::Key_F11));
    run->setToolTip(QStringLiteral("Run or continue (F5)"));
    stop->setToolTip(QStringLiteral("Stop (Shift+F5)"));
    step->setToolTip(
        QStringLiteral("Step (F11); step over a call: F10; step out of a subroutine: Shift+F11"));
}

// The run, stop and step keys press their buttons, so an older window's keys are off with its
// buttons.
void deb::ConnectDebugKeys() {
    connect(runKey, &QAction::triggered, run, &QPushButton::click);
    connect(stopKey, &QAction::triggered, stop, &QPushButton::click);
    connect(stepKey, &QAction::triggered, step, &QPushButton::click);
    connect(stepOver, &QAction::triggered, this,
            [this] { DoForUser([](Debugger& debugger) { debugger.StepOver(); }); });
    connect(stepOut, &QAction::triggered, this,
            [this] { DoForUser([](Debugger& debugger) { debugger.StepOut(); }); });
}

} // namespace voklink
