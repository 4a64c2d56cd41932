// voklink: starts the editor window on the USB board or the simulated one (as chosen on the
// command line or last time, see TargetChoice); a file named on the command line is read into
// it.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "app/TargetChoice.h"
#include "app/TargetMenu.h"
#include "board/TargetConnection.h"
#include "link/HidapiBackend.h"
#include "platform/Clock.h"
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

std::vector<std::string> Arguments(const QStringList& arguments) {
    std::vector<std::string> result;
    for (const QString& argument : arguments.mid(1))
        result.push_back(argument.toStdString());
    return result;
}

} // namespace

int main(int argc, char** argv) {
    // The usage and the display check come before the windowing system, which aborts the
    // program when it finds no display.
    const voklink::CommandLine early = voklink::ParseCommandLine({argv + 1, argv + argc});
    if (early.help) {
        std::fputs(voklink::kUsage, stdout);
        return 0;
    }
    if (early.version) {
        std::fputs("voklink " VOKLINK_VERSION "\n", stdout);
        return 0;
    }
    const std::string missingDisplay =
        voklink::MissingDisplayMessage([](const char* name) { return std::getenv(name); });
    if (!missingDisplay.empty()) {
        // Arguments that cannot be used are the first thing to mend, display or not. With a
        // display they are judged after the windowing system has taken its own options.
        if (!early.error.empty())
            std::fprintf(stderr, "voklink: %s\n%s", early.error.c_str(), voklink::kUsage);
        else
            std::fputs(missingDisplay.c_str(), stderr);
        return 2;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName("Voklink");

    // Parsed again without the options the windowing system took for itself.
    const voklink::CommandLine commandLine =
        voklink::ParseCommandLine(Arguments(QApplication::arguments()));
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "voklink: %s\n%s", commandLine.error.c_str(), voklink::kUsage);
        return 2;
    }
    // Made absolute before start-up changes the working directory.
    const QString startFile =
        commandLine.file.empty()
            ? QString()
            : QFileInfo(QString::fromStdString(commandLine.file)).absoluteFilePath();

    auto usb = std::make_unique<voklink::HidapiBackend>();
    const voklink::TargetKind kind = voklink::StartTargetKind(commandLine.simulator, *usb);
    voklink::TargetConnection target(kind, std::move(usb));
    // The simulated board keeps a real board's time: a read that gets nothing waits its whole
    // time-out.
    target.Simulator().WaitOutTimeouts();
    voklink::QtDialogs dialogs;
    voklink::SystemClock clock;
    // The link and every sequence that talks to the board run on a thread of their own.
    voklink::Application voklinkApplication(target.Link(), target.Backend(), dialogs, clock, {},
                                            &target.Watch(), voklink::JobPlace::OwnThread);
    // The switch comes between two sequences, after the board left has its ROM back.
    target.OnLinkThread = [&voklinkApplication](std::function<void()> change) {
        voklinkApplication.SwitchTarget(std::move(change));
    };
    voklink::frmvok& editor = voklinkApplication.Editor();
    voklink::AddTargetMenuItem(*editor.mnuOptions, target);
    editor.Load();
    if (!startFile.isEmpty())
        editor.ReadSourceFile(startFile);
    return QApplication::exec();
}
