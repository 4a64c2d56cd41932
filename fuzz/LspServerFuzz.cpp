// LspServerFuzz: the language server's message handling on any bytes — framing, JSON,
// requests in any order — and its answers on any document text at many positions.
#include "FuzzSupport.h"
#include "LspServer.h"
#include "MessageFraming.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

using nlohmann::json;
using voklink::fuzz::Expect;

namespace {

// Every message the server sends is a JSON-RPC 2.0 object.
void CheckSent(const std::string& body) {
    const json message = json::parse(body, nullptr, false);
    Expect(!message.is_discarded(), "the server sends valid JSON");
    Expect(message.is_object() && message.value("jsonrpc", "") == "2.0",
           "the server sends JSON-RPC 2.0 objects");
}

std::string Framed(const json& message) {
    return voklink::FramedMessage(message.dump());
}

const char* const kUri = "file:///fuzz.vok";

// The bytes as a stream from a client, fed in pieces whose sizes the first byte chooses, after
// an initialize and an open document so that requests reach the language service.
void MessageStream(std::string_view bytes) {
    voklink::LspServer server(CheckSent);
    voklink::FrameReader reader;
    const std::size_t piece = bytes.empty() ? 1 : static_cast<unsigned char>(bytes[0]) % 61 + 1;
    reader.Feed(Framed({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}}) +
                Framed({{"jsonrpc", "2.0"},
                        {"method", "textDocument/didOpen"},
                        {"params",
                         {{"textDocument",
                           {{"uri", kUri},
                            {"version", 1},
                            {"text", "DEFINE n B1\nloop: inc n\n jmp loop\nEND\n"}}}}}}));
    for (std::size_t at = 0; at <= bytes.size(); at += piece) {
        reader.Feed(bytes.substr(at, piece));
        while (const std::optional<voklink::Frame> frame = reader.Next()) {
            server.Handle(*frame);
            if (server.Exited())
                return;
        }
        if (server.HasPendingDiagnostics())
            server.PublishDiagnostics();
    }
}

// The bytes as a document's text, asked about at positions spread over it.
void DocumentQuestions(std::string_view bytes) {
    voklink::LspServer server(CheckSent);
    server.HandleMessage(json({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}}).dump());
    const std::string text(bytes);
    server.HandleMessage(json({{"jsonrpc", "2.0"},
                               {"method", "textDocument/didOpen"},
                               {"params", {{"textDocument", {{"uri", kUri}, {"text", text}}}}}})
                             .dump(-1, ' ', false, json::error_handler_t::replace));
    server.PublishDiagnostics();
    int id = 1;
    const auto ask = [&](const char* method, int line, int character) {
        const json params = {{"textDocument", {{"uri", kUri}}},
                             {"position", {{"line", line}, {"character", character}}},
                             {"newName", "renamed"}};
        server.HandleMessage(
            json({{"jsonrpc", "2.0"}, {"id", id++}, {"method", method}, {"params", params}})
                .dump());
    };
    for (int line = 0; line < 8; ++line) {
        for (int character = 0; character < 24; character += 4) {
            for (const char* method :
                 {"textDocument/hover", "textDocument/definition", "textDocument/references"})
                ask(method, line, character);
        }
        // A completion's answer is long and a rename assembles the renamed text again: one
        // of each a line.
        ask("textDocument/completion", line, 9);
        ask("textDocument/rename", line, 1);
    }
    for (const char* method : {"textDocument/documentSymbol", "textDocument/semanticTokens/full"})
        server.HandleMessage(json({{"jsonrpc", "2.0"},
                                   {"id", id++},
                                   {"method", method},
                                   {"params", {{"textDocument", {{"uri", kUri}}}}}})
                                 .dump());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (size > 0 && (data[0] & 1) != 0)
        DocumentQuestions(bytes.substr(1));
    else
        MessageStream(bytes);
    return 0;
}
