#!/usr/bin/env bash
# The program, started on the simulated desktop with a home of its own, answers the command-line
# tool: status, apps, focus (the desktop's frontmost app changes, as the program's log shows),
# profiles list and use; the tool exits 0 for an answer that is ok, 1 for a failure answer and 2
# for bad words or no running program. A second start of the program hands its URL over.
#
# usage: CommandLineToolBlackBoxTest.sh <program> <tool> <bundle identifier>
set -uo pipefail

program=$1
tool=$2
bundle_identifier=$3

root=$(mktemp -d "${TMPDIR:-/tmp}/torvane-blackbox.XXXXXX")
program_pid=""
cleanup() {
    if [[ -n "$program_pid" ]] && kill -0 "$program_pid" 2>/dev/null; then
        kill -KILL "$program_pid" 2>/dev/null
        wait "$program_pid" 2>/dev/null
    fi
    rm -rf "$root"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

source "$(dirname "${BASH_SOURCE[0]}")/ProgramAnswers.sh"
variant=$(variant_folder_name "$bundle_identifier")
case "$bundle_identifier" in
    dev.brandvik.Torvane.debug) logs_frontmost=1; scheme="torvane-debug" ;;
    dev.brandvik.Torvane.visual-inspection) logs_frontmost=1; scheme="torvane-visual-inspection" ;;
    dev.brandvik.Torvane.release) logs_frontmost=0; scheme="torvane-release" ;;
    *) logs_frontmost=0; scheme="torvane" ;;
esac

mkdir -p "$root/home" "$root/runtime" "$root/config/$variant" "$root/data" "$root/state" "$root/cache"
chmod 700 "$root/runtime"
cat > "$root/config/$variant/settings.json" <<'JSON'
{"schemaVersion": 2, "global": {}, "profiles": [
  {"id": "home", "name": "Home", "settings": {}},
  {"id": "work", "name": "Work", "settings": {}}]}
JSON
socket="$root/command.sock"
log="$root/program.log"

# Nothing of the caller's session reaches the program: no display, no session bus (which would
# hand this start to a running instance), no real home.
environment=(PATH="$PATH" HOME="$root/home" XDG_RUNTIME_DIR="$root/runtime" XDG_CONFIG_HOME="$root/config"
             XDG_DATA_HOME="$root/data" XDG_STATE_HOME="$root/state" XDG_CACHE_HOME="$root/cache"
             QT_QPA_PLATFORM=offscreen LANG=C.UTF-8)
run_isolated() {
    env -i "${environment[@]}" "$@"
}

# `ask` (ProgramAnswers.sh) runs the tool against the program's socket; sets `out`, `err` and `status`.

expect() {  # expect <status> <text the output must hold> <words...>
    local want_status=$1 want_text=$2
    shift 2
    ask "$@"
    if [[ $status -ne $want_status ]]; then
        fail "\"$*\" exited $status, not $want_status (out: $out; err: $err)"
    elif [[ "$out$err" != *"$want_text"* ]]; then
        fail "\"$*\" did not say \"$want_text\" (out: $out; err: $err)"
    fi
}

# No program yet: the tool says so and exits 2, in JSON too when asked; its version needs none.
expect 2 "" status
expect 2 '"code":"not-running"' -j status
expect 0 "$bundle_identifier" --version

# `exec`, so that the background job's pid is the program's own.
(exec env -i "${environment[@]}" "$program" --command-socket "$socket" >"$log" 2>&1) &
program_pid=$!

await_program_answer

expect 0 "Torvane is running." status
expect 0 "Active profile: Home" status
expect 0 "\"code\":\"ok\"" --json status
expect 0 "Terminal (org.example.terminal)" apps
# Onboarding is not done, so the start opened the welcome window: the program loaded its views.
if grep -rq "cannot show its windows" "$log" "$root/data"; then
    fail "the program could not load its views"
fi

if [[ $logs_frontmost -eq 1 ]] && grep -q "Frontmost app is now Terminal" "$log"; then
    fail "Terminal was in front before it was asked for"
fi
expect 0 "Focused Terminal." focus --name terminal
if [[ $logs_frontmost -eq 1 ]]; then
    for _ in $(seq 1 100); do
        grep -q "Frontmost app is now Terminal (org.example.terminal)." "$log" && break
        sleep 0.1
    done
    grep -q "Frontmost app is now Terminal (org.example.terminal)." "$log" ||
        fail "the simulated desktop did not bring Terminal to the front"
fi
expect 1 "No matching app found." focus --name "No Such App"

expect 0 "Home" profiles list
expect 0 "Work" profiles list
expect 0 "Switched to Work." profiles use work
expect 0 "Active profile: Work" status
expect 1 "No matching profile found." profiles use "No Such Profile"

expect 2 "" no-such-command
expect 2 "" focus

# A second start has no session bus to find the running program by: it hands its URL over the
# command socket and ends (a second copy would run until the time-out), and never runs as one.
second_status=0
timeout 60 env -i "${environment[@]}" "$program" --command-socket "$socket" "$scheme://app/focus?name=Text%20Editor" \
    >"$root/second.log" 2>&1 || second_status=$?
[[ $second_status -eq 0 ]] || fail "a second start with a URL exited $second_status: $(cat "$root/second.log")"
expect 0 "Torvane is running." status
if [[ $logs_frontmost -eq 1 ]]; then
    grep -q "Frontmost app is now Text Editor (org.example.texteditor)." "$log" ||
        fail "the URL of the second start did not reach the running program"
fi
grep -q "started as the" "$root/second.log" && fail "the second start ran as a second copy"

# A quit takes the socket away.
kill -TERM "$program_pid"
for _ in $(seq 1 300); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
    fail "the program did not quit on SIGTERM"
else
    wait "$program_pid"
    program_pid=""
    [[ -e "$socket" ]] && fail "the socket outlived the program"
    expect 2 "" status
fi

if [[ $failures -ne 0 ]]; then
    echo "--- program log ---" >&2
    cat "$log" >&2
    exit 1
fi
echo "All command-line tool checks passed."
