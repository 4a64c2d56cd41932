// The language server's answers: the lifecycle and the protocol's error codes, documents and
// their diagnostics, the questions in the protocol's shapes, and a session over real pipes.
#include "LspServer.h"
#include "LspCommand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace voklink {
namespace {

using nlohmann::json;

// Every message the server sends goes through the callback into sent. SendBytes empties sent
// before handing one body to HandleMessage, so its result holds only the answers to that one
// message. Notify discards them.
class LspServerTest : public ::testing::Test {
  protected:
    // The messages the server sent for one message of the client.
    std::vector<json> SendBytes(std::string_view body) {
        sent.clear();
        server.HandleMessage(body);
        return sent;
    }
    std::vector<json> Send(const json& message) { return SendBytes(message.dump()); }
    json Request(int id, const std::string& method, json params) {
        const std::vector<json> answers =
            Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        // When the server sent zero or several messages, all of them come back as an array, so the
        // comparison with a single expected answer fails and shows them.
        return answers.size() == 1 ? answers[0] : json(answers);
    }
    void Notify(const std::string& method, json params) {
        Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }
    void Initialize() { Request(0, "initialize", {{"capabilities", json::object()}}); }
    void Open(const std::string& text) {
        Notify("textDocument/didOpen",
               {{"textDocument",
                 {{"uri", kUri}, {"languageId", "vok"}, {"version", 1}, {"text", text}}}});
    }
    // update replaces keys that params already has, so With can add context or newName next to
    // textDocument and position.
    static json With(json params, const json& more) {
        params.update(more);
        return params;
    }
    // Lines and characters count from 0.
    static json At(int line, int character) {
        return {{"textDocument", {{"uri", kUri}}},
                {"position", {{"line", line}, {"character", character}}}};
    }
    static json Error(const json& id, int code, const std::string& message) {
        return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
    }
    static json Result(const json& id, const json& result) {
        return {{"jsonrpc", "2.0"}, {"id", id}, {"result", result}};
    }
    static json Range(int line, int from, int to) {
        return {{"start", {{"line", line}, {"character", from}}},
                {"end", {{"line", line}, {"character", to}}}};
    }

