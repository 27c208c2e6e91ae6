-- Neovim's built-in client against bracko --lsp, headless: opens the Tcl file, waits for
-- bracko's diagnostic, writes what Neovim shows, repairs the file with an edit, waits for the
-- diagnostics to clear. Environment: BRACKO (the program), TCL_FILE, REPAIR_LINE (a line from 1
-- to insert "}" before), RESULT (the file to write to).
local result = {}
local function say(line)
  table.insert(result, line)
end
local function finish(code)
  local f = io.open(os.getenv('RESULT'), 'w')
  f:write(table.concat(result, '\n') .. '\n')
  f:close()
  vim.cmd(code == 0 and 'qall!' or 'cquit! ' .. code)
end

vim.cmd('edit ' .. vim.fn.fnameescape(os.getenv('TCL_FILE')))
local buf = vim.api.nvim_get_current_buf()
vim.bo[buf].filetype = 'tcl'
local id = vim.lsp.start_client({
  name = 'bracko',
  cmd = { os.getenv('BRACKO'), '--lsp' },
  root_dir = vim.fn.fnamemodify(os.getenv('TCL_FILE'), ':h'),
})
if not id or not vim.lsp.buf_attach_client(buf, id) then
  say('the client did not start')
  return finish(1)
end

if not vim.wait(30000, function() return #vim.diagnostic.get(buf) > 0 end, 20) then
  say('no diagnostic came')
  return finish(1)
end
local client = vim.lsp.get_client_by_id(id)
say('encoding ' .. client.offset_encoding)
for _, d in ipairs(vim.diagnostic.get(buf)) do
  -- lnum and col from 0, col in bytes: as /E counts them, less one.
  say(string.format('%d:%d: %s [%s %s]', d.lnum + 1, d.col + 1, d.message, d.source,
                    tostring(d.code or (d.user_data and d.user_data.lsp and d.user_data.lsp.code))))
end

local row = tonumber(os.getenv('REPAIR_LINE')) - 1
vim.api.nvim_buf_set_lines(buf, row, row, false, { '        }' })
if not vim.wait(30000, function() return #vim.diagnostic.get(buf) == 0 end, 20) then
  say('the diagnostics did not clear after the repair')
  return finish(1)
end
say('cleared')
vim.lsp.stop_client(id)
vim.wait(5000, function() return vim.lsp.client_is_stopped(id) end, 20)
finish(0)
