#!/usr/bin/env bash
# The program on X servers of this test's own under several window managers (openbox, xfwm4,
# fluxbox and icewm): under each, the command-line tool
# lists the apps, "focus --name" brings a window forward from another desktop, and an app made of
# several processes (as every xterm window is a process of its own) is one app, whose shortcut,
# pressed twice at normal speed, goes from one process's window to the other's. A manager that is
# not installed is left out; the test is skipped (status 77) when none is.
#
# usage: X11WindowManagersBlackBoxTest.sh <program> <tool> <test client> <openbox configuration> <bundle identifier>
set -uo pipefail

program=$1
tool=$2
client=$3
configuration=$4
bundle_identifier=$5
source "$(dirname "${BASH_SOURCE[0]}")/ProgramAnswers.sh"
source "$(dirname "${BASH_SOURCE[0]}")/X11TestDisplay.sh"
require_commands Xvfb xdotool wmctrl

root=$(mktemp -d "${TMPDIR:-/tmp}/torvane-x11-managers.XXXXXX")
cleanup() {
    stop_started_processes
    [[ -n "${KEEP_ROOT:-}" ]] || rm -rf "$root"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAILED ($manager): $*" >&2
    failures=$((failures + 1))
}

# The command that starts a manager: openbox with the tests' configuration, xfwm4 with a session bus
# of its own for its settings, the others with their defaults.
manager_command() {
    case "$1" in
        openbox) echo "openbox --config-file $configuration --sm-disable" ;;
        xfwm4) echo "dbus-run-session -- xfwm4 --compositor=off --sm-client-disable" ;;
        *) echo "$1" ;;
    esac
}


variant=$(variant_folder_name "$bundle_identifier")
ran=0
for manager in ${TORVANE_WINDOW_MANAGERS:-openbox xfwm4 fluxbox icewm}; do
    command -v "$manager" >/dev/null || { echo "$manager is not installed; left out."; continue; }
    ran=$((ran + 1))
    run_root="$root/$manager"
    mkdir -p "$run_root"
    pids=()
    start_x_server "$run_root" 1600x1000
    mkdir -p "$run_root/home" "$run_root/runtime" "$run_root/config/$variant" "$run_root/data/applications" \
        "$run_root/state" "$run_root/cache"
    chmod 700 "$run_root/runtime"
    environment=(PATH="$PATH" HOME="$run_root/home" XDG_RUNTIME_DIR="$run_root/runtime" XDG_CONFIG_HOME="$run_root/config"
                 XDG_DATA_HOME="$run_root/data" XDG_DATA_DIRS="$run_root/none" XDG_STATE_HOME="$run_root/state"
                 XDG_CACHE_HOME="$run_root/cache" DISPLAY="$display" XDG_SESSION_TYPE=x11 QT_QPA_PLATFORM=offscreen
                 LANG=C.UTF-8)
    run_isolated() { env -i "${environment[@]}" "$@"; }
    root_of_run=$root
    root=$run_root

    # icewm takes the Super key for its own menus unless told not to.
    mkdir -p "$run_root/home/.icewm"
    echo "Win95Keys=0" >"$run_root/home/.icewm/preferences"

    # Term has a shortcut of its own: the Hyper chord (Control, Alt and Super by default) with T.
    cat >"$run_root/config/$variant/settings.json" <<'JSON'
{"schemaVersion": 2, "global": {}, "profiles": [{"id": "home", "name": "Home", "settings": {"bindings": [
  {"id": "22222222-2222-4222-8222-222222222222", "app": {"bundleIdentifier": "term", "fallbackName": "Term"},
   "keyBinding": "t", "isPinned": false, "displayOrder": 1}]}}]}
JSON
    # The managers find their themes in the system's data folders, which the program is not shown.
    # In a session of its own, so the bus xfwm4 reads its settings over ends with it.
    env -i "${environment[@]}" XDG_DATA_DIRS=/usr/local/share:/usr/share NO_AT_BRIDGE=1 \
        setsid $(manager_command "$manager") >"$run_root/manager.log" 2>&1 &
    manager_pid=$!
    pids+=($manager_pid)
    await_window_manager

    # Writer on the second desktop; Term, two processes with a window each, on the first.
    run_isolated "$client" --open "Writer:1:100:100:640:480:Draft" </dev/null >"$run_root/writer.out" 2>&1 &
    pids+=($!)
    run_isolated "$client" --open "Term:0:150:120:640:480:Shell one" </dev/null >"$run_root/term1.out" 2>&1 &
    pids+=($!)
    run_isolated "$client" --open "Term:0:250:220:640:480:Shell two" </dev/null >"$run_root/term2.out" 2>&1 &
    pids+=($!)
    for _ in $(seq 1 200); do
        grep -q ready "$run_root/writer.out" && grep -q ready "$run_root/term1.out" && grep -q ready "$run_root/term2.out" && break
        sleep 0.05
    done
    writer_window=$(sed -n 's/^opened //p' "$run_root/writer.out")
    term_one=$(sed -n 's/^opened //p' "$run_root/term1.out")
    term_two=$(sed -n 's/^opened //p' "$run_root/term2.out")

    socket="$run_root/command.sock"
    log="$run_root/program.log"
    (exec env -i "${environment[@]}" "$program" --command-socket "$socket" >"$log" 2>&1) &
    program_pid=$!
    pids+=($program_pid)
    await_program_answer

    ask apps
    [[ "$out" == *"Writer (writer)"* ]] || fail "apps did not list Writer: $out $err"
    [[ $(grep -c "Term (term)" <<<"$out") -eq 1 ]] || fail "apps did not list Term once: $out $err"

    ask focus --name writer
    [[ $status -eq 0 && "$out" == *"Focused"* ]] || fail "focus --name writer said ($status): $out $err"
    await_window_manager_state "desktop 1 active $writer_window" ||
        fail "the window manager shows \"$state\", not Writer's window $writer_window on desktop 1"

    # Term's shortcut twice: one of its windows, then the other process's.
    run_isolated xdotool key ctrl+alt+super+t
    for _ in $(seq 1 60); do
        state=$(window_manager_state)
        [[ "$state" == "desktop 0 active $term_one" || "$state" == "desktop 0 active $term_two" ]] && break
        sleep 0.05
    done
    first=${state##* }
    [[ "$first" == "$term_one" || "$first" == "$term_two" ]] || fail "Term's shortcut shows \"$state\""
    other=$([[ "$first" == "$term_one" ]] && echo "$term_two" || echo "$term_one")
    run_isolated xdotool key ctrl+alt+super+t
    await_window_manager_state "desktop 0 active $other" ||
        fail "Term's shortcut pressed again shows \"$state\", not its other process's window $other"

    if [[ $failures -ne 0 ]]; then
        echo "--- program log ($manager) ---" >&2
        cat "$log" >&2
    fi
    kill -KILL -- "-$manager_pid" 2>/dev/null
    stop_started_processes
    root=$root_of_run
done

((ran > 0)) || { echo "No window manager is installed; skipped."; exit 77; }
if [[ $failures -ne 0 ]]; then
    exit 1
fi
echo "All X11 checks passed under $ran window managers."
