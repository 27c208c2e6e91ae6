#!/usr/bin/env bash
# The pager over a slow link: a terminal that answers cursor queries 150 ms late, and one that
# never answers. The pager asks at most once a page (once in the whole run for the silent
# one), and a command typed right after Esc reaches the shell. The late one's pages are drawn
# (Esc blanks the right row); the silent one is a plain terminal after its one query: no other
# escape sequence, the pages as plain lines.
set -u
terminal=$(realpath "$1")
bracko=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

for reply in 150 never; do
    # First page, End to the End prompt, Home there back to the first, then Esc and a command
    # typed 250 ms later, which the shell reads once the pager has ended.
    "$terminal" "$reply" "$work/transcript" "'$bracko' /?; read -r line; echo \"got:\$line\"" \
        >"$work/counts" <<'SCRIPT' || fail "$reply: $(cat "$work/counts")"
wait -- More (
count page1
send \e[F
wait -- End
count page2
send \e[H
wait -- More (
count page3
send \e
sleep 250
send echo typed\n
end
SCRIPT
    declare -A seen=()
    while read -r name value; do seen[$name]=$value; done <"$work/counts"
    echo "terminal answering after $reply ms: cursor queries so far after each page: ${seen[page1]:-?} ${seen[page2]:-?} ${seen[page3]:-?}"
    [ "${seen[exit]:-}" = 0 ] || fail "$reply: exit code ${seen[exit]:-none}"
    previous=0
    for page in page1 page2 page3; do
        count=${seen[$page]:-99}
        [ $((count - previous)) -le 1 ] || fail "$reply: $((count - previous)) cursor queries on $page"
        previous=$count
    done
    [ "$reply" != never ] || [ "${seen[page3]:-}" = 1 ] ||
        fail "silent terminal: asked ${seen[page3]:-?} times, so waited as often"
    grep -q "got:echo typed" "$work/transcript" ||
        fail "$reply: the command typed after Esc did not reach the shell: $(tail -c 200 "$work/transcript" | cat -v)"
    if [ "$reply" = never ]; then
        escapes=$(grep -ao $'\e[^a-zA-Z]*[a-zA-Z]' "$work/transcript" | tr '\n' ' ')
        [ "$escapes" = $'\e[6n ' ] ||
            fail "silent terminal: escape sequences besides the one query: $(cat -v <<<"$escapes")"
        pages=$(tr -d '\r' <"$work/transcript" | grep -c -e '^-- More (' -e '^-- End - ESC')
        [ "$pages" = 3 ] || fail "silent terminal: $pages prompts as lines, expected 3"
    else
        # Esc at the More prompt on row 24 blanks that row.
        last_page=${seen[page3]:+$(grep -ao $'\e\\[[0-9]*;1H' "$work/transcript" | tail -n 1)}
        [ "$last_page" = $'\e[24;1H' ] || fail "$reply: Esc blanked the row at $(cat -v <<<"$last_page")"
    fi
    unset seen
done
exit $status
