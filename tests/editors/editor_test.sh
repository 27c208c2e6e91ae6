#!/usr/bin/env bash
# A real editor, headless, against bracko --lsp: a Tcl file with a lost brace (multi-byte text
# before the bracket and after it on its line) shows bracko's error where /E puts it, line and
# byte column, and an edit that repairs the file clears it.
# Usage: editor_test.sh neovim|emacs BRACKO
set -euo pipefail
editor=$1 bracko=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/lost_brace.tcl" "$work/"
expected=$(cd "$work" && { "$bracko" /TCL /E lost_brace.tcl || true; } |
    sed -n 's/^lost_brace.tcl:\([0-9]*:[0-9]*\): error: \(.*\)$/\1: \2/p')
[ -n "$expected" ] || { echo "bracko /E found no error in the fixture"; exit 1; }
export BRACKO=$bracko TCL_FILE=$work/lost_brace.tcl REPAIR_LINE=5 RESULT=$work/result
status=0
case $editor in
    neovim)
        command -v nvim >/dev/null || { echo "nvim is missing (scripts/install-deps installs it)"; exit 1; }
        version=$(nvim --version | head -n 1)
        want="$expected [bracko brace-never-closed]"
        timeout 120 nvim --headless --clean -n -i NONE -c "luafile $here/neovim_client.lua" \
            >"$work/log" 2>&1 || status=$?
        ;;
    emacs)
        command -v emacs >/dev/null || { echo "emacs is missing (scripts/install-deps installs it)"; exit 1; }
        version=$(emacs --version | head -n 1)
        want="${expected%%: *}: bracko [brace-never-closed]: ${expected#*: }"  # eglot's form
        timeout 120 emacs -Q --batch -l "$here/eglot_client.el" >"$work/log" 2>&1 || status=$?
        ;;
    *) echo "editor_test.sh: no editor '$editor'"; exit 1 ;;
esac
cat "$work/result" 2>/dev/null || true
[ $status = 0 ] || { echo "$editor ended with $status"; tail -n 30 "$work/log"; exit 1; }
got=$(sed -n 2p "$work/result")
[ "$got" = "$want" ] || { echo "$editor shows '$got', expected '$want'"; exit 1; }
grep -qx cleared "$work/result" || { echo "not cleared"; exit 1; }
echo "$version shows $got, cleared after the repair"
