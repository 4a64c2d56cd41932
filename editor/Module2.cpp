// Module2: the document commands New, Open, Save and Save As, reading and writing source
// files whole in Windows-1252, and the recent-file update after each.
#include "editor/BusyPointer.h"
#include "editor/CoreText.h"
#include "editor/CrLfText.h"
#include "editor/EditorTexts.h"
#include "editor/Filer.h"
#include "editor/SourceEdit.h"
#include "editor/frmvok.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextCursor>

namespace voklink {

void frmvok::NewDocument() {
    // Emptying an empty text is no change and leaves the flag alone.
    if (!src_code->document()->isEmpty())
        src_code->setPlainText(QString());
    SetTitle(kUntitledTitle);
}

Filer* frmvok::NewFiler() {
    auto* finder = new Filer(*this, dialogs_, this);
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
    if (IsUntitled(windowTitle().toStdString())) {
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
        dialogs_.ShowMessage(CannotOpenMessage(ToCore(path)));
        return;
    }
    const BusyPointer busy;
    SetTitle(TitleAfterRead(path.toStdString()));
    const QByteArray bytes = file.readAll();
    // CR LF, and a lone CR or LF as well, become the editor's line breaks.
    src_code->setPlainText(
        FromCore(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    documentDirty_ = false;
}

bool frmvok::WriteSourceFile(const QString& path) {
    // A character that Windows-1252 cannot hold would be lost in the file: refuse before
    // the old file is touched, and show where it stands.
    if (const auto unstorable = FirstUnstorableCharacter(src_code->toPlainText().toStdString())) {
        QTextCursor cursor = src_code->textCursor();
        cursor.setPosition(static_cast<int>(unstorable->offset));
        cursor.setPosition(static_cast<int>(unstorable->offset + unstorable->length),
                           QTextCursor::KeepAnchor);
        src_code->setTextCursor(cursor);
        dialogs_.ShowMessage(UnstorableCharacterMessage(*unstorable), {}, MessageButtons::Ok, true);
        return false;
    }
    // The new text goes to a temporary file that replaces the old one only once it is
    // complete, so a write that fails part-way (a full disk) leaves the old file as it was.
    // Where no file can be created beside it, the file is written in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    bool written = file.open(QIODevice::WriteOnly);
    QString problem;
    if (written) {
        const BusyPointer busy;
        const std::string text = SourceText();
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
        dialogs_.ShowMessage(ToCore(problem), {}, MessageButtons::Ok, true);
        return false;
    }
    SetTitle(TitleAfterWrite(path.toStdString()));
    documentDirty_ = false;
    return true;
}

void frmvok::UpdateRecentFiles(const QString& path) {
    if (!IsRecentFile(path))
        AddRecentFile(path);
    LoadRecentFiles();
}

} // namespace voklink
