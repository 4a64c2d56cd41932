// SourceHighlighter: colours mnemonics, directives, registers, numbers, labels and comments.
#pragma once

#include "editor/SourceSyntax.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <map>

namespace voklink {

class SourceHighlighter final : public QSyntaxHighlighter {
    Q_OBJECT
  public:
    SourceHighlighter(QTextDocument* document, SyntaxVocabulary vocabulary);

  protected:
    void highlightBlock(const QString& text) override;

  private:
    SyntaxVocabulary vocabulary_;
    std::map<SyntaxKind, QTextCharFormat> formats_;
};

} // namespace voklink
