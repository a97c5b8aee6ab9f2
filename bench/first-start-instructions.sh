#!/usr/bin/env bash
# Instructions of the program's first start (a home folder with nothing of it yet: it writes its
# files and opens the welcome window) to its first answer to `status` on its command socket, beside
# a bare Qt application's start and quit, both counted by callgrind (all threads, one run each), and
# the shared objects each first start loaded.
#
#     bench/first-start-instructions.sh [BUILD_DIR]      (default: build/release)
#
# The count of the first start ends where the probe, having had its answer, asks the program to quit:
# callgrind writes its counts when the program turns to the termination signal (its handler only
# wakes the event loop), so what the program does to quit is left out. Under callgrind a start takes tens of seconds, hence the probe's
# long deadline.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build/release}"
. "$here/bench/startup-common.sh"

callgrind() {  # output file, command...
    local out="$1"
    shift
    run valgrind --tool=callgrind --dump-instr=no --callgrind-out-file="$out" "$@"
}
# The instructions of a callgrind output file (its "totals:" line, or the summary of an older one).
totals() { awk '/^(totals|summary):/ { print $2; exit }' "$1"; }

home="$scratch/home" && mkdir -p "$home"
callgrind "$scratch/baseline.out" "$baseline" >/dev/null 2>>"$scratch/stderr" || failed
freshHome
run "$probe" --socket "$socket" --deadline 600 -- "$(command -v valgrind)" --tool=callgrind --dump-instr=no \
    --callgrind-out-file="$scratch/first.out" '--dump-before=*QtTerminationSignals::readPendingSignals*' \
    "$program" --command-socket "$socket" >/dev/null 2>>"$scratch/stderr" || failed
# The count up to the quit is the first numbered part; the file without a number is the quit.
first="$scratch/first.out.1"
[[ -f "$first" ]] || { echo "$(basename "$0"): callgrind wrote no count at the quit" >&2; exit 1; }

# The shared objects each start mapped, whether needed by the program or opened later (the views
# module, the platform plugin, the QML plugins), as the loader reports them; the loader's lines
# start with the process's number, and the probe's own (the first process to report) are left out.
objects() {
    run LD_DEBUG=files "$@" 2>&1 >/dev/null | awk '
        /generating link map/ { pid = $1 + 0; if (first == "") first = pid; if (pid != first) ++count[pid]; else ++own }
        END { best = 0; for (pid in count) if (count[pid] > best) best = count[pid]; print (first == "" ? 0 : (length(count) ? best : own)) }'
}
baselineObjects="$(objects "$baseline")"
freshHome
firstObjects="$(objects "$probe" --socket "$socket" -- "$program" --command-socket "$socket")"

baselineCount="$(totals "$scratch/baseline.out")"
firstCount="$(totals "$first")"
printf '%-44s %14s %16s\n' "" "instructions" "shared objects"
printf '%-44s %14d %16d\n' "bare Qt application: start to exit" "$baselineCount" "$baselineObjects"
printf '%-44s %14d %16d\n' "Torvane, first start: to answering status" "$firstCount" "$firstObjects"
printf '%-44s %14.2f\n' "first start / bare Qt" "$(awk "BEGIN { print $firstCount / $baselineCount }")"
