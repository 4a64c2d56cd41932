// LspServer: the language server's answers to the messages of a client — the lifecycle, the
// open documents and their diagnostics, and the questions the language service answers.
#pragma once

#include "MessageFraming.h"
#include "language/LanguageService.h"
#include "language/TextDocument.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace voklink {

// JSON-RPC's and the protocol's error codes.
namespace RpcError {
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
inline constexpr int kServerNotInitialized = -32002;
inline constexpr int kRequestFailed = -32803;
} // namespace RpcError

// A request that was understood and cannot be carried out (a refused rename).
class RequestFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// How to use it: hand it every frame the reader cuts; it sends its answers through the sink
// (one JSON body each, unframed). After changes, publish the diagnostics once the client has
// paused (HasPendingDiagnostics), so that a burst of edits is assembled once.
class LspServer {
  public:
    using Sink = std::function<void(const std::string& body)>;

    explicit LspServer(Sink sink);

    void Handle(const Frame& frame);
    void HandleMessage(std::string_view body);

    bool HasPendingDiagnostics() const { return !pending_.empty(); }
    void PublishDiagnostics();

    bool Exited() const { return exited_; }
    // 0 after shutdown and exit, 1 when the client went away or exited without shutdown.
    int ExitCode() const { return shutDown_ ? 0 : 1; }

  private:
    struct Document {
        TextDocument Text;
        LanguageService Service;
        int Version = 0;
        bool Analysed = false;
    };

    void Send(const nlohmann::json& message);
    void Reply(const nlohmann::json& id, nlohmann::json result);
    void Fail(const nlohmann::json& id, int code, const std::string& message);
    void Dispatch(const nlohmann::json& message);
    // The answer to a request, nullopt for an unknown method; throws nlohmann::json::exception
    // for params of the wrong shape.
    std::optional<nlohmann::json> Answer(const std::string& method, const nlohmann::json& params);
    // True when the method is a notification the server knows (and carried out).
    bool Notify(const std::string& method, const nlohmann::json& params);

    nlohmann::json Initialize(const nlohmann::json& params);
    void Open(const nlohmann::json& params);
    void Change(const nlohmann::json& params);
    void Close(const nlohmann::json& params);
    void Publish(const std::string& uri, Document& document);

    // The document named by params.textDocument.uri, analysed; nullptr when it is not open.
    Document* Analysed(const nlohmann::json& params);
    SourcePoint PointOf(const Document& document, const nlohmann::json& params) const;
    nlohmann::json RangeOf(const Document& document, const SourceSpan& span) const;
    nlohmann::json LocationOf(const std::string& uri, const Document& document,
                              const SourceSpan& span) const;

    nlohmann::json Hover(const nlohmann::json& params);
    nlohmann::json Completion(const nlohmann::json& params);
    nlohmann::json Definition(const nlohmann::json& params);
    nlohmann::json References(const nlohmann::json& params);
    nlohmann::json Rename(const nlohmann::json& params);
    nlohmann::json DocumentSymbols(const nlohmann::json& params);
    nlohmann::json SemanticTokens(const nlohmann::json& params);

    Sink sink_;
    std::map<std::string, Document> documents_;
    std::set<std::string> pending_; // documents changed since their last diagnostics
    bool initialized_ = false;
    bool shutDown_ = false;
    bool exited_ = false;
};

} // namespace voklink
