# Helpers for driving a program in a private tmux server. Source this file.
unset NO_COLOR  # the programs in the panes show their colours unless a test asks otherwise
TMUX_RUNS=0
TMUX_SOCKET="bracko-test-$$-0"
TMUX_CONF=$(mktemp)
echo "set -g status off" >"$TMUX_CONF"  # the pane is the whole window, of the size asked for
tmux_cleanup() {
    tmux -L "$TMUX_SOCKET" kill-server 2>/dev/null
    rm -f "$TMUX_CONF"
}
trap tmux_cleanup EXIT

# tmux_start COLUMNS ROWS COMMAND: starts COMMAND in a fresh server and window; the pane stays
# open after it ends so that it can be captured.
tmux_start() {
    # A server of its own each time: a socket whose server is still going away can't be reused.
    tmux -L "$TMUX_SOCKET" kill-server 2>/dev/null
    TMUX_RUNS=$((TMUX_RUNS + 1))
    TMUX_SOCKET="bracko-test-$$-$TMUX_RUNS"
    TMUX_DONE_FILE=$(mktemp -u)
    tmux -L "$TMUX_SOCKET" -f "$TMUX_CONF" new-session -d -x "$1" -y "$2" \
        "$3; echo \$? > $TMUX_DONE_FILE; sleep 600"
}

# tmux_wait: waits until the command ends and puts its exit code in TMUX_EXIT_CODE.
tmux_wait() {
    for _ in $(seq 100); do [ -f "$TMUX_DONE_FILE" ] && break; sleep 0.1; done
    [ -f "$TMUX_DONE_FILE" ] || { echo "timed out waiting for the command to end"; return 1; }
    TMUX_EXIT_CODE=$(cat "$TMUX_DONE_FILE")
    rm -f "$TMUX_DONE_FILE"
}

# tmux_run COLUMNS ROWS COMMAND: tmux_start, then tmux_wait.
tmux_run() { tmux_start "$@" && tmux_wait || { echo "in: $3"; return 1; }; }

# tmux_wait_for TEXT: waits until TEXT shows in the pane.
tmux_wait_for() {
    for _ in $(seq 100); do tmux_text | grep -qF -- "$1" && return 0; sleep 0.1; done
    echo "timed out waiting for: $1"
    return 1
}

# The screen with its colours as escape sequences, history included.
tmux_screen() { tmux -L "$TMUX_SOCKET" capture-pane -e -p -S -; }

# The screen as plain text, history included.
tmux_text() { tmux -L "$TMUX_SOCKET" capture-pane -p -S -; }

# tmux_show FORMAT: a tmux format of the pane, such as '#{cursor_x}'.
tmux_show() { tmux -L "$TMUX_SOCKET" display-message -p "$1"; }

# tmux_keys KEY...: types the keys into the pane.
tmux_keys() { tmux -L "$TMUX_SOCKET" send-keys "$@"; }
