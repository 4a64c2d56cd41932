// voklink: starts the editor window; a file named on the command line is read into it.
#include "editor/frmvok.h"
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Voklink");

    // Options ("--simulator" and the like) are for the parts that use them; the first other
    // argument names a file. Its path is made absolute before start-up changes the directory.
    QString startFile;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        if (arguments[index].startsWith("--"))
            continue;
        if (startFile.isEmpty())
            startFile = QFileInfo(arguments[index]).absoluteFilePath();
    }

    voklink::QtDialogs dialogs;
    voklink::frmvok editor(dialogs);
    editor.Load();
    if (!startFile.isEmpty())
        editor.ReadSourceFile(startFile);
    return QApplication::exec();
}
