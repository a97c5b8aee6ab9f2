#!/usr/bin/env bash
# The program on X servers of this test's own under several window managers (openbox, xfwm4,
# fluxbox, icewm, blackbox, which names no frame extents, jwm, which names a minimized window
# active, and fvwm, which gives the focus back to the window it remembers once a key grab ends and
# keeps a panel at the side): under each, the command-line tool lists the apps, "focus --name"
# brings a window forward from another desktop, both one that takes the keyboard focus and one
# that never does (xclock's), and brings back a minimized window, an app made of several processes
# (as every xterm window is a process of its own) is one app, whose shortcut, pressed twice at
# normal speed, goes from one process's window to the other's, a shortcut from another desktop
# ends on its app's window once the manager has settled, the window commands place, maximize and
# restore its window within the work area as the window manager then draws it, and Caps Lock held
# opens Quick Layout. A manager that is not installed is left out; the test is skipped (status 77)
# when none is.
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
require_commands Xvfb xdotool wmctrl xwininfo xprop

begin_x11_test x11-managers

# The command that starts a manager: openbox with the tests' configuration, xfwm4 with a session bus
# of its own for its settings, the others with their defaults.
manager_command() {
    case "$1" in
        openbox) echo "openbox --config-file $configuration --sm-disable" ;;
        xfwm4) echo "dbus-run-session -- xfwm4 --compositor=off --sm-client-disable" ;;
        *) echo "$1" ;;
    esac
}

# The frame the window manager draws around client window $1: its top-level ancestor, as
# "x y width height" (border included), in root coordinates.
frame_of() {
    local window=$1 parent depth
    for depth in 1 2 3 4 5 6 7 8; do
        [[ -n "$window" ]] || return
        parent=$(run_isolated xwininfo -children -id "$window" 2>/dev/null | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
        [[ -z "$parent" || "$parent" == "$root_window" ]] && break
        window=$parent
    done
    run_isolated xwininfo -id "$window" 2>/dev/null | awk '
        /Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF}
        /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} /Border width:/ {b = $NF}
        END {print x - b, y - b, w + 2 * b, h + 2 * b}'
}

# Whether client window $1 is minimized: its ICCCM state is iconic.
is_minimized() {
    run_isolated xprop -id "$1" WM_STATE 2>/dev/null | grep -q "window state: Iconic"
}

