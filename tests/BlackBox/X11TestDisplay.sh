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
    stop_started_processes
    [[ -n "${KEEP_ROOT:-}" ]] || rm -rf "$x11_test_scratch"
}
fail() {
    echo "FAILED${failure_context:+ ($failure_context)}: $*" >&2
    failures=$((failures + 1))
}

# What the test started, killed by `stop_started_processes` (the test's exit trap).
pids=()
stop_started_processes() {
    local pid
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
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
