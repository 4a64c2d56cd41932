// EditCommands: Delete with whole line breaks, Select all, date and time, the font choice,
// Launch, and searching the text.
#include "editor/DateTimeText.h"
#include "editor/SourceEdit.h"
#include "editor/frmvok.h"
#include "platform/CrLfText.h"
#include "platform/DialogText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QProcess>
#include <QTextCursor>
#include <QTextDocument>

namespace voklink {
namespace {

const char* const kFindTitle = "Find";
const char* const kFindPrompt = "Find what:";
const char* const kNotFoundMessage = "Text not found: ";
const char* const kCannotLaunchMessage = "Cannot start ";

// The time of day in the regional long form, without the time zone.
QString TimeOfDay(const QLocale& locale, const QTime& time) {
    // The long format can carry a time-zone field "t"; removing it and trimming turns, for
    // example, "HH:mm:ss t" into "HH:mm:ss".
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove('t');
    return locale.toString(time, format.trimmed());
}

} // namespace

// The short regional date, one space, then the time of day from TimeOfDay.
QString DateTimeText(const QLocale& locale, const QDateTime& moment) {
    return locale.toString(moment.date(), QLocale::ShortFormat) + ' ' +
           TimeOfDay(locale, moment.time());
}

void frmvok::DeleteSelection() {
    // DeleteRange works on the source form of the text, so the editor text is converted before it
    // is asked.
    const std::string source = EditorTextToSource(PositionText());
    const auto range = DeleteRange(source, SourceSelection());
    // Without a range from DeleteRange, nothing is deleted and the cursor stays as it was.
    if (!range)
        return;
    // The range is in source terms; it is mapped back into editor positions, which the text cursor
    // counts in.
    const TextRange inEditor = SourceToEditorRange(source, *range);
    QTextCursor cursor = src_code->textCursor();
    cursor.setPosition(static_cast<int>(inEditor.start));
    // The anchor stays at the start and the cursor moves to the end, which selects the stretch
    // that is then removed.
    cursor.setPosition(static_cast<int>(inEditor.start + inEditor.length), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // Handing the cursor back leaves the caret where the deleted text began.
    src_code->setTextCursor(cursor);
}

void frmvok::SelectAll() {
    src_code->selectAll();
}

void frmvok::InsertDateTime() {
    src_code->insertPlainText(DateTimeText(QLocale::system(), QDateTime::currentDateTime()));
}

void frmvok::ChooseFont(const QString& family) {
    QFont font = src_code->font();
    font.setFamily(family);
    src_code->setFont(font);
}

void frmvok::Launch() {
    const QString program = QCoreApplication::applicationFilePath();
    // startDetached starts the same program as a separate process that runs on after this one
    // ends.
    if (!QProcess::startDetached(program, {}))
        dialogs_.ShowMessage(kCannotLaunchMessage + ToDialogText(program), {}, MessageButtons::Ok,
                             true);
}

void frmvok::Find() {
    const std::string wanted =
        dialogs_.InputBox(kFindPrompt, kFindTitle, ToDialogText(lastSearch_));
    // An empty answer keeps the previous search text and searches nothing.
    if (wanted.empty())
        return;
    lastSearch_ = FromDialogText(wanted);
    // Starting at the selection's start lets the text that is already selected match again.
    FindFrom(src_code->textCursor().selectionStart());
}

void frmvok::FindNext() {
    // With no search text yet, FindNext asks for one first.
    if (lastSearch_.isEmpty()) {
        Find();
        return;
    }
    // Starting at the selection's end moves past the current match.
    FindFrom(src_code->textCursor().selectionEnd());
}

bool frmvok::FindFrom(int position) {
    // Forward from the position, then once more from the top; upper and lower case alike.
    QTextDocument* document = src_code->document();
    QTextCursor found =
        document->find(lastSearch_, std::min(position, document->characterCount() - 1));
    if (found.isNull())
        found = document->find(lastSearch_, 0);
    if (found.isNull()) {
        dialogs_.ShowMessage(kNotFoundMessage + ToDialogText(lastSearch_));
        return false;
    }
    // The match becomes the selection, so the next FindNext starts after it.
    src_code->setTextCursor(found);
    src_code->ensureCursorVisible();
    return true;
}

} // namespace voklink
