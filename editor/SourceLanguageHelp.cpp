// SourceLanguageHelp: the editor's events that ask the language service, and its answers
// shown in the text box.
#include "editor/SourceLanguageHelp.h"

#include "editor/SourceEdit.h"
#include "editor/frmvok.h"
#include "platform/CoreText.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

namespace voklink {
namespace {

// A word for completion ends after whitespace, a comma, a semicolon or a colon, so the prefix
// Complete takes runs back to the last of these.
bool EndsWord(QChar c) {
    return c.isSpace() || c == ',' || c == ';' || c == ':';
}

} // namespace

SourceLanguageHelp::SourceLanguageHelp(frmvok& editor)
    : QObject(&editor), editor_(editor), text_(editor.src_code),
      viewport_(editor.src_code->viewport()) {
    SourceEdit* text = text_;
    // Key presses reach the text box itself, while hover and mouse presses reach its viewport, so
    // both are watched.
    text->installEventFilter(this);
    viewport_->installEventFilter(this);
    completer = new QCompleter(new QStringListModel(this), this);
    completer->setObjectName("languageCompleter");
    completer->setWidget(text);
    // Hands the popup to the text box so that, while it is shown, the keys that choose from the
    // list or close it go to the list.
    text->SetCompletionList(completer->popup());
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this,
            &SourceLanguageHelp::InsertCompletion);
}

void SourceLanguageHelp::Refresh() {
    std::string source = editor_.SourceText();
    // The line starts must exist too: PointAt and EditorPosition read them, and a first call with
    // empty text would otherwise return with none.
    if (source == analysed_ && !editorLineStarts_.empty())
        return;
    service_.Analyse(source);
    analysed_ = std::move(source);
    const QString text = editor_.EditorText();
    // Line starts by editor position: "ab\ncd" gives {0, 3}, one entry per '\n' plus the first
    // line at 0.
    editorLineStarts_.assign(1, 0);
    for (int at = 0; at < text.size(); ++at) {
        if (text[at] == '\n')
            editorLineStarts_.push_back(at + 1);
    }
}

void SourceLanguageHelp::Analyse() {
    Refresh();
    std::vector<SourceEdit::ErrorRange> errors;
    // Only errors are underlined; diagnostics of any other severity are skipped.
    for (const Diagnostic& diagnostic : service_.Diagnostics()) {
        if (diagnostic.Severity != DiagnosticSeverity::Error)
            continue;
        const int start = EditorPosition(diagnostic.Line, diagnostic.Column);
        // An end no later than the start is widened to one character, so a diagnostic at column 5
        // with end column 5 still underlines column 5.
        const int end =
            EditorPosition(diagnostic.Line, std::max(diagnostic.EndColumn, diagnostic.Column + 1));
        errors.push_back({start, end});
    }
    editor_.src_code->SetErrorRanges(errors);
}

SourcePoint SourceLanguageHelp::PointAt(int editorPosition) const {
    const auto after =
        std::upper_bound(editorLineStarts_.begin(), editorLineStarts_.end(), editorPosition);
    const auto line = static_cast<int>(after - editorLineStarts_.begin());
    return {line, editorPosition - *(after - 1) + 1};
}

// Each character of the source is one UTF-16 unit of the editor's text, as the Run command's
// selection counts them (frmvok::PositionText).
int SourceLanguageHelp::EditorPosition(int line, int column) const {
    // Lines past either end are pulled onto the first or last line.
    const int index = std::clamp(line, 1, static_cast<int>(editorLineStarts_.size())) - 1;
    const int start = editorLineStarts_[static_cast<std::size_t>(index)];
    // The last position of the line, its '\n'; for the last line, the end of the text, as
    // characterCount counts one paragraph separator past it.
    const int next = index + 1 < static_cast<int>(editorLineStarts_.size())
                         ? editorLineStarts_[static_cast<std::size_t>(index) + 1] - 1
                         : editor_.src_code->document()->characterCount() - 1;
    return std::min(start + column - 1, next);
}

