#!/usr/bin/env bash
# The /E lines as vim reads them with its default 'errorformat' (what :make uses): each error
# and note lands on its file, line and column.
set -u
bracko=$(realpath "$1")
fixtures=$(realpath "$2")
command -v vim >/dev/null 2>&1 || { echo "vim is missing: run scripts/install-deps"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$fixtures"
"$bracko" /TCL /E tcl_error.tcl ../../../examples/missing_brace.tcl >"$dir/lines"
vim -u NONE -i NONE -N -es -c "cgetfile $dir/lines" \
    -c "call writefile(map(getqflist(), {_, e -> bufname(e.bufnr) . ':' . e.lnum . ':' . e.col . ':' . e.valid}), '$dir/read')" \
    -c 'qa!' </dev/null
expected="tcl_error.tcl:3:20:1
tcl_error.tcl:4:24:1
tcl_error.tcl:4:18:1
../../../examples/missing_brace.tcl:11:22:1
../../../examples/missing_brace.tcl:2:24:1"
if [ "$(cat "$dir/read" 2>/dev/null)" != "$expected" ]; then
    echo "vim read:"; cat "$dir/read"; echo "from:"; cat "$dir/lines"
    exit 1
fi
