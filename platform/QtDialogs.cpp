// QtDialogs: the real message and input boxes; shows the seam's UTF-8 texts as they are.
#include "platform/QtDialogs.h"

#include "platform/DialogText.h"

#include <QApplication>
#include <QCursor>
#include <QInputDialog>
#include <QMessageBox>

namespace voklink {
namespace {

// Boxes belong to the window the user is working in, so they stand over it.
QWidget* OwnerOr(QWidget* parent) {
    return parent != nullptr ? parent : QApplication::activeWindow();
}

QString TitleOrDefault(const std::string& title) {
    return title.empty() ? QString::fromLatin1(kApplicationTitle) : FromDialogText(title);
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
                    FromDialogText(text), QMessageBox::NoButton, OwnerOr(parent_));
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
    dialog.setLabelText(FromDialogText(prompt));
    dialog.setTextValue(FromDialogText(defaultAnswer));
    if (x >= 0 && y >= 0)
        dialog.move(x / 15, y / 15); // twips to pixels at 96 dpi
    const OrdinaryPointer pointer;
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return ToDialogText(dialog.textValue());
}

} // namespace voklink