    static constexpr const char* kUri = "file:///work/p.vok";
    std::vector<json> sent;
    // sent is declared before server, so it is built first and outlives the server whose callback
    // writes into it.
    LspServer server{[this](const std::string& body) { sent.push_back(json::parse(body)); }};
};

// Before initialize, a request gets an error and a notification is dropped without answer or
// pending diagnostics. After initialize, the hover answers null because the earlier didOpen was
// never stored.
TEST_F(LspServerTest, BeforeInitializeRequestsAreRefusedAndNotificationsDropped) {
    EXPECT_EQ(Request(4, "textDocument/hover", At(0, 0)),
              Error(4, RpcError::kServerNotInitialized, "the server is not initialized"));
    Open("mov B1, 2\nEND\n");
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(server.HasPendingDiagnostics());
    Initialize();
    // The document sent before initialize was not kept.
    EXPECT_EQ(Request(5, "textDocument/hover", At(0, 1)), Result(5, nullptr));
}

TEST_F(LspServerTest, MalformedMessagesGetTheProtocolsErrorCodes) {
    Initialize();
    struct Case {
        const char* what;
        std::string body;
        json answer; // null for no answer at all
    };
    const Case cases[] = {
        {"invalid JSON", "{\"jsonrpc\": \"2.0\", \"id\": 1,",
         Error(nullptr, RpcError::kParseError, "the message is no valid JSON")},
        {"binary bytes", std::string("\x00\xff\xfe{", 4),
         Error(nullptr, RpcError::kParseError, "the message is no valid JSON")},
        {"not an object", "[1, 2]",
         Error(nullptr, RpcError::kInvalidRequest, "not a JSON-RPC 2.0 message")},
        {"no jsonrpc member", R"({"id": 3, "method": "shutdown"})",
         Error(3, RpcError::kInvalidRequest, "not a JSON-RPC 2.0 message")},
        {"an id that is an object", R"({"jsonrpc": "2.0", "id": {}, "method": "shutdown"})",
         Error(nullptr, RpcError::kInvalidRequest,
               "the method must be a text and the id a number or a text")},
        {"a method that is a number", R"({"jsonrpc": "2.0", "id": 6, "method": 7})",
         Error(6, RpcError::kInvalidRequest,
               "the method must be a text and the id a number or a text")},
        {"no method", R"({"jsonrpc": "2.0", "id": 8})",
         Error(8, RpcError::kInvalidRequest, "a message without a method")},
        {"an unknown method", R"({"jsonrpc": "2.0", "id": "x", "method": "workspace/nothing"})",
         Error("x", RpcError::kMethodNotFound, "no such method: workspace/nothing")},
        {"an unknown notification", R"({"jsonrpc": "2.0", "method": "workspace/nothing"})",
         nullptr},
        {"a client's answer", R"({"jsonrpc": "2.0", "id": 9, "result": null})", nullptr},
        {"params of the wrong shape",
         R"({"jsonrpc": "2.0", "id": 10, "method": "textDocument/hover", "params": {"position": 3}})",
         Error(10, RpcError::kInvalidParams, "")},
        {"initialize again", R"({"jsonrpc": "2.0", "id": 11, "method": "initialize"})",
         Error(11, RpcError::kInvalidRequest, "initialize came twice")},
        {"params nested 100,000 deep",
         R"({"jsonrpc": "2.0", "id": 12, "method": "initialize", "params": )" +
             std::string(100000, '[') + std::string(100000, ']') + "}",
         Error(nullptr, RpcError::kInvalidRequest, "the message nests deeper than 64 levels")},
        {"brackets inside a text do not count",
         R"({"jsonrpc": "2.0", "id": 13, "method": "x", "params": {"t": ")" +
             std::string(100, '[') + R"(\"{"}})",
         Error(13, RpcError::kMethodNotFound, "no such method: x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<json> answers = SendBytes(c.body);
        if (c.answer.is_null()) {
            EXPECT_TRUE(answers.empty());
            continue;
        }
        ASSERT_EQ(answers.size(), 1u);
        // The text of an invalid-params error is not fixed, so only its code and id are compared.
        if (c.answer["error"]["code"] == RpcError::kInvalidParams) {
            EXPECT_EQ(answers[0]["error"]["code"], RpcError::kInvalidParams);
            EXPECT_EQ(answers[0]["id"], c.answer["id"]);
        } else {
            EXPECT_EQ(answers[0], c.answer);
        }
    }
    // None of these faults ends the server.
    EXPECT_FALSE(server.Exited());
}

// didOpen sent with an id is handled by its method: the document is opened, and the request gets a
// null result.
TEST_F(LspServerTest, ANotificationWithAnIdIsCarriedOutAndAnswered) {
    Initialize();
    EXPECT_EQ(
        Request(3, "textDocument/didOpen",
                {{"textDocument", {{"uri", kUri}, {"version", 1}, {"text", "go: jmp go\nEND\n"}}}}),
        Result(3, nullptr));
    EXPECT_EQ(Request(4, "textDocument/definition", At(0, 8))["result"]["range"], Range(0, 0, 2));
}

TEST_F(LspServerTest, ShutdownThenExit) {
    Initialize();
    EXPECT_EQ(Request(1, "shutdown", nullptr), Result(1, nullptr));
    // After shutdown, requests are refused, but the server runs on until exit.
    EXPECT_EQ(Request(2, "textDocument/hover", At(0, 0)),
              Error(2, RpcError::kInvalidRequest, "the server has been shut down"));
    EXPECT_FALSE(server.Exited());
    Notify("exit", nullptr);
    EXPECT_TRUE(server.Exited());
    EXPECT_EQ(server.ExitCode(), 0);
}

