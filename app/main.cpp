// voklink: starts the editor window on the USB board or the simulated one; a file named on
// the command line is read into it.
#include "app/CommandLine.h"
#include "app/TargetMenu.h"
#include "board/TargetConnection.h"
#include "editor/frmvok.h"
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Voklink");

    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments().mid(1))
        arguments.push_back(argument.toStdString());
    const voklink::CommandLine commandLine = voklink::ParseCommandLine(arguments);
    if (commandLine.help) {
        std::fputs(voklink::kUsage, stdout);
        return 0;
    }
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "voklink: %s\n%s", commandLine.error.c_str(), voklink::kUsage);
        return 2;
    }
    // Made absolute before start-up changes the working directory.
    const QString startFile =
        commandLine.file.empty()
            ? QString()
            : QFileInfo(QString::fromStdString(commandLine.file)).absoluteFilePath();

    voklink::TargetConnection target(commandLine.simulator ? voklink::TargetKind::SimulatedBoard
                                                           : voklink::TargetKind::UsbBoard);
    voklink::QtDialogs dialogs;
    voklink::frmvok editor(dialogs);
    voklink::AddTargetMenuItem(*editor.mnuOptions, target);
    editor.Load();
    if (!startFile.isEmpty())
        editor.ReadSourceFile(startFile);
    return QApplication::exec();
}
