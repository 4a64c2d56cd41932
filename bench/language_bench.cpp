// Language server benchmark: the server's own work on a 700-line program — an edit and the
// diagnostics published after it, hover, definition and completion — each a whole message in
// and the answer out, JSON included (the debounce pause aside).
#include "LspServer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

constexpr const char* kUri = "file:///bench.vok";

// 700 lines: names, then instructions with a label every seventh line and jumps back to the
// labels, about 1,600 bytes of code, and END.
std::string Program() {
    std::string text = "DEFINE count B4\nDEFINE flags B5\nDEFINE ptr W8\nDEFINE total W9\n"
                       "DEFINE LED PIN3\nDEFINE KEY PIN4\nDEFINE MAX 200\nDEFINE STEP 0x10\n"
                       "DEFINE LIMIT 1000\n; generated for the benchmark\n";
    const std::vector<std::string> pool = {
        "inc count", "high LED",         "cmp count, MAX",  "mov count, flags",
        "ret",       "add total, LIMIT", "low LED",         "debug total",
        "jz L0",     "clr flags",        "sound KEY, total"};
    int labels = 0;
    for (int line = 10; line < 699; ++line) {
        std::string statement = pool[static_cast<std::size_t>(line) % pool.size()];
        if (line % 13 == 0 && labels > 1)
            statement = "jmp L" + std::to_string(labels - 1);
        if (line % 7 == 0)
            text += "L" + std::to_string(labels++) + ":   " + statement + "\n";
        else
            text += "        " + statement + "\n";
    }
    return text + "END\n";
}

class Session {
  public:
    Session() : server_([this](const std::string& body) { bytes += body.size(); }) {
        Send({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}});
        Send(
            {{"jsonrpc", "2.0"},
             {"method", "textDocument/didOpen"},
             {"params", {{"textDocument", {{"uri", kUri}, {"version", 1}, {"text", Program()}}}}}});
        server_.PublishDiagnostics();
    }
    void Send(const json& message) { server_.HandleMessage(message.dump()); }
    std::string Request(const std::string& method, int line, int character) {
        return json({{"jsonrpc", "2.0"},
                     {"id", 1},
                     {"method", method},
                     {"params",
                      {{"textDocument", {{"uri", kUri}}},
                       {"position", {{"line", line}, {"character", character}}}}}})
            .dump();
    }
    voklink::LspServer& Server() { return server_; }
    std::size_t bytes = 0;

  private:
    voklink::LspServer server_;
};

// One key typed on line 400 (a character in, then out again, so that the text stays the
// same) and the diagnostics published for it: the incremental edit, the assembly and the
// answer.
void BM_DiagnosticsAfterAnEdit(benchmark::State& state) {
    Session session;
    int version = 2;
    bool insert = true;
    for (auto _ : state) {
        const json range = {{"start", {{"line", 400}, {"character", 8}}},
                            {"end", {{"line", 400}, {"character", insert ? 8 : 9}}}};
        session.Server().HandleMessage(
            json({{"jsonrpc", "2.0"},
                  {"method", "textDocument/didChange"},
                  {"params",
                   {{"textDocument", {{"uri", kUri}, {"version", version++}}},
                    {"contentChanges", {{{"range", range}, {"text", insert ? "x" : ""}}}}}}})
                .dump());
        session.Server().PublishDiagnostics();
        insert = !insert;
    }
}
BENCHMARK(BM_DiagnosticsAfterAnEdit)->Unit(benchmark::kMillisecond);

// A question on the analysed text, message in and answer out.
void Ask(benchmark::State& state, const char* method, int line, int character) {
    Session session;
    const std::string request = session.Request(method, line, character);
    for (auto _ : state)
        session.Server().HandleMessage(request);
    benchmark::DoNotOptimize(session.bytes);
}

// Line 650 is "        jmp L92", line 401 "        add total, LIMIT".
void BM_HoverOnALabel(benchmark::State& state) {
    Ask(state, "textDocument/hover", 650, 13);
}
BENCHMARK(BM_HoverOnALabel)->Unit(benchmark::kMicrosecond);
void BM_HoverOnAMnemonic(benchmark::State& state) {
    Ask(state, "textDocument/hover", 401, 9);
}
BENCHMARK(BM_HoverOnAMnemonic)->Unit(benchmark::kMicrosecond);
void BM_Definition(benchmark::State& state) {
    Ask(state, "textDocument/definition", 650, 13);
}
BENCHMARK(BM_Definition)->Unit(benchmark::kMicrosecond);
void BM_CompletionOfAnOperand(benchmark::State& state) {
    Ask(state, "textDocument/completion", 401, 19);
}
BENCHMARK(BM_CompletionOfAnOperand)->Unit(benchmark::kMicrosecond);
void BM_CompletionOfAJumpTarget(benchmark::State& state) {
    Ask(state, "textDocument/completion", 650, 12);
}
BENCHMARK(BM_CompletionOfAJumpTarget)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
