// LspServer: the language service's answers in the protocol's shapes, positions converted by
// each document's TextDocument.
#include "LspServer.h"

#include "link/HexText.h"
#include "platform/Windows1252.h"

namespace voklink {
namespace {

using nlohmann::json;

// Maps the service's completion kinds to LSP CompletionItemKind numbers. Label breaks out of the
// switch to reach the Function value below it, so the switch names every kind without a default.
int CompletionKindNumber(CompletionKind kind) {
    switch (kind) {
    case CompletionKind::Mnemonic:
    case CompletionKind::Keyword:
        return 14; // Keyword
    case CompletionKind::Register:
    case CompletionKind::RegisterName:
        return 6; // Variable
    case CompletionKind::PinName:
        return 5; // Field
    case CompletionKind::Constant:
        return 21; // Constant
    case CompletionKind::Label:
        break;
    }
    return 3; // Function
}

// Maps name kinds to LSP SymbolKind numbers. Both register kinds fall through to Variable, 13.
int SymbolKindNumber(NameKind kind) {
    switch (kind) {
    case NameKind::Label:
        return 12; // Function
    case NameKind::Constant:
        return 14; // Constant
    case NameKind::Pin:
        return 8; // Field
    case NameKind::ByteRegister:
    case NameKind::WordRegister:
        break;
    }
    return 13; // Variable
}

// The outline's detail text: a label's address through Hex4, a constant's value after "= ", a
// register's number after B or W, and a pin's number after "pin ".
std::string SymbolDetail(const NamePlaces& name) {
    switch (name.Kind) {
    case NameKind::Label:
        return "address 0x" + Hex4(name.Number);
    case NameKind::Constant:
        return "= " + std::to_string(name.Number);
    case NameKind::ByteRegister:
        return "B" + std::to_string(name.Number);
    case NameKind::WordRegister:
        return "W" + std::to_string(name.Number);
    case NameKind::Pin:
        break;
    }
    return "pin " + std::to_string(name.Number);
}

} // namespace

SourcePoint LspServer::PointOf(const Document& document, const json& params) const {
    const json& position = params.at("position");
    const TextPosition at{position.at("line").get<int>(), position.at("character").get<int>()};
    return {at.Line + 1, document.Text.SourceColumn(at)};
}

// Both ends are taken on span.Line, so a span covers part of one source line, from Column to
// EndColumn.
json LspServer::RangeOf(const Document& document, const SourceSpan& span) const {
    const TextPosition start = document.Text.ClientPosition(span.Line, span.Column);
    const TextPosition end = document.Text.ClientPosition(span.Line, span.EndColumn);
    return {{"start", {{"line", start.Line}, {"character", start.Character}}},
            {"end", {{"line", end.Line}, {"character", end.Character}}}};
}

json LspServer::LocationOf(const std::string& uri, const Document& document,
                           const SourceSpan& span) const {
    return {{"uri", uri}, {"range", RangeOf(document, span)}};
}

// Answers null when the document is not open or the service finds nothing at the point. The
// Markdown is Windows-1252 and is converted to UTF-8 before it is sent.
json LspServer::Hover(const json& params) {
    const Document* document = Analysed(params);
    if (document == nullptr)
        return nullptr;
    const std::optional<HoverAnswer> hover = document->Service.Hover(PointOf(*document, params));
    if (!hover)
        return nullptr;
    return {{"contents", {{"kind", "markdown"}, {"value", Windows1252ToUtf8(hover->Markdown)}}},
            {"range", RangeOf(*document, hover->Span)}};
}

// Always answers a list, which is empty for a document that is not open. isIncomplete false tells
// the client the list is whole, so it can filter it while typing without asking again.
json LspServer::Completion(const json& params) {
    json items = json::array();
    if (const Document* document = Analysed(params)) {
        for (const CompletionItem& item : document->Service.Complete(PointOf(*document, params))) {
            items.push_back({{"label", Windows1252ToUtf8(item.Label)},
                             {"kind", CompletionKindNumber(item.Kind)},
                             {"detail", Windows1252ToUtf8(item.Detail)}});
        }
    }
    return {{"isIncomplete", false}, {"items", items}};
}

// The location carries the request's own URI, so a definition is always given in the same
// document.
json LspServer::Definition(const json& params) {
    const Document* document = Analysed(params);
    if (document == nullptr)
        return nullptr;
    const std::optional<SourceSpan> span = document->Service.Definition(PointOf(*document, params));
    if (!span)
        return nullptr;
    return LocationOf(params["textDocument"]["uri"].get<std::string>(), *document, *span);
}

json LspServer::References(const json& params) {
    json locations = json::array();
    if (const Document* document = Analysed(params)) {
        // includeDeclaration is true when the context or the flag is absent.
        const bool withDefinition =
            params.value("context", json::object()).value("includeDeclaration", true);
        const std::string uri = params["textDocument"]["uri"].get<std::string>();
        for (const SourceSpan& span :
             document->Service.References(PointOf(*document, params), withDefinition))
            locations.push_back(LocationOf(uri, *document, span));
    }
    return locations;
}

// Unlike the other requests, a document that is not open is an error here, answered with
// kRequestFailed. The new name goes to the service in Windows-1252 and back to UTF-8 in every
// edit, and each place gets the same text.
json LspServer::Rename(const json& params) {
    const Document* document = Analysed(params);
    if (document == nullptr)
        throw RequestFailed("the document is not open");
    const std::string newName = Utf8ToWindows1252(params.at("newName").get<std::string>());
    const RenameAnswer answer = document->Service.Rename(PointOf(*document, params), newName);
    if (!answer.Refusal.empty())
        throw RequestFailed(Windows1252ToUtf8(answer.Refusal));
    json edits = json::array();
    for (const SourceSpan& place : answer.Places)
        edits.push_back(
            {{"range", RangeOf(*document, place)}, {"newText", Windows1252ToUtf8(newName)}});
    return {{"changes", {{params["textDocument"]["uri"].get<std::string>(), edits}}}};
}

json LspServer::DocumentSymbols(const json& params) {
    json symbols = json::array();
    if (const Document* document = Analysed(params)) {
        for (const NamePlaces& name : document->Service.Symbols()) {
            // The definition's span is both the range and the selectionRange.
            const json range = RangeOf(*document, name.Definition);
            symbols.push_back({{"name", Windows1252ToUtf8(name.Name)},
                               {"detail", SymbolDetail(name)},
                               {"kind", SymbolKindNumber(name.Kind)},
                               {"range", range},
                               {"selectionRange", range}});
        }
    }
    return symbols;
}

// Five numbers a token: line and start relative to the token before, length, kind, modifiers.
json LspServer::SemanticTokens(const json& params) {
    json data = json::array();
    if (const Document* document = Analysed(params)) {
        // Holds the start of the last token written out. The first token's line and start are
        // taken relative to its default value.
        TextPosition before;
        for (const SemanticToken& token : document->Service.Tokens()) {
            const TextPosition start =
                document->Text.ClientPosition(token.Span.Line, token.Span.Column);
            const TextPosition end =
                document->Text.ClientPosition(token.Span.Line, token.Span.EndColumn);
            // A token is left out when it converts to an empty or backward range, or when its
            // start lands on a client line other than its source line minus one. The relative
            // encoding cannot carry such a token.
            if (end.Character <= start.Character || start.Line != token.Span.Line - 1)
                continue;
            data.push_back(start.Line - before.Line);
            data.push_back(start.Line == before.Line ? start.Character - before.Character
                                                     : start.Character);
            data.push_back(end.Character - start.Character);
            // The kind number is an index into TokenLegend's tokenTypes, so SemanticKind and the
            // legend must stay in the same order.
            data.push_back(static_cast<int>(token.Kind));
            data.push_back(0);
            // Only written tokens move the reference point. A skipped token does not.
            before = start;
        }
    }
    return {{"data", data}};
}

} // namespace voklink
