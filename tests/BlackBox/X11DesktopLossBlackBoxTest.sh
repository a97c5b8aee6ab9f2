#!/usr/bin/env bash
# The program, started on an X server of this test's own (Xvfb with openbox), ends through its usual
# stop when that server goes away: it says once in its log that it lost the display, removes its
# command socket, logs "Torvane stopped." and exits with status 1. Once with Qt drawing nowhere
# (offscreen) and once with Qt drawing on the same server (xcb), where Qt ends the process itself.
# Skipped (status 77) where Xvfb, openbox or wmctrl is not installed.
#
# usage: X11DesktopLossBlackBoxTest.sh <program> <tool> <openbox configuration> <bundle identifier>
set -uo pipefail

program=$1
tool=$2
configuration=$3
bundle_identifier=$4
source "$(dirname "${BASH_SOURCE[0]}")/ProgramAnswers.sh"
source "$(dirname "${BASH_SOURCE[0]}")/X11TestDisplay.sh"
require_commands Xvfb openbox wmctrl

begin_x11_test x11-loss
base=$root

for platform in offscreen xcb; do
    failure_context=$platform
    root="$base/$platform"
    mkdir -p "$root/home" "$root/runtime" "$root/config" "$root/data" "$root/state" "$root/cache"
    chmod 700 "$root/runtime"

    start_x_server "$root" 1280x800

    environment=(PATH="$PATH" HOME="$root/home" XDG_RUNTIME_DIR="$root/runtime" XDG_CONFIG_HOME="$root/config"
                 XDG_DATA_HOME="$root/data" XDG_DATA_DIRS="$root/none" XDG_STATE_HOME="$root/state"
                 XDG_CACHE_HOME="$root/cache" DISPLAY="$display" XDG_SESSION_TYPE=x11 QT_QPA_PLATFORM="$platform"
                 LANG=C.UTF-8)
    run_isolated() {
        env -i "${environment[@]}" "$@"
    }
    env -i "${environment[@]}" XDG_DATA_DIRS=/usr/local/share:/usr/share \
        openbox --config-file "$configuration" --sm-disable >"$root/openbox.log" 2>&1 &
    pids+=($!)
    await_window_manager

    socket="$root/command.sock"
    log="$root/program.log"
    (exec env -i "${environment[@]}" "$program" --command-socket "$socket" >"$log" 2>&1) &
    program_pid=$!
    pids+=($program_pid)
    await_program_answer
    grep -q "on the X11 display \"$display\"." "$log" || fail "the log does not say the program drives $display"

    kill -KILL "$server_pid"
    wait "$server_pid" 2>/dev/null
    forget_killed_x_server
    ended=
    for _ in $(seq 1 300); do
        if ! kill -0 "$program_pid" 2>/dev/null; then
            ended=yes
            break
        fi
        sleep 0.1
    done
    if [[ -z "$ended" ]]; then
        ask status
        fail "the program still runs 30 s after its X server ended (status said: $out $err)"
    else
        wait "$program_pid"
        program_status=$?
        [[ $program_status -eq 1 ]] || fail "the program ended with status $program_status, not 1"
    fi
    losses=$(grep -c "Torvane lost the X11 display \"$display\", so it quits." "$log")
    [[ -e "$socket" ]] && fail "the command socket $socket was left behind"
    [[ "$losses" == 1 ]] || fail "the log says $losses times that the display was lost, not once"
    grep -q "Torvane stopped." "$log" || fail "the log does not say \"Torvane stopped.\""

    if [[ $failures -ne 0 ]]; then
        echo "--- program log ($platform) ---" >&2
        cat "$log" >&2
        exit 1
    fi
done
echo "All X11 desktop loss checks passed."
