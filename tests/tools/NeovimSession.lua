-- A session of Neovim's own language client with voklink-lsp: opens a copy of an example
-- program with one error added, waits for the diagnostics, asks for hover, definition and
-- completion, and checks the answers. Ends Neovim with status 0 when all held, 1 otherwise.
local server = os.getenv("VOKLINK_LSP")
local example = os.getenv("VOKLINK_EXAMPLE")
local work = os.getenv("VOKLINK_WORK")

local failures = 0
local function check(what, ok, got)
  if ok then
    io.stdout:write("ok: " .. what .. "\n")
  else
    failures = failures + 1
    io.stdout:write("FAILED: " .. what .. ": " .. vim.inspect(got) .. "\n")
  end
end

-- counter.vok with a misspelt instruction before its END line (line 18 of the copy).
local lines = vim.fn.readfile(example)
for i, line in ipairs(lines) do
  lines[i] = line:gsub("\r$", "")
end
table.insert(lines, #lines, "        frob B1")
local file = work .. "/counter.vok"
vim.fn.writefile(lines, file)
vim.cmd("edit " .. file)
local buffer = vim.api.nvim_get_current_buf()

local exit_code = nil
local client_id = vim.lsp.start_client({
  name = "voklink",
  cmd = { server },
  root_dir = work,
  on_exit = function(code) exit_code = code end,
})
vim.lsp.buf_attach_client(buffer, client_id)

vim.wait(10000, function() return #vim.diagnostic.get(buffer) > 0 end, 20)
local diagnostics = vim.diagnostic.get(buffer)
check("one diagnostic", #diagnostics == 1, diagnostics)
if #diagnostics == 1 then
  check("its message", diagnostics[1].message == "Unknown command -> FROB", diagnostics[1].message)
  check("its place", diagnostics[1].lnum == 17 and diagnostics[1].col == 8
        and diagnostics[1].end_col == 12, diagnostics[1])
  check("an error", diagnostics[1].severity == vim.diagnostic.severity.ERROR, diagnostics[1])
end

-- Asks at (line, column), both 1-based, as a user with the cursor there.
local function ask(method, line, column, extra)
  vim.api.nvim_win_set_cursor(0, { line, column - 1 })
  local params = vim.lsp.util.make_position_params()
  for key, value in pairs(extra or {}) do params[key] = value end
  local answers = vim.lsp.buf_request_sync(buffer, method, params, 5000) or {}
  local answer = answers[client_id] or {}
  return answer.result, answer.err
end

-- line 10: "next:   inc counter"
local hover = ask("textDocument/hover", 10, 9)
local text = hover and hover.contents and hover.contents.value or ""
check("hover on inc", text:find("**inc**: +1", 1, true) == 1, text)
check("hover on inc: its forms", text:find("- `inc B`: 2 bytes, opcode 4000", 1, true) ~= nil, text)
hover = ask("textDocument/hover", 10, 14)
text = hover and hover.contents and hover.contents.value or ""
check("hover on a register's name", text == "`counter`: byte register B5", text)
-- line 14: "        jnz next"
hover = ask("textDocument/hover", 14, 14)
text = hover and hover.contents and hover.contents.value or ""
check("hover on a label", text == "label `next`: address 0x0006", text)

local definition = ask("textDocument/definition", 14, 14)
check("definition of next", definition and definition.range and definition.range.start.line == 9
      and definition.range.start.character == 0 and definition.range["end"].character == 4,
      definition)
definition = ask("textDocument/definition", 13, 25)
check("definition of LIMIT", definition and definition.range and definition.range.start.line == 5
      and definition.range.start.character == 7, definition)

local completion = ask("textDocument/completion", 14, 13)
local labels = {}
for _, item in ipairs(completion and completion.items or {}) do
  table.insert(labels, item.label)
end
check("completion after jnz: the labels", table.concat(labels, " ") == "start next done", labels)

-- Shutdown and exit: the server ends with status 0.
vim.lsp.stop_client(client_id)
vim.wait(5000, function() return exit_code ~= nil end, 20)
check("the server exited with 0", exit_code == 0, exit_code)

if failures == 0 then
  vim.cmd("qall!")
else
  vim.cmd("cquit 1")
end
