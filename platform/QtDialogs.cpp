// QtDialogs: the real message and input boxes; converts the core's Windows-1252 texts.
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QByteArray>
#include <QCursor>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringDecoder>
#include <QStringEncoder>

namespace voklink {
namespace {

QString FromCore(const std::string& text) {
    QStringDecoder decode("windows-1252");
    return decode(QByteArray::fromStdString(text));
}

std::string ToCore(const QString& text) {
    QStringEncoder encode("windows-1252", QStringConverter::Flag::Default);
    const QByteArray bytes = encode(text);
    return bytes.toStdString();
}

// Boxes belong to the window the user is working in, so they stand over it.
QWidget* OwnerOr(QWidget* parent) {
    return parent != nullptr ? parent : QApplication::activeWindow();
}

QString TitleOrDefault(const std::string& title) {
    return title.empty() ? QString::fromLatin1(kApplicationTitle) : FromCore(title);
}

// A box waits for the user, so it shows the ordinary pointer even while the command that
// asks is busy; the busy pointer comes back when the box closes.
class OrdinaryPointer {
  public:
    OrdinaryPointer() : busy_(QApplication::overrideCursor() != nullptr) {
        if (busy_)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~OrdinaryPointer() {
        if (busy_)
            QApplication::restoreOverrideCursor();
    }
    OrdinaryPointer(const OrdinaryPointer&) = delete;
    OrdinaryPointer& operator=(const OrdinaryPointer&) = delete;

  private:
    bool busy_;
};

} // namespace

MessageAnswer QtDialogs::ShowMessage(const std::string& text, const std::string& title,
                                     MessageButtons buttons, bool warning) {
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::NoIcon, TitleOrDefault(title),
                    FromCore(text), QMessageBox::NoButton, OwnerOr(parent_));
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    const OrdinaryPointer pointer;
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        return buttons == MessageButtons::YesNoCancel ? MessageAnswer::Cancel
               : buttons == MessageButtons::YesNo     ? MessageAnswer::No
                                                      : MessageAnswer::Ok;
    }
}

std::string QtDialogs::InputBox(const std::string& prompt, const std::string& title,
                                const std::string& defaultAnswer, int x, int y) {
    QInputDialog dialog(OwnerOr(parent_));
    dialog.setWindowTitle(TitleOrDefault(title));
    dialog.setLabelText(FromCore(prompt));
    dialog.setTextValue(FromCore(defaultAnswer));
    if (x >= 0 && y >= 0)
        dialog.move(x / 15, y / 15); // twips to pixels at 96 dpi
    const OrdinaryPointer pointer;
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return ToCore(dialog.textValue());
}

} // namespace voklink
