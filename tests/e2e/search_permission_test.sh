#!/usr/bin/env bash
# Reaching a file takes only search permission on the directories on its way, the current one
# included, as for cat: run as an unprivileged user through directories of mode 711 (search, no
# read). A wildcard still needs its directory listed, and a file that cannot be opened says so.
# As root the runs drop to nobody with setpriv; as anyone else the owner's own bits do.
set -u
bracko=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"
install -m 755 "$bracko" "$dir/bracko"  # where an unprivileged user can run it
mkdir -p "$dir/top/d/sub"
printf '{\n}\n' >"$dir/top/d/sub/ok.tcl"
printf '{\n}\n' >"$dir/top/d/sub/secret.tcl"
chmod 644 "$dir/top/d/sub/ok.tcl"
chmod 755 "$dir/top/d/sub"
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || { echo "SKIP: setpriv is missing, no way to run as nobody"; exit 0; }
    id nobody >/dev/null 2>&1 || { echo "SKIP: there is no user nobody to run as"; exit 0; }
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
    chmod 711 "$dir/top" "$dir/top/d"
    chmod 600 "$dir/top/d/sub/secret.tcl"
else
    as_user=()
    chmod 311 "$dir/top" "$dir/top/d"  # the owner may search and write, not read
    chmod 200 "$dir/top/d/sub/secret.tcl"
fi
status=0
fail() { echo "FAIL: $*"; status=1; }
# run CWD NAME: bracko's exit code in RUN_CODE, its output in RUN_OUT and RUN_ERR
run() {
    RUN_OUT=$("${as_user[@]}" bash -c 'cd "$1" && "$2" "$3" 2>"$4"' _ "$1" "$dir/bracko" "$2" "$dir/err")
    RUN_CODE=$?
    RUN_ERR=$(cat "$dir/err" 2>/dev/null)
}
"${as_user[@]}" test -r "$dir/top/d" && { echo "the test user can read a mode-711 directory"; exit 1; }

# cwd|name|exit code|what the output must be: "report", "not found" or a reason on stderr
while IFS='|' read -r cwd name code expect; do
    : >"$dir/err"
    chmod 666 "$dir/err"
    run "$dir/$cwd" "$name"
    [ "$RUN_CODE" = "$code" ] || fail "in $cwd, '$name': exit code $RUN_CODE, expected $code ($RUN_OUT$RUN_ERR)"
    case $expect in
        report) [[ "$RUN_OUT" == *"Parity statistics for '$name'"* ]] || fail "in $cwd, '$name': no report" ;;
        "not found") [ "$RUN_OUT" = "Error: File $name not found"$'\r' ] || fail "in $cwd, '$name': '$RUN_OUT'" ;;
        *) [ "$RUN_ERR" = "bracko: $name: $expect" ] || fail "in $cwd, '$name': standard error '$RUN_ERR'" ;;
    esac
done <<CASES
top|d/sub/ok.tcl|0|report
top/d|sub/ok.tcl|0|report
top/d/sub|$dir/top/d/sub/ok.tcl|0|report
top/d|./sub/../sub/ok.tcl|0|report
top/d|sub/o?.tcl|255|A name with wildcards cannot be analysed; give the file's own name
top|d/s*|2|not found
top/d|s*|2|not found
top|d/sub/secret.tcl|255|Permission denied
top|d/nothing.tcl|2|not found
CASES
exit $status
