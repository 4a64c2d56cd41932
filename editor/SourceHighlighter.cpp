// SourceHighlighter: maps the spans of SourceSyntax to colours. Colours only: no change of
// weight or slant, so the text keeps its columns.
#include "editor/SourceHighlighter.h"

namespace voklink {
namespace {

QTextCharFormat Coloured(const QColor& colour) {
    QTextCharFormat format;
    format.setForeground(colour);
    return format;
}

} // namespace

SourceHighlighter::SourceHighlighter(QTextDocument* document, SyntaxVocabulary vocabulary)
    : QSyntaxHighlighter(document), vocabulary_(std::move(vocabulary)) {
    formats_[SyntaxKind::Mnemonic] = Coloured(QColor(0x00, 0x33, 0xB3));
    formats_[SyntaxKind::Directive] = Coloured(QColor(0x87, 0x10, 0x94));
    formats_[SyntaxKind::Register] = Coloured(QColor(0x00, 0x7A, 0x7A));
    formats_[SyntaxKind::Number] = Coloured(QColor(0x17, 0x50, 0xEB));
    formats_[SyntaxKind::Label] = Coloured(QColor(0xA6, 0x50, 0x00));
    formats_[SyntaxKind::Comment] = Coloured(QColor(0x6A, 0x73, 0x7D));
    formats_[SyntaxKind::Text] = Coloured(QColor(0x06, 0x7D, 0x17));
}

void SourceHighlighter::highlightBlock(const QString& text) {
    // One byte per character, like the source text; only the ASCII letters matter here.
    const QByteArray line = text.toLatin1();
    for (const SyntaxSpan& span : ClassifySourceLine(
             std::string_view(line.constData(), static_cast<std::size_t>(line.size())),
             vocabulary_))
        setFormat(static_cast<int>(span.start), static_cast<int>(span.length), formats_[span.kind]);
}

} // namespace voklink
