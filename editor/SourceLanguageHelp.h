// SourceLanguageHelp: the language service in the editor — help on hover, F12 and Ctrl+click
// to a name's definition, Ctrl+Space completion, and every error of the text underlined.
#pragma once

#include "language/LanguageService.h"

#include <QObject>
#include <QString>

#include <string>
#include <vector>

class QCompleter;
class QWidget;

namespace voklink {

class frmvok;
class SourceEdit;

class SourceLanguageHelp final : public QObject {
    Q_OBJECT
  public:
    explicit SourceLanguageHelp(frmvok& editor);

    // The text after a pause in typing: assembled going on past failing lines, and each
    // error underlined where the assembler says it is.
    void Analyse();

    // At an editor position (UTF-16 units, as the text box counts them):
    // the help shown as a tooltip, as Markdown; "" for none.
    QString HelpAt(int editorPosition);
    // Selects the definition of the name there; false when there is none.
    bool GoToDefinition(int editorPosition);
    // Opens the completion list for the word before the caret.
    void Complete();

    QCompleter* completer = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Analyses the text again when it changed since the last analysis.
    void Refresh();
    SourcePoint PointAt(int editorPosition) const;
    int EditorPosition(int line, int column) const;
    void InsertCompletion(const QString& text);

    frmvok& editor_;
    // The text box and its viewport, kept apart from the editor: while the editor is taken
    // down, its children still send events here and the editor may no longer be asked.
    SourceEdit* text_;
    QWidget* viewport_;
    LanguageService service_;
    std::string analysed_;              // the source text the service answers for
    std::vector<int> editorLineStarts_; // by line - 1: its first position in the editor
};

} // namespace voklink
