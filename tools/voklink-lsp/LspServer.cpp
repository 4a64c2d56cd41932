// LspServer: messages in, answers out; the lifecycle and the open documents.
#include "LspServer.h"

#include "platform/Windows1252.h"

#include <exception>

namespace voklink {
namespace {

using nlohmann::json;

// The ids this server accepts and echoes back: integers or strings. Null, fractions, arrays and
// objects are not valid ids.
bool IsValidId(const json& id) {
    return id.is_number_integer() || id.is_string();
}

// The protocol's messages nest a few levels deep; copying or destroying a value nested
// thousands deep would take as many frames of the stack.
constexpr int kMaxNesting = 64;

// True when the arrays and objects of the JSON text nest deeper than kMaxNesting.
bool NestsTooDeep(std::string_view body) {
    int depth = 0;
    bool inString = false;
    // Counts brackets outside strings only. A backslash inside a string skips the next character,
    // so an escaped quote does not end the string. Brackets are counted, not matched, so a stray
    // closing bracket only lowers the count.
    for (std::size_t at = 0; at < body.size(); ++at) {
        const char c = body[at];
        if (inString) {
            if (c == '\\')
                ++at;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Example: a body opening with 65 '[' in a row returns true at the 65th.
            if (++depth > kMaxNesting)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The semantic token kinds, in the order of SemanticKind.
const json& TokenLegend() {
    // Built once, on the first call. Modifiers are left empty because SemanticTokens always sends
    // 0 for them.
    static const json legend = {
        {"tokenTypes",
         {"keyword", "macro", "function", "enumMember", "variable", "property", "comment"}},
        {"tokenModifiers", json::array()}};
    return legend;
}

} // namespace

// The sink receives each outgoing JSON body unframed. Framing is left to whoever supplies it.
LspServer::LspServer(Sink sink) : sink_(std::move(sink)) {}

// Every message leaves through here as one line of compact JSON (no indentation).
void LspServer::Send(const json& message) {
    // Texts from the source are converted to UTF-8 before they get here; replace guards
    // against anything that slipped through.
    sink_(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

void LspServer::Reply(const json& id, json result) {
    Send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

// Errors about a message whose id cannot be read carry a null id.
void LspServer::Fail(const json& id, int code, const std::string& message) {
    Send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void LspServer::Handle(const Frame& frame) {
    // The frame could not be read whole, so there is no body and no id to answer.
    if (!frame.Fault.empty()) {
        Fail(nullptr, RpcError::kParseError, frame.Fault);
        return;
    }
    HandleMessage(frame.Body);
}

void LspServer::HandleMessage(std::string_view body) {
    // Checked before parsing, so a deeply nested body never reaches json::parse or a copy of its
    // value.
    if (NestsTooDeep(body)) {
        Fail(nullptr, RpcError::kInvalidRequest, "the message nests deeper than 64 levels");
        return;
    }
    // With exceptions turned off, bad JSON becomes a discarded value instead of a throw.
    const json message = json::parse(body, nullptr, false);
    if (message.is_discarded()) {
        Fail(nullptr, RpcError::kParseError, "the message is no valid JSON");
        return;
    }
    Dispatch(message);
}

void LspServer::Dispatch(const json& message) {
    // The error carries the message's id only when the message is an object whose id is valid.
    // Otherwise the id is null.
    if (!message.is_object() || message.value("jsonrpc", json()) != "2.0") {
        Fail(message.is_object() && IsValidId(message.value("id", json())) ? message["id"] : json(),
             RpcError::kInvalidRequest, "not a JSON-RPC 2.0 message");
        return;
    }
    const bool hasId = message.contains("id");
    if (!message.contains("method")) {
        // Responses from the client are dropped without an answer.
        if (hasId && (message.contains("result") || message.contains("error")))
            return; // a client's answer to a request the server never sends
        Fail(IsValidId(message.value("id", json())) ? message["id"] : json(),
             RpcError::kInvalidRequest, "a message without a method");
        return;
    }
    const json& method = message["method"];
    const json& id = hasId ? message["id"] : json();
    if (!method.is_string() || (hasId && !IsValidId(id))) {
        Fail(IsValidId(id) ? id : json(), RpcError::kInvalidRequest,
             "the method must be a text and the id a number or a text");
        return;
    }
    const std::string name = method.get<std::string>();
    // A missing params becomes an empty object. Handlers that call at() on it then throw a json
    // exception, which becomes kInvalidParams.
    const json params = message.value("params", json::object());
    try {
        // Notifications are never answered. The json and std exception handlers below check hasId
        // before failing.
        if (!hasId) {
            Notify(name, params);
            return;
        }
        // Checked before the initialized and shutdown checks, so an initialize after shutdown is
        // also answered with "came twice".
        if (name == "initialize") {
            if (initialized_)
                Fail(id, RpcError::kInvalidRequest, "initialize came twice");
            else
                Reply(id, Initialize(params));
            return;
        }
        if (!initialized_) {
            Fail(id, RpcError::kServerNotInitialized, "the server is not initialized");
            return;
        }
        if (shutDown_) {
            Fail(id, RpcError::kInvalidRequest, "the server has been shut down");
            return;
        }
        // A notification sent with an id is carried out and answered, so that the client
        // that waits for an answer gets one.
        if (Notify(name, params)) {
            Reply(id, nullptr);
            return;
        }
        // nullopt means the method is unknown. A json null answer, such as from shutdown or an
        // empty hover, is a valid result.
        if (std::optional<json> answer = Answer(name, params))
            Reply(id, std::move(*answer));
        else
            Fail(id, RpcError::kMethodNotFound, "no such method: " + name);
    } catch (const json::exception& fault) {
        if (hasId)
            Fail(id, RpcError::kInvalidParams, std::string("invalid params: ") + fault.what());
    } catch (const RequestFailed& refusal) {
        Fail(id, RpcError::kRequestFailed, refusal.what());
    } catch (const std::exception& fault) {
        if (hasId)
            Fail(id, RpcError::kInternalError, fault.what());
    }
}

bool LspServer::Notify(const std::string& method, const json& params) {
    // exit is obeyed in any state. ServeLanguageClient sees Exited() and stops.
    if (method == "exit") {
        exited_ = true;
        return true;
    }
    // Before initialize or after shutdown, document notifications are dropped and only
    // "initialized" counts as known.
    if (!initialized_ || shutDown_)
        return method == "initialized";
    if (method == "textDocument/didOpen")
        Open(params);
    else if (method == "textDocument/didChange")
        Change(params);
    else if (method == "textDocument/didClose")
        Close(params);
    else if (method == "initialized" || method == "textDocument/didSave" ||
             method == "workspace/didChangeConfiguration" || method.starts_with("$/"))
        return true; // nothing to do
    else
        return false;
    return true;
}

// Only sets the flag, and params is unused. Positions are counted in UTF-16 code units, sync is
// incremental (change 2), and completion is triggered by a space or a comma.
json LspServer::Initialize(const json& params) {
    (void)params;
    initialized_ = true;
    return {{"capabilities",
             {{"positionEncoding", "utf-16"},
              {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
              {"hoverProvider", true},
              {"completionProvider", {{"triggerCharacters", {" ", ","}}}},
              {"definitionProvider", true},
              {"referencesProvider", true},
              {"renameProvider", true},
              {"documentSymbolProvider", true},
              {"semanticTokensProvider", {{"legend", TokenLegend()}, {"full", true}}}}},
            {"serverInfo", {{"name", "voklink-lsp"}, {"version", VOKLINK_VERSION}}}};
}

std::optional<json> LspServer::Answer(const std::string& method, const json& params) {
    // After this, Dispatch refuses every request with an id, and Notify ignores document
    // notifications.
    if (method == "shutdown") {
        shutDown_ = true;
        return nullptr;
    }
    if (method == "textDocument/hover")
        return Hover(params);
    if (method == "textDocument/completion")
        return Completion(params);
    if (method == "textDocument/definition")
        return Definition(params);
    if (method == "textDocument/references")
        return References(params);
    if (method == "textDocument/rename")
        return Rename(params);
    if (method == "textDocument/documentSymbol")
        return DocumentSymbols(params);
    if (method == "textDocument/semanticTokens/full")
        return SemanticTokens(params);
    return std::nullopt;
}

// operator[] creates the entry or reuses it, so reopening a URI replaces its text. A missing
// version becomes 0. The document is marked stale and pending, and analysis waits for a request or
// the pause.
void LspServer::Open(const json& params) {
    const json& item = params.at("textDocument");
    const std::string uri = item.at("uri").get<std::string>();
    Document& document = documents_[uri];
    document.Text.Replace(item.at("text").get<std::string>());
    document.Version = item.value("version", 0);
    document.Analysed = false;
    pending_.insert(uri);
}

// Changes to a document that is not open are ignored. Edits apply in order, each against the text
// the one before left, and a change without a range replaces the whole text. A missing version
// keeps the old one.
void LspServer::Change(const json& params) {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const auto found = documents_.find(uri);
    if (found == documents_.end())
        return;
    Document& document = found->second;
    for (const json& change : params.at("contentChanges")) {
        const std::string text = change.at("text").get<std::string>();
        if (!change.contains("range")) {
            document.Text.Replace(text);
            continue;
        }
        const json& range = change.at("range");
        const auto position = [](const json& at) {
            return TextPosition{at.at("line").get<int>(), at.at("character").get<int>()};
        };
        document.Text.Edit(position(range.at("start")), position(range.at("end")), text);
    }
    document.Version = params.at("textDocument").value("version", document.Version);
    document.Analysed = false;
    pending_.insert(uri);
}

// Publishing an empty list clears the client's markers for the closed document. Removing it from
// pending_ keeps PublishDiagnostics from analysing it again.
void LspServer::Close(const json& params) {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    documents_.erase(uri);
    pending_.erase(uri);
    Send({{"jsonrpc", "2.0"},
          {"method", "textDocument/publishDiagnostics"},
          {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
}

// Analyses lazily: only when asked for, and only when the text changed since the last analysis.
// Returns null for a URI that is not open, and throws a json exception when the URI is missing.
LspServer::Document* LspServer::Analysed(const json& params) {
    const auto found = documents_.find(params.at("textDocument").at("uri").get<std::string>());
    if (found == documents_.end())
        return nullptr;
    Document& document = found->second;
    if (!document.Analysed) {
        document.Service.Analyse(document.Text.SourceText());
        document.Analysed = true;
    }
    return &document;
}

void LspServer::PublishDiagnostics() {
    // A moved-from set is valid but unspecified, so clear() makes sure pending_ starts empty.
    const std::set<std::string> due = std::move(pending_);
    pending_.clear();
    for (const std::string& uri : due) {
        // Builds the minimal params that Analysed reads, so the same lookup and lazy analysis
        // serve both requests and publishing.
        if (Document* document = Analysed({{"textDocument", {{"uri", uri}}}}))
            Publish(uri, *document);
    }
}

void LspServer::Publish(const std::string& uri, Document& document) {
    json diagnostics = json::array();
    // LSP severity 1 is Error and 2 is Warning. Every diagnostic that is not an error is sent as a
    // warning.
    for (const Diagnostic& diagnostic : document.Service.Diagnostics()) {
        diagnostics.push_back(
            {{"range",
              RangeOf(document, {diagnostic.Line, diagnostic.Column, diagnostic.EndColumn})},
             {"severity", diagnostic.Severity == DiagnosticSeverity::Error ? 1 : 2},
             {"source", "voklink"},
             {"message", Windows1252ToUtf8(diagnostic.Text)}});
    }
    // The version tells the client which text these diagnostics belong to.
    Send({{"jsonrpc", "2.0"},
          {"method", "textDocument/publishDiagnostics"},
          {"params", {{"uri", uri}, {"version", document.Version}, {"diagnostics", diagnostics}}}});
}

} // namespace voklink
