# Helpers for driving a program in a private tmux server. Source this file.
TMUX_SOCKET="bracko-test-$$"
tmux_cleanup() { tmux -L "$TMUX_SOCKET" kill-server 2>/dev/null; }
trap tmux_cleanup EXIT

# tmux_run COLUMNS ROWS COMMAND: starts COMMAND in a fresh window and waits until it ends;
# the pane stays open so that it can be captured.
tmux_run() {
    local done_file
    done_file=$(mktemp -u)
    tmux -L "$TMUX_SOCKET" -f /dev/null new-session -d -x "$1" -y "$2" \
        "$3; echo \$? > $done_file; sleep 600"
    for _ in $(seq 100); do [ -f "$done_file" ] && break; sleep 0.1; done
    [ -f "$done_file" ] || { echo "timed out: $3"; return 1; }
    TMUX_EXIT_CODE=$(cat "$done_file")
    rm -f "$done_file"
}

# The screen with its colours as escape sequences, history included.
tmux_screen() { tmux -L "$TMUX_SOCKET" capture-pane -e -p -S -; }
