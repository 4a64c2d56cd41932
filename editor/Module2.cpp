// Module2: the document commands New, Open, Save and Save As, reading and writing source
// files whole in Windows-1252, and the recent-file update after each.
#include "assembler/SourceFile.h"
#include "editor/EditorTexts.h"
#include "editor/Filer.h"
#include "editor/SourceEdit.h"
#include "editor/frmvok.h"
#include "platform/BusyPointer.h"
#include "platform/CoreText.h"
#include "platform/CrLfText.h"
#include "platform/DialogText.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextCursor>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace voklink {
namespace {

// Why an existing file may not be replaced, as the system words it; "" when it may. A save
// replaces the file by a complete new one, which the system allows wherever the directory may
// be written, so the file itself is asked first: a file that nobody may write (root neither,
// by its mode) or that the system will not open for writing is refused as a direct write
// would be refused.
QString ReplaceRefusal(const QString& path) {
    if (!QFileInfo(path).isFile())
        return {};
    QFile existing(path);
    const auto writable =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (!(existing.permissions() & writable))
        return QString::fromStdString(std::generic_category().message(EACCES));
    // Opened to append and closed again: nothing is written.
    if (!existing.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
        return existing.errorString();
    return {};
}

} // namespace

void frmvok::NewDocument() {
    // Emptying a text marks the document changed whether or not the text box reports it;
    // emptying an empty text is no change and leaves the flag alone.
    if (!src_code->document()->isEmpty()) {
        hasSavedText_ = false;
        src_code->setPlainText(QString());
        FollowText(0);
    }
    SetTitle(kUntitledTitle);
}

Filer* frmvok::NewFiler() {
    // A finder belongs to the editor window and stays above it. It opens over the editor's
    // top left corner, one step down and right of every finder still open there, so that none
    // hides another.
    constexpr int kStep = 24;
    QPoint place = pos() + QPoint(2 * kStep, 2 * kStep);
    const QList<Filer*> finders = findChildren<Filer*>(Qt::FindDirectChildrenOnly);
    while (std::any_of(finders.begin(), finders.end(), [&place](const Filer* open) {
        return open->isVisible() && open->pos() == place;
    }))
        place += QPoint(kStep, kStep);
    auto* finder = new Filer(*this, dialogs_, this);
    finder->move(place);
    RegisterWindow(finder);
    finder->show();
    return finder;
}

Filer* frmvok::OpenDocument() {
    Filer* finder = NewFiler();
    finder->SetFilePattern("*.vok");
    finder->cmdSearch->setText("&Read File");
    return finder;
}

void frmvok::SaveDocument() {
    if (IsUntitled(title_.toStdString())) {
        SaveDocumentAs();
        return;
    }
    WriteSourceFile(DocumentName());
}

Filer* frmvok::SaveDocumentAs() {
    Filer* finder = NewFiler();
    finder->SetFilePattern("*.vok");
    finder->txtSearchSpec->clear();
    finder->cmdSearch->setText("&SaveAs");
    // The user's next keys type the name.
    finder->txtSearchSpec->setFocus();
    return finder;
}

void frmvok::ReadSourceFile(const QString& path) {
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        dialogs_.ShowMessage(CannotOpenMessage(ToDialogText(path)));
        return;
    }
    const BusyPointer busy;
    SetTitle(TitleAfterRead(path.toStdString()));
    const QByteArray bytes = file.readAll();
    // CR LF, and a lone CR or LF as well, become the editor's line breaks; which it was is
    // kept for the write.
    TextWithLineEnds read =
        SplitLineEnds(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    src_code->setPlainText(FromCore(read.text));
    followedText_ = EditorText();
    lineEnds_ = std::move(read.ends);
    MarkSaved();
    // The text is shown as read; the mark explains the odd letters on its first line.
    if (StartsWithUtf8Mark(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        dialogs_.ShowMessage(kUtf8SourceMessage);
}

bool frmvok::WriteSourceFile(const QString& path) {
    // A character that Windows-1252 cannot hold would be lost in the file: refuse before
    // the old file is touched.
    if (RefuseUnstorableCharacter())
        return false;
    QString problem = ReplaceRefusal(path);
    if (!problem.isEmpty()) {
        dialogs_.ShowMessage(ToDialogText(problem), {}, MessageButtons::Ok, true);
        return false;
    }
    // The new text goes to a temporary file that replaces the old one only once it is
    // complete, so a write that fails part-way (a full disk) leaves the old file as it was.
    // Where no file can be created beside it, the file is written in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        const BusyPointer busy;
        // Every byte read comes back: the text as it stands, the line ends as they were read.
        const std::string text = JoinLineEnds(ToCore(EditorText()), lineEnds_);
        written = file.write(text.data(), static_cast<qint64>(text.size())) ==
                  static_cast<qint64>(text.size());
        if (!written) {
            problem = file.errorString();
            file.cancelWriting();
        }
        written = file.commit() && written;
    }
    if (!written) {
        if (problem.isEmpty())
            problem = file.errorString();
        dialogs_.ShowMessage(ToDialogText(problem), {}, MessageButtons::Ok, true);
        return false;
    }
    SetTitle(TitleAfterWrite(path.toStdString()));
    MarkSaved();
    return true;
}

bool frmvok::RefuseUnstorableCharacter() {
    return RefuseUnstorableCharacter(EditorText());
}

bool frmvok::RefuseUnstorableCharacter(const QString& text) {
    const auto unstorable = FirstUnstorableCharacter(text.toStdString());
    if (!unstorable)
        return false;
    if (EditorText() == text) {
        QTextCursor cursor = src_code->textCursor();
        cursor.setPosition(static_cast<int>(unstorable->offset));
        cursor.setPosition(static_cast<int>(unstorable->offset + unstorable->length),
                           QTextCursor::KeepAnchor);
        src_code->setTextCursor(cursor);
    }
    dialogs_.ShowMessage(UnstorableCharacterMessage(*unstorable), {}, MessageButtons::Ok, true);
    return true;
}

void frmvok::UpdateRecentFiles(const QString& path) {
    if (!IsRecentFile(path))
        AddRecentFile(path);
    LoadRecentFiles();
}

} // namespace voklink
