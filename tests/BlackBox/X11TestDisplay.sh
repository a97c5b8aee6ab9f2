# Sourced by the black-box tests that run the program on an X server of their own.

# Ends the test as skipped (status 77) when one of the named commands is not installed.
require_commands() {
    local needed
    for needed in "$@"; do
        if ! command -v "$needed" >/dev/null; then
            echo "$needed is not installed; skipped."
            exit 77
        fi
    done
}

# Makes the test's scratch folder (in `root`, named after $1), removed at the end with whatever
# the test started (kept when KEEP_ROOT is set), and `fail`, which reports a failure and counts it
# in `failures`; a failure names `failure_context` (the manager or platform under test) when set.
begin_x11_test() {
    root=$(mktemp -d "${TMPDIR:-/tmp}/torvane-$1.XXXXXX")
    x11_test_scratch=$root
    failures=0
    trap end_x11_test EXIT
}
end_x11_test() {
    local status=$?
    stop_started_processes
    # Nothing the test started may outlive it: an X server asked to end takes its socket with it
    # (one the test killed on purpose is tidied up by `forget_killed_x_server`). The socket is told
    # apart from a later server's on the same display (another test's) by its inode and the time it
    # was made: the file system may give a new socket the inode of the one just removed.
    local entry left=
    for entry in "${display_sockets[@]}"; do
        [[ -n "${entry#*:}" && "$(x_socket_identity "${entry%%:*}")" == "${entry#*:}" ]] && left+=" :${entry%%:*}"
    done
    [[ -n "${KEEP_ROOT:-}" ]] || rm -rf "$x11_test_scratch"
    if [[ -n "$left" ]]; then
        echo "FAILED: the X server of display$left left its socket behind" >&2
        exit 1
    fi
    exit "$status"
}
fail() {
    echo "FAILED${failure_context:+ ($failure_context)}: $*" >&2
    failures=$((failures + 1))
}

# What the test started, ended by `stop_started_processes` (also the test's exit trap): asked to
# end first, so that each tidies up after itself (an X server its socket and lock file, a session
# bus its socket), and killed only when it has not ended a few seconds later.
pids=()
stop_started_processes() {
    local pid
    ((${#pids[@]})) || return 0
    kill -TERM "${pids[@]}" 2>/dev/null
    for _ in $(seq 1 100); do
        for pid in "${pids[@]}"; do
            kill -0 "$pid" 2>/dev/null && break
            pid=
        done
        [[ -z "$pid" ]] && break
        sleep 0.05
    done
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    pids=()
}

# Starts Xvfb (width x height $2, its files in folder $1) on a display number it picks itself, never
# the display of whoever runs the test; sets display (":<n>") and server_pid, or ends the test.
start_x_server() {
    Xvfb -displayfd 1 -screen 0 "$2x24" -nolisten tcp -noreset >"$1/display" 2>"$1/xvfb.log" &
    server_pid=$!
    pids+=($server_pid)
    for _ in $(seq 1 200); do
        [[ -s "$1/display" ]] && break
        sleep 0.05
    done
    display=":$(head -n1 "$1/display")"
    if [[ "$display" == ":" ]]; then
        echo "Xvfb did not start:" >&2
        cat "$1/xvfb.log" >&2
        exit 1
    fi
    display_sockets+=("${display#:}:$(x_socket_identity "${display#:}")")
}
# The X servers the test started, as "<display number>:<identity of its socket>".
display_sockets=()
# The socket of display $1 as "<inode> <change time to the nanosecond>"; nothing when there is none.
x_socket_identity() {
    stat -c '%i %z' "/tmp/.X11-unix/X$1" 2>/dev/null
}

# After the test killed the X server of $display on purpose (a lost server), removes the socket it
# could not remove itself, while it is still that server's.
forget_killed_x_server() {
    local number=${display#:} entry
    for entry in "${display_sockets[@]}"; do
        if [[ "${entry%%:*}" == "$number" && "$(x_socket_identity "$number")" == "${entry#*:}" ]]; then
            rm -f "/tmp/.X11-unix/X$number"
        fi
    done
}

# Waits until the window manager started on $display has taken it (it names itself through EWMH):
# a program started before then finds no manager and runs on the simulated desktop.
await_window_manager() {
    for _ in $(seq 1 400); do
        DISPLAY="$display" wmctrl -m >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "The window manager did not take the display $display." >&2
    exit 1
}

# What the window manager says now, asked through the test client ($client, run by run_isolated):
# "desktop <n> active <window>".
window_manager_state() {
    echo state | run_isolated "$client" 2>/dev/null | sed -n 's/^desktop/desktop/p'
}
# Waits (up to 5 s) until the window manager's state is $1; leaves the last one read in `state`.
await_window_manager_state() {
    for _ in $(seq 1 100); do
        state=$(window_manager_state)
        [[ "$state" == "$1" ]] && return 0
        sleep 0.05
    done
    return 1
}
