#!/usr/bin/env bash
# Runs bracko once and compares its standard output, byte for byte, and its exit code with
# the expected ones. Usage: run_case.sh BRACKO GOLDEN CODE [ARG...]; "<empty>" stands for an
# empty argument. Set BRACKO_UPDATE_GOLDEN=1 to write the golden file instead. BRACKO_RUN, when
# set, is a command that runs the program (BRACKO_RUN=wine for the Windows build).
# BRACKO_STDERR_GOLDEN, when set, names a file that standard error must match too.
set -u
bracko=$1 golden=$2 expected_code=$3
shift 3
args=()
for a in "$@"; do
    if [ "$a" = "<empty>" ]; then args+=(""); else args+=("$a"); fi
done
actual=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$actual" "$errors"' EXIT
read -ra run <<<"${BRACKO_RUN:-}"
if [ -n "${BRACKO_STDERR_GOLDEN:-}" ]; then
    "${run[@]}" "$bracko" "${args[@]}" >"$actual" 2>"$errors" </dev/null
else
    "${run[@]}" "$bracko" "${args[@]}" >"$actual" </dev/null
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
