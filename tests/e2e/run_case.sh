#!/usr/bin/env bash
# Runs bracko once and compares its standard output, byte for byte, and its exit code with
# the expected ones. Usage: run_case.sh BRACKO GOLDEN CODE [ARG...]; "<empty>" stands for an
# empty argument, and "<stdin=FILE>" is no argument but the file whose bytes standard input
# reads through a pipe (it reads /dev/null otherwise). Set BRACKO_UPDATE_GOLDEN=1 to write the golden file instead. BRACKO_RUN, when
# set, is a command that runs the program (BRACKO_RUN=wine for the Windows build).
# BRACKO_STDERR_GOLDEN, when set, names a file that standard error must match too.
set -u
bracko=$1 golden=$2 expected_code=$3
shift 3
args=()
input=/dev/null
for a in "$@"; do
    case $a in
        "<empty>") args+=("") ;;
        "<stdin="*">") input=${a#<stdin=} input=${input%>} ;;
        *) args+=("$a") ;;
    esac
done
actual=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$actual" "$errors"' EXIT
read -ra run <<<"${BRACKO_RUN:-}"
feed() { if [ "$input" = /dev/null ]; then "$@" </dev/null; else cat -- "$input" | "$@"; fi; }
if [ -n "${BRACKO_STDERR_GOLDEN:-}" ]; then
    feed "${run[@]}" "$bracko" "${args[@]}" >"$actual" 2>"$errors"
else
    feed "${run[@]}" "$bracko" "${args[@]}" >"$actual"
fi
code=$?
if [ "${BRACKO_UPDATE_GOLDEN:-0}" = 1 ]; then
    cp "$actual" "$golden"
    [ -z "${BRACKO_STDERR_GOLDEN:-}" ] || cp "$errors" "$BRACKO_STDERR_GOLDEN"
fi
status=0
if [ "$code" != "$expected_code" ]; then
    echo "exit code $code, expected $expected_code"
    status=1
fi
if ! cmp -s "$actual" "$golden"; then
    echo "output differs from $golden:"
    diff <(od -c "$golden") <(od -c "$actual") | head -40
    status=1
fi
if [ -n "${BRACKO_STDERR_GOLDEN:-}" ] && ! cmp -s "$errors" "$BRACKO_STDERR_GOLDEN"; then
    echo "standard error differs from $BRACKO_STDERR_GOLDEN:"
    diff "$BRACKO_STDERR_GOLDEN" "$errors" | head -20
    status=1
fi
exit $status