// An exit without a prior shutdown ends with code 1.
TEST_F(LspServerTest, ExitWithoutShutdownExitsWithOne) {
    Initialize();
    Notify("exit", nullptr);
    EXPECT_TRUE(server.Exited());
    EXPECT_EQ(server.ExitCode(), 1);
}

TEST_F(LspServerTest, DiagnosticsArePublishedOnceAfterABurstOfEdits) {
    Initialize();
    Open("start: mov B1, 2\n       jmp nowhere\nEND\n");
    // Opening only marks diagnostics as pending; nothing is sent until PublishDiagnostics.
    EXPECT_TRUE(server.HasPendingDiagnostics());
    // Two edits, each a version: nothing is published until the server is told to.
    Notify("textDocument/didChange",
           {{"textDocument", {{"uri", kUri}, {"version", 2}}},
            {"contentChanges", {{{"range", Range(1, 11, 18)}, {"text", "nowhere2"}}}}});
    Notify("textDocument/didChange",
           {{"textDocument", {{"uri", kUri}, {"version", 3}}},
            {"contentChanges", {{{"range", Range(0, 11, 13)}, {"text", "B1"}}}}});
    EXPECT_TRUE(sent.empty());
    sent.clear();
    server.PublishDiagnostics();
    // Only the last version, 3, is published. The range 7 to 19 runs from "jmp" to the end of
    // "nowhere2": 7 blanks, then "jmp " ends at 11, then 8 characters.
    const json expected = {{"jsonrpc", "2.0"},
                           {"method", "textDocument/publishDiagnostics"},
                           {"params",
                            {{"uri", kUri},
                             {"version", 3},
                             {"diagnostics",
                              {{{"range", Range(1, 7, 19)},
                                {"severity", 1},
                                {"source", "voklink"},
                                {"message", "label does't exists : jmp nowhere2"}}}}}}};
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], expected);
    EXPECT_FALSE(server.HasPendingDiagnostics());

    // The whole text replaced: the error is gone.
    Notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 4}}},
                                      {"contentChanges", {{{"text", "start: jmp start\nEND\n"}}}}});
    sent.clear();
    server.PublishDiagnostics();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"]["diagnostics"], json::array());
    EXPECT_EQ(sent[0]["params"]["version"], 4);

    // Closing clears the client's list.
    Notify("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"]["diagnostics"], json::array());
    EXPECT_FALSE(server.HasPendingDiagnostics());
}

