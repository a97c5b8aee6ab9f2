#!/usr/bin/env bash
# The program's start, paired with a bare Qt application's start and quit in the same run.
#
#     bench/startup.sh [BUILD_DIR] [ROUNDS]      (defaults: build/release, 30)
#
# Each round times, in turn (the order rotating from round to round), (a) the bare Qt application
# (a QGuiApplication) from its start to its exit, (b) the program's usual start, from its start to
# its first answer to `status` on its command socket (then it is asked to quit), with the settings
# and support files an earlier start left and onboarding done, and (c) its first start, the same
# in a home folder with nothing of it yet (it writes its files and opens the welcome window before
# it turns to the socket). All run headless (offscreen platform), without a session bus, in home
# folders of their own that are removed at the end, so nothing of the user's is read or touched.
# Prints the medians of the wall time and of the CPU time all threads ran (which, unlike the wall
# time, does not grow with what else the machine runs), the program's resident size when it
# answered, the peak resident sizes, the minor page faults (on a virtual machine each can cost tens
# of microseconds of kernel time), and the ratios of the medians; then what the loader does for
# each before its main.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build/release}"
rounds="${2:-30}"
. "$here/bench/startup-common.sh"
# What the programs write to standard error goes to a file, shown when a run fails.
timed() { run "$probe" "$@" 2>>"$scratch/stderr" || failed; }
baselineRun() { home="$scratch/home"; timed -- "$baseline" >>"$scratch/baseline"; }
usualRun() { home="$scratch/home"; timed --socket "$socket" -- "$program" --command-socket "$socket" >>"$scratch/usual"; }
firstRun() { freshHome; timed --socket "$socket" -- "$program" --command-socket "$socket" >>"$scratch/first-start"; }

# One warm-up of each, so all start from a warm file cache; the first start of the program in the
# usual home leaves its files there, and onboarding is marked done in its settings.
mkdir -p "$scratch/home"
: >"$scratch/baseline" && : >"$scratch/usual" && : >"$scratch/first-start"
baselineRun && usualRun && firstRun
support="$(find "$scratch/home/.local/share" -mindepth 1 -maxdepth 1 -name 'Torvane*' -print -quit)"
settings="$(find "$scratch/home/.config" -name settings.json -print -quit 2>/dev/null || true)"
if [[ -n "$settings" ]]; then
    sed -i 's/"hasCompletedOnboarding": false/"hasCompletedOnboarding": true/' "$settings"
else
    # Builds that change no setting leave no file: write one beside where the program looks,
    # in the folder named as its support folder is.
    mkdir -p "$scratch/home/.config/$(basename "$support")"
    settings="$scratch/home/.config/$(basename "$support")/settings.json"
    printf '%s\n' '{"global": {"hasCompletedOnboarding": true}, "profiles": [{"id": "default", "name": "Default", "settings": {}}]}' \
        >"$settings"
fi
usualRun
if grep -q "could not be read" "$support/torvane.log" 2>/dev/null || ! grep -q '"hasCompletedOnboarding": true' "$settings"; then
    echo "startup.sh: the settings with onboarding done were not taken" >&2
    exit 1
fi

: >"$scratch/baseline" && : >"$scratch/usual" && : >"$scratch/first-start"
for ((round = 0; round < rounds; ++round)); do
    case $((round % 3)) in
        0) baselineRun; usualRun; firstRun ;;
        1) usualRun; firstRun; baselineRun ;;
        2) firstRun; baselineRun; usualRun ;;
    esac
done

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { cut -d' ' -f"$2" "$scratch/$1" | median; }
baselineTime="$(column baseline 1)"
baselineCpu="$(column baseline 4)"
ms() { awk "BEGIN { printf \"%.1f\", $1 / 1000 }"; }
ratio() { awk "BEGIN { printf \"%.2f\", $1 / $2 }"; }
printf '%-42s %14s %14s %14s %14s %13s\n' "" "median wall" "median CPU" "resident" "peak resident" "minor faults"
printf '%-42s %11s ms %11s ms %14s %10s KiB %13s\n' "bare Qt application: start to exit" "$(ms "$baselineTime")" "$(ms "$baselineCpu")" "-" \
    "$(column baseline 3)" "$(column baseline 5)"
for kind in usual first-start; do
    label="Torvane, usual start: to answering status"
    [[ "$kind" == first-start ]] && label="Torvane, first start: to answering status"
    time="$(column "$kind" 1)"
    cpu="$(column "$kind" 4)"
    printf '%-42s %11s ms %11s ms %10s KiB %10s KiB %13s   ratio wall %s, CPU %s\n' "$label" "$(ms "$time")" "$(ms "$cpu")" \
        "$(column "$kind" 2)" "$(column "$kind" 3)" "$(column "$kind" 5)" "$(ratio "$time" "$baselineTime")" \
        "$(ratio "$cpu" "$baselineCpu")"
done
printf '(%d rounds, medians; CPU and minor faults: all threads, until the answer or the exit)\n' "$rounds"
# What the loader does before either's main: the libraries it maps, the symbol and the
# relative relocations it makes, and its time in CPU cycles (the program's from a `--version` run,
# which ends as soon as its main starts; the baseline's from its whole run).
loader() {
    run LD_DEBUG=statistics "$@" 2>&1 >/dev/null | awk '
        /number of relocations:/ && !s { s = $NF } /relative relocations:/ && !r { r = $NF }
        /startup time in dynamic loader:/ && !c { c = $(NF - 1) }
        END { printf "%6d symbol relocations %7d relative relocations %11d cycles", s, r, c }'
}
libraries() { ldd "$1" | grep -c '=>'; }
printf 'loader, bare Qt application:  %3d libraries %s\n' "$(libraries "$baseline")" "$(loader "$baseline")"
printf 'loader, Torvane:              %3d libraries %s\n' "$(libraries "$program")" "$(loader "$program" --version)"
