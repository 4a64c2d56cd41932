// The real message and input boxes: texts cross in UTF-8 and show exactly as given, also
// letters that Windows-1252 lacks; typed text comes back as typed.
#include "platform/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace voklink {
namespace {

// Runs `act` on the first modal box of type Box once it is open; the box blocks until then.
template <typename Box> void WhenOpen(std::function<void(Box&)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* box = qobject_cast<Box*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*box);
        }
    });
    timer->start(10);
}

TEST(QtDialogs, MessageBoxShowsTextAndTitleAsGiven) {
    QtDialogs dialogs;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
        text = box.text();
        title = box.windowTitle();
        icon = box.icon();
        box.button(QMessageBox::No)->click();
    });
    const MessageAnswer answer =
        dialogs.ShowMessage("Content [/home/ана/счёт.vok] changed.\r\nÄnderungen speichern?",
                            "vok-EDITOR - /home/ана/счёт.vok", MessageButtons::YesNoCancel, true);
    EXPECT_EQ(answer, MessageAnswer::No);
    EXPECT_EQ(text,
              QString::fromUtf8("Content [/home/ана/счёт.vok] changed.\r\nÄnderungen speichern?"));
    EXPECT_EQ(title, QString::fromUtf8("vok-EDITOR - /home/ана/счёт.vok"));
    EXPECT_EQ(icon, QMessageBox::Warning);
}

TEST(QtDialogs, MessageBoxWithoutATitleCarriesTheApplicationTitle) {
    QtDialogs real;
    Dialogs& dialogs = real; // the seam's defaults
    QString title;
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
        title = box.windowTitle();
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(dialogs.ShowMessage("Die Datei ist zu groß für den Editor."), MessageAnswer::Ok);
    EXPECT_EQ(title, "Voklink");
}

TEST(QtDialogs, InputBoxOffersTheDefaultAndReturnsWhatWasTyped) {
    QtDialogs real;
    Dialogs& dialogs = real;
    QString prompt, offered;
    WhenOpen<QInputDialog>([&](QInputDialog& box) {
        prompt = box.labelText();
        offered = box.textValue();
        box.setTextValue(QString::fromUtf8("Привет €"));
        box.accept();
    });
    EXPECT_EQ(dialogs.InputBox("Find what:", "Find", "счёт"), "Привет €");
    EXPECT_EQ(prompt, "Find what:");
    EXPECT_EQ(offered, QString::fromUtf8("счёт"));
}

} // namespace
} // namespace voklink