TEST_F(LspServerTest, QuestionsAreAnsweredInUtf16Positions) {
    Initialize();
    // "é" in the comment is one UTF-16 unit and two UTF-8 bytes; the emoji two units.
    Open("; \xC3\xA9\xF0\x9F\x98\x80\nDEFINE n B3\n; \xF0\x9F\x98\x80 x\nloop: inc n\n"
         "      jmp loop\nEND\n");
    EXPECT_EQ(Request(1, "textDocument/hover", At(3, 10)),
              Result(1, {{"contents", {{"kind", "markdown"}, {"value", "`n`: byte register B3"}}},
                         {"range", Range(3, 10, 11)}}));
    // Character 12 of "      jmp loop" falls inside "loop", which spans characters 10 to 14.
    EXPECT_EQ(Request(2, "textDocument/definition", At(4, 12)),
              Result(2, {{"uri", kUri}, {"range", Range(3, 0, 4)}}));
    EXPECT_EQ(Request(3, "textDocument/references",
                      With(At(3, 10), {{"context", {{"includeDeclaration", true}}}})),
              Result(3, {{{"uri", kUri}, {"range", Range(1, 7, 8)}},
                         {{"uri", kUri}, {"range", Range(3, 10, 11)}}}));
    const json completion = Request(4, "textDocument/completion", At(4, 10));
    EXPECT_EQ(completion["result"]["items"],
              json({{{"label", "loop"}, {"kind", 3}, {"detail", "label at 0x0000"}}}));
    EXPECT_EQ(Request(5, "textDocument/rename", With(At(3, 10), {{"newName", "m"}})),
              Result(5, {{"changes",
                          {{kUri,
                            {{{"range", Range(1, 7, 8)}, {"newText", "m"}},
                             {{"range", Range(3, 10, 11)}, {"newText", "m"}}}}}}}));
    // A rename to a name the document already defines fails.
    EXPECT_EQ(Request(6, "textDocument/rename", With(At(3, 10), {{"newName", "loop"}})),
              Error(6, RpcError::kRequestFailed, "the name loop is taken"));
    const json symbols =
        Request(7, "textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}});
    // The document defines two symbols, n and loop, and loop comes second.
    ASSERT_EQ(symbols["result"].size(), 2u);
    EXPECT_EQ(symbols["result"][1]["name"], "loop");
    EXPECT_EQ(symbols["result"][1]["detail"], "address 0x0000");
    // A document that is not open has no answers.
    EXPECT_EQ(Request(8, "textDocument/hover",
                      {{"textDocument", {{"uri", "file:///other.vok"}}},
                       {"position", {{"line", 0}, {"character", 0}}}}),
              Result(8, nullptr));
}

// Writes the bytes into a pipe that the server reads, closes it, and collects what it wrote.
struct PipeSession {
    // status stays -1 until ServeLanguageClient returns.
    int status = -1;
    std::string output;
};

// The server runs on the calling thread. One thread feeds it the input and closes the write end,
// so the server sees end of input. Another drains its output, so the server's writes do not block
// on a full pipe. With closeOutput, the read end is closed before the server starts, so its first
// write fails.
PipeSession Serve(const std::string& input, bool closeOutput = false) {
    // As voklink-lsp's main does: a closed pipe is a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2];
    int out[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    if (closeOutput)
        ::close(out[0]);
    PipeSession session;
    std::thread writer([&] {
        std::string_view rest = input;
        while (!rest.empty()) {
            const ssize_t n = ::write(in[1], rest.data(), rest.size());
            if (n <= 0)
                break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        ::close(in[1]);
    });
    std::thread reader([&] {
        if (closeOutput)
            return;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            session.output.append(buffer, static_cast<std::size_t>(n));
        ::close(out[0]);
    });
    // The call returns only when the server ends, whether at end of input, on exit, or on a failed
    // write. Closing out[1] afterwards lets the reader thread see end of file.
    session.status = ServeLanguageClient(in[0], out[1]);
    ::close(out[1]);
    // A server that ended early leaves the writer blocked on a full pipe: a closed one
    // ends its write.
    ::close(in[0]);
    // Both threads hold references to session, in and out. They must finish before these go out of
    // scope, and joining is also required before a std::thread is destroyed.
    writer.join();
    reader.join();
    return session;
}

// The JSON text with its Content-Length header, as a client frames it.
std::string Framed(const json& message) {
    return FramedMessage(message.dump());
}

TEST(LspPipes, AClientThatGoesAwayEndsTheServer) {
    const std::string init = Framed({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}});
    // Garbage and a closed pipe: every message is answered and the server ends with 1.
    const PipeSession session = Serve(init + "Content-Length: 3\r\n\r\n\x01\x02\x03");
    // The input ends without shutdown and exit, so the server returns 1. Still, it answered the
    // initialize (id 1) and the three control bytes with a parse error (-32700).
    EXPECT_EQ(session.status, 1);
    EXPECT_NE(session.output.find("\"id\":1"), std::string::npos);
    EXPECT_NE(session.output.find("-32700"), std::string::npos);
    // A client that stopped reading: the server's write fails and it ends instead of hanging.
    std::string many;
    // 2000 requests for an unknown method, each of which wants an error answer written to a pipe
    // nobody reads. This is more input than the server reads before it ends.
    for (int i = 0; i < 2000; ++i)
        many += Framed({{"jsonrpc", "2.0"}, {"id", i}, {"method", "nothing"}});
    EXPECT_EQ(Serve(init + many, true).status, 1);
    // Shutdown and exit end it with 0 without waiting for the pipe to close.
    EXPECT_EQ(Serve(init + Framed({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}}) +
                    Framed({{"jsonrpc", "2.0"}, {"method", "exit"}}))
                  .status,
              0);
}

} // namespace
} // namespace voklink

