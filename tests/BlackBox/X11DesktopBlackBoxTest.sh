#!/usr/bin/env bash
# The program, started on an X server of this test's own (Xvfb with openbox), drives that server's
# windows: its log says so, the command-line tool's status answers, and "focus --name" brings an
# app's window forward from another desktop, as the window manager itself then reports; a shortcut
# typed on the keyboard (posted through XTest by xdotool, as a physical key) does the same. The
# shortcuts read as this desktop names them ("Ctrl+Alt+Super+W"), in the log and in the tool's answers.
# Skipped (status 77) where Xvfb, openbox, xdotool or wmctrl is not installed.
#
# usage: X11DesktopBlackBoxTest.sh <program> <tool> <test client> <openbox configuration> <bundle identifier>
set -uo pipefail

program=$1
tool=$2
client=$3
configuration=$4
bundle_identifier=$5
source "$(dirname "${BASH_SOURCE[0]}")/ProgramAnswers.sh"
source "$(dirname "${BASH_SOURCE[0]}")/X11TestDisplay.sh"
require_commands Xvfb openbox xdotool wmctrl

begin_x11_test x11-blackbox

start_x_server "$root" 1600x1000

mkdir -p "$root/home" "$root/runtime" "$root/config" "$root/data/applications" "$root/state" "$root/cache"
chmod 700 "$root/runtime"
environment=(PATH="$PATH" HOME="$root/home" XDG_RUNTIME_DIR="$root/runtime" XDG_CONFIG_HOME="$root/config"
             XDG_DATA_HOME="$root/data" XDG_DATA_DIRS="$root/none" XDG_STATE_HOME="$root/state"
             XDG_CACHE_HOME="$root/cache" DISPLAY="$display" XDG_SESSION_TYPE=x11 QT_QPA_PLATFORM=offscreen
             LANG=C.UTF-8)
run_isolated() {
    env -i "${environment[@]}" "$@"
}

# Writer has a shortcut of its own: the Hyper chord (Control, Alt and Super by default) with W.
variant=$(variant_folder_name "$bundle_identifier")
mkdir -p "$root/config/$variant"
cat >"$root/config/$variant/settings.json" <<'JSON'
{"schemaVersion": 2, "global": {}, "profiles": [{"id": "home", "name": "Home", "settings": {"bindings": [
  {"id": "11111111-1111-4111-8111-111111111111", "app": {"bundleIdentifier": "org.example.Writer", "fallbackName": "Writer"},
   "keyBinding": "w", "isPinned": false, "displayOrder": 1}]}}]}
JSON

# openbox finds its theme in the system's data folders, which the program is not shown.
env -i "${environment[@]}" XDG_DATA_DIRS=/usr/local/share:/usr/share \
    openbox --config-file "$configuration" --sm-disable >"$root/openbox.log" 2>&1 &
pids+=($!)
await_window_manager

# The apps: Writer (named by its desktop entry) on the third desktop, Reader in front on the first.
cat >"$root/data/applications/org.example.Writer.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Writer
Exec=$client
StartupWMClass=Writer
ENTRY

# Each app is a client of its own that opens its window at start and keeps it until it is killed.
run_isolated "$client" --open "Writer:2:100:100:640:480:Draft" </dev/null >"$root/writer.out" 2>&1 &
pids+=($!)
run_isolated "$client" --open "Reader:0:200:150:640:480:Notes" </dev/null >"$root/reader.out" 2>&1 &
pids+=($!)
for _ in $(seq 1 200); do
    grep -q ready "$root/writer.out" && grep -q ready "$root/reader.out" && break
    sleep 0.05
done
writer_window=$(sed -n 's/^opened //p' "$root/writer.out")
[[ -n "$writer_window" ]] || fail "Writer did not open its window: $(cat "$root/writer.out")"
grep -q opened "$root/reader.out" || fail "Reader did not open its window: $(cat "$root/reader.out")"

socket="$root/command.sock"
log="$root/program.log"
(exec env -i "${environment[@]}" "$program" --command-socket "$socket" >"$log" 2>&1) &
program_pid=$!
pids+=($program_pid)

await_program_answer

grep -q "on the X11 display \"$display\"." "$log" || fail "the log does not say the program drives $display"
[[ "$out" == *"Torvane is running."* ]] || fail "status said: $out $err"
ask apps
[[ "$out" == *"Writer (org.example.Writer)  Ctrl+Alt+Super+W"* ]] || fail "apps did not list Writer with its shortcut: $out $err"
grep -q "Registered 11111111-1111-4111-8111-111111111111 as Ctrl+Alt+Super+W" "$log" ||
    fail "the log does not name Writer's shortcut as the desktop does"

ask focus --name writer
[[ $status -eq 0 && "$out" == *"Focused Writer."* ]] || fail "focus --name writer said ($status): $out $err"
state=$(window_manager_state)
[[ "$state" == "desktop 2 active $writer_window" ]] ||
    fail "the window manager shows \"$state\", not Writer's window $writer_window on desktop 2"

# Reader gets a temporary shortcut (the Hyper chord, Control, Alt and Super by default, with R);
# the keys typed bring its window forward from the other desktop.
reader_window=$(sed -n 's/^opened //p' "$root/reader.out")
ask shortcut assign-temporary --target app --key R --name reader
[[ $status -eq 0 ]] || fail "shortcut assign-temporary said ($status): $out $err"
run_isolated xdotool key ctrl+alt+super+r
await_window_manager_state "desktop 0 active $reader_window" ||
    fail "after the shortcut the window manager shows \"$state\", not Reader's window $reader_window on desktop 0"

# Writer's own shortcut brings its window back.
run_isolated xdotool key ctrl+alt+super+w
await_window_manager_state "desktop 2 active $writer_window" ||
    fail "after Writer's shortcut the window manager shows \"$state\", not Writer's window $writer_window on desktop 2"

kill -TERM "$program_pid"
for _ in $(seq 1 300); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not quit on SIGTERM"

if [[ $failures -ne 0 ]]; then
    echo "--- program log ---" >&2
    cat "$log" >&2
    exit 1
fi
echo "All X11 desktop checks passed."