# Whether two rectangles ("x y width height") agree within $3 pixels on every side.
near_frame() {
    local -a a=($1) b=($2)
    local i d
    ((${#a[@]} == 4 && ${#b[@]} == 4)) || return 1
    for i in 0 1 2 3; do
        d=$((a[i] - b[i]))
        ((d < 0)) && d=$((-d))
        ((d <= $3)) || return 1
    done
}

# Waits (up to 3 s) until the frame of window $1 is near $2; leaves the last one read in `frame`.
await_frame() {
    for _ in $(seq 1 60); do
        frame=$(frame_of "$1")
        near_frame "$frame" "$2" "$3" && return 0
        sleep 0.05
    done
    return 1
}


variant=$(variant_folder_name "$bundle_identifier")
ran=0
for manager in ${TORVANE_WINDOW_MANAGERS:-openbox xfwm4 fluxbox icewm blackbox jwm fvwm}; do
    failure_context=$manager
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

    # Term and Calc have shortcuts of their own: the Hyper chord (Control, Alt and Super by default)
    # with T and C. Windows are placed without gaps, so a placed frame is read against the work area
    # itself.
    cat >"$run_root/config/$variant/settings.json" <<'JSON'
{"schemaVersion": 2, "global": {}, "profiles": [{"id": "home", "name": "Home", "settings": {"windowLayoutGap": "none", "bindings": [
  {"id": "22222222-2222-4222-8222-222222222222", "app": {"bundleIdentifier": "term", "fallbackName": "Term"},
   "keyBinding": "t", "isPinned": false, "displayOrder": 1},
  {"id": "33333333-3333-4333-8333-333333333333", "app": {"bundleIdentifier": "calc", "fallbackName": "Calc"},
   "keyBinding": "c", "isPinned": false, "displayOrder": 2}]}}]}
JSON
    # The managers find their themes in the system's data folders, which the program is not shown.
    # In a session of its own, so the bus xfwm4 reads its settings over ends with it.
    env -i "${environment[@]}" XDG_DATA_DIRS=/usr/local/share:/usr/share NO_AT_BRIDGE=1 \
        setsid $(manager_command "$manager") >"$run_root/manager.log" 2>&1 &
    manager_pid=$!
    pids+=($manager_pid)
    await_window_manager

    # Writer on the second desktop; Term, two processes with a window each, and Calc on the first.
    run_isolated "$client" --open "Writer:1:100:100:640:480:Draft" </dev/null >"$run_root/writer.out" 2>&1 &
    pids+=($!)
    run_isolated "$client" --open "Term:0:150:120:640:480:Shell one" </dev/null >"$run_root/term1.out" 2>&1 &
    pids+=($!)
    run_isolated "$client" --open "Term:0:250:220:640:480:Shell two" </dev/null >"$run_root/term2.out" 2>&1 &
    pids+=($!)
    run_isolated "$client" --open "Calc:0:900:420:300:300:Sums" </dev/null >"$run_root/calc.out" 2>&1 &
    pids+=($!)
    for _ in $(seq 1 200); do
        grep -q ready "$run_root/writer.out" && grep -q ready "$run_root/term1.out" && grep -q ready "$run_root/term2.out" &&
            grep -q ready "$run_root/calc.out" && break
        sleep 0.05
    done
    writer_window=$(sed -n 's/^opened //p' "$run_root/writer.out")
    term_one=$(sed -n 's/^opened //p' "$run_root/term1.out")
    term_two=$(sed -n 's/^opened //p' "$run_root/term2.out")
    calc_window=$(sed -n 's/^opened //p' "$run_root/calc.out")
    # fvwm puts a new window on the desktop it shows, whatever desktop the window asks for.
    run_isolated wmctrl -i -r "$writer_window" -t 1
    # Away from every window, so no manager that focuses the window under the pointer takes it.
    run_isolated xdotool mousemove 1400 950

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

    # Writer minimized (which some managers leave named active) is brought back by "focus".
    run_isolated xdotool windowminimize "$writer_window"
    for _ in $(seq 1 60); do
        is_minimized "$writer_window" && break
        sleep 0.05
    done
    ask focus --name writer
    [[ $status -eq 0 && "$out" == *"Focused"* ]] || fail "focus --name writer, minimized, said ($status): $out $err"
    for _ in $(seq 1 60); do
        is_minimized "$writer_window" || break
        sleep 0.05
    done
    is_minimized "$writer_window" && fail "focus --name writer left its minimized window minimized"
    await_window_manager_state "desktop 1 active $writer_window" ||
        fail "after focusing the minimized Writer the window manager shows \"$state\", not $writer_window"

    # Term's shortcut twice: one of its windows, then the other process's. The first press changes
    # desktops, and fvwm first focuses the window it remembers there before the program's choice
    # lands, so the window the first press ends on is the one that stays active for half a second.
    run_isolated xdotool key ctrl+alt+super+t
    held_since=0 previous=
    for _ in $(seq 1 100); do
        state=$(window_manager_state)
        if [[ "$state" != "desktop 0 active $term_one" && "$state" != "desktop 0 active $term_two" ]]; then
            previous=
        elif [[ "$state" != "$previous" ]]; then
            previous=$state held_since=$(date +%s%N)
        elif (($(date +%s%N) - held_since >= 500000000)); then
            break
        fi
        sleep 0.05
    done
    first=${state##* }
    [[ "$first" == "$term_one" || "$first" == "$term_two" ]] || fail "Term's shortcut shows \"$state\""
    other=$([[ "$first" == "$term_one" ]] && echo "$term_two" || echo "$term_one")
    run_isolated xdotool key ctrl+alt+super+t
    await_window_manager_state "desktop 0 active $other" ||
        fail "Term's shortcut pressed again shows \"$state\", not its other process's window $other"

    # Calc's shortcut from the second desktop, where the first one's manager remembers Term's window
    # as focused: it ends on Calc's window, also once the key is let go and the manager settled.
    ask focus --name writer
    await_window_manager_state "desktop 1 active $writer_window" || fail "Writer was not brought back: \"$state\""
    run_isolated xdotool key ctrl+alt+super+c
    await_window_manager_state "desktop 0 active $calc_window" ||
        fail "Calc's shortcut from another desktop shows \"$state\", not Calc's window $calc_window"
    sleep 1
    state=$(window_manager_state)
    [[ "$state" == "desktop 0 active $calc_window" ]] ||
        fail "a second after Calc's shortcut the window manager shows \"$state\", not Calc's window $calc_window"
    ask focus --name term
    await_window_manager_state "desktop 0 active $other" || fail "Term's window $other was not brought back: \"$state\""

    # The window commands on the focused window (Term's), read back from the frame the window
    # manager draws: maximized it fills the work area, restored it is back, placed left it is the
    # work area's left half.
    root_window=$(run_isolated xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
    read -r -a area < <(run_isolated xprop -root _NET_WORKAREA | sed 's/^[^=]*= //; s/,//g')
    work_area="${area[0]:-0} ${area[1]:-0} ${area[2]:-1600} ${area[3]:-1000}"
    before=$(frame_of "$other")
    ask window maximize
    [[ $status -eq 0 ]] || fail "window maximize said ($status): $out $err"
    await_frame "$other" "$work_area" 4 || fail "maximized, Term's frame is \"$frame\", not the work area \"$work_area\""
    ask window restore
    [[ $status -eq 0 ]] || fail "window restore said ($status): $out $err"
    await_frame "$other" "$before" 4 || fail "restored, Term's frame is \"$frame\", not \"$before\""
    ask window place left
    [[ $status -eq 0 ]] || fail "window place left said ($status): $out $err"
    read -r -a whole <<<"$work_area"
    left_half="${whole[0]} ${whole[1]} $((whole[2] / 2)) ${whole[3]}"
    await_frame "$other" "$left_half" 4 || fail "placed left, Term's frame is \"$frame\", not \"$left_half\""

    # xclock's window takes no keyboard focus; on the second desktop, "focus" shows it there.
    if command -v xclock >/dev/null; then
        run_isolated xclock -geometry 200x200+300+300 </dev/null >"$run_root/xclock.out" 2>&1 &
        pids+=($!)
        # The window the manager lists: xclock has more than one window of its class (jwm's search
        # finds an unmanaged one first).
        clock_window=
        for _ in $(seq 1 100); do
            clock_window=$(run_isolated wmctrl -lx 2>/dev/null | awk '$3 ~ /XClock/ {print $1; exit}')
            [[ -n "$clock_window" ]] && break
            sleep 0.05
        done
        if [[ -z "$clock_window" ]]; then
            fail "xclock's window did not show"
        else
            run_isolated wmctrl -i -r "$clock_window" -t 1
            run_isolated wmctrl -s 0
            for _ in $(seq 1 60); do
                [[ "$(window_manager_state)" == "desktop 0 "* ]] && break
                sleep 0.05
            done
            ask focus --name xclock
            [[ $status -eq 0 && "$out" == *"Focused"* ]] || fail "focus --name xclock said ($status): $out $err"
            state=$(window_manager_state)
            [[ "$state" == "desktop 1 "* ]] || fail "after focusing xclock the window manager shows \"$state\", not desktop 1"
        fi
    fi

    # Caps Lock held (the Hyper key's own key, F18 in the keymap while the program runs) past the
    # hold time opens Quick Layout on the focused window.
    run_isolated xdotool keydown F18
    opened=
    for _ in $(seq 1 40); do
        grep -q "Quick Layout hold opened" "$log" && opened=1 && break
        sleep 0.05
    done
    run_isolated xdotool keyup F18
    [[ -n "$opened" ]] || fail "Caps Lock held did not open Quick Layout"

    if [[ $failures -ne 0 ]]; then
        echo "--- program log ($manager) ---" >&2
        cat "$log" >&2
    fi
    # The manager's whole session, its session bus included, asked to end so that it tidies up.
    kill -TERM -- "-$manager_pid" 2>/dev/null
    stop_started_processes
    root=$root_of_run
done

((ran > 0)) || { echo "No window manager is installed; skipped."; exit 77; }
if [[ $failures -ne 0 ]]; then
    exit 1
fi
echo "All X11 checks passed under $ran window managers."