namespace voklink {
namespace {

// The example programs as a client sends them (UTF-8, LF): the diagnostics the
// server publishes are the keep-going assembly's, and every statement's mnemonic has help.
TEST(LspExamples, EachExampleGetsItsErrorsAndHelp) {
    // Each example file with the diagnostic messages expected for it, in the order they are
    // published; an empty list means no errors.
    struct Example {
        const char* file;
        std::vector<std::string> messages;
    };
    const Example examples[] = {
        {"blink.vok", {}},
        {"counter.vok", {}},
        {"first.vok", {}},
        {"hello.vok", {}},
        {"leds.vok", {}},
        {"broken.vok", {"value out of range -> 300"}},
        {"faults.vok",
         {"Unknown command -> FROB", "value out of range -> 300",
          "label does't exists : jmp nowhere"}},
    };
    for (const Example& example : examples) {
        SCOPED_TRACE(example.file);
        std::ifstream file(std::string(VOKLINK_EXAMPLES_DIR) + "/" + example.file,
                           std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(file)), {});
        ASSERT_FALSE(text.empty());
        // Carriage returns are removed so the text has LF line ends, as a client sends it.
        std::erase(text, '\r');
        std::vector<json> sent;
        LspServer server([&](const std::string& body) { sent.push_back(json::parse(body)); });
        const std::string uri = std::string("file:///") + example.file;
        server.HandleMessage(R"({"jsonrpc":"2.0","id":0,"method":"initialize"})");
        // The didOpen gives neither a version nor a languageId.
        server.HandleMessage(json({{"jsonrpc", "2.0"},
                                   {"method", "textDocument/didOpen"},
                                   {"params", {{"textDocument", {{"uri", uri}, {"text", text}}}}}})
                                 .dump());
        // sent is emptied so only the published diagnostics are counted.
        sent.clear();
        server.PublishDiagnostics();
        ASSERT_EQ(sent.size(), 1u);
        std::vector<std::string> messages;
        for (const json& diagnostic : sent[0]["params"]["diagnostics"])
            messages.push_back(diagnostic["message"].get<std::string>());
        EXPECT_EQ(messages, example.messages);

        // Each line that starts with blanks starts with a mnemonic: hover on its first letter.
        int line = 0;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1, ++line) {
            const std::string row = text.substr(start, end - start);
            // first is 0 for a line that starts in column 0, and npos for a line of blanks only.
            // Neither line is checked, and neither is a comment.
            const std::size_t first = row.find_first_not_of(" \t");
            if (first == 0 || first == std::string::npos || row[first] == ';')
                continue;
            sent.clear();
            server.HandleMessage(json({{"jsonrpc", "2.0"},
                                       {"id", 1},
                                       {"method", "textDocument/hover"},
                                       {"params",
                                        {{"textDocument", {{"uri", uri}}},
                                         {"position", {{"line", line}, {"character", first}}}}}})
                                     .dump());
            ASSERT_EQ(sent.size(), 1u);
            // A null result gives empty help. That fails unless the line holds "frob"; otherwise
            // the help must begin with "**".
            const std::string help =
                sent[0]["result"].is_null()
                    ? std::string()
                    : sent[0]["result"]["contents"]["value"].get<std::string>();
            // "frob" is the one mistake that is no instruction.
            EXPECT_TRUE(help.starts_with("**") || row.find("frob") != std::string::npos) << row;
        }
    }
}

} // namespace
} // namespace voklink