QString SourceLanguageHelp::HelpAt(int editorPosition) {
    Refresh();
    const std::optional<HoverAnswer> hover = service_.Hover(PointAt(editorPosition));
    return hover ? FromCore(hover->Markdown) : QString();
}

bool SourceLanguageHelp::GoToDefinition(int editorPosition) {
    Refresh();
    const std::optional<SourceSpan> definition = service_.Definition(PointAt(editorPosition));
    // Without a definition the cursor is left as it was.
    if (!definition)
        return false;
    QTextCursor cursor = editor_.src_code->textCursor();
    // The anchor goes to the name's start and the cursor to its end, so the name is selected.
    cursor.setPosition(EditorPosition(definition->Line, definition->Column));
    cursor.setPosition(EditorPosition(definition->Line, definition->EndColumn),
                       QTextCursor::KeepAnchor);
    editor_.src_code->setTextCursor(cursor);
    editor_.src_code->ensureCursorVisible();
    return true;
}

void SourceLanguageHelp::Complete() {
    Refresh();
    SourceEdit* text = editor_.src_code;
    const int caret = text->textCursor().position();
    QStringList labels;
    for (const CompletionItem& item : service_.Complete(PointAt(caret)))
        labels.append(FromCore(item.Label));
    static_cast<QStringListModel*>(completer->model())->setStringList(labels);
    // The word before the caret narrows the list.
    const QString line =
        text->textCursor().block().text().left(text->textCursor().positionInBlock());
    int from = static_cast<int>(line.size());
    // With "  mov r" before the caret, from stops after the space and the prefix is "r".
    while (from > 0 && !EndsWord(line[from - 1]))
        --from;
    completer->setCompletionPrefix(line.mid(from));
    QRect place = text->cursorRect();
    // Wide enough for the longest label plus the scroll bar, so labels are not cut off.
    place.setWidth(completer->popup()->sizeHintForColumn(0) +
                   completer->popup()->verticalScrollBar()->sizeHint().width());
    completer->complete(place);
    // The first match is chosen, so that Enter takes it.
    completer->popup()->setCurrentIndex(completer->completionModel()->index(0, 0));
}

void SourceLanguageHelp::InsertCompletion(const QString& chosen) {
    QTextCursor cursor = editor_.src_code->textCursor();
    // Selects the prefix the user typed, so the chosen label replaces it and the case the list
    // gives wins, as matching ignores case.
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor,
                        static_cast<int>(completer->completionPrefix().size()));
    cursor.insertText(chosen);
    editor_.src_code->setTextCursor(cursor);
}

bool SourceLanguageHelp::eventFilter(QObject* watched, QEvent* event) {
    SourceEdit* text = text_;
    if (watched == viewport_ && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString markdown = HelpAt(text->cursorForPosition(help->pos()).position());
        if (markdown.isEmpty()) {
            QToolTip::hideText();
        } else {
            QTextDocument shown;
            // Tooltips take rich text, so the Markdown is turned into HTML through a document of
            // its own.
            shown.setMarkdown(markdown);
            QToolTip::showText(help->globalPos(), shown.toHtml(), viewport_);
        }
        // Consumed even with no help, so no other tooltip shows over the text.
        return true;
    }
    if (watched == viewport_ && event->type() == QEvent::MouseButtonPress) {
        const auto* click = static_cast<QMouseEvent*>(event);
        // Only Ctrl with no other modifier; the press is consumed just when a definition was
        // found, so otherwise the click places the caret as usual.
        if (click->button() == Qt::LeftButton && click->modifiers() == Qt::ControlModifier)
            return GoToDefinition(text->cursorForPosition(click->position().toPoint()).position());
    }
    if (watched == text && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F12 && key->modifiers() == Qt::NoModifier) {
            GoToDefinition(text->textCursor().position());
            return true;
        }
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::ControlModifier) {
            Complete();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace voklink
