#!/usr/bin/env bash
# The program's start, paired with a bare Qt application's start and quit in the same run.
#
#     bench/startup.sh [BUILD_DIR] [ROUNDS]      (defaults: build/release, 30)
#
# Each round times, in alternating order, (a) the bare Qt application from its start to its exit
# and (b) the program from its start to its first answer to `status` on its command socket (then
# it is asked to quit). Both run headless (offscreen platform), without a session bus, in a home
# folder of their own that is removed at the end, so nothing of the user's is read or touched.
# Prints the medians, the program's resident size when it answered, both peak resident sizes, and
# the ratio of the medians.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build/release}"
rounds="${2:-30}"
program="$build/src/App/torvane"
baseline="$build/src/App/torvane_startup_baseline"
probe="$build/bench/torvane_startup_probe"
for file in "$program" "$baseline" "$probe"; do
    if [[ ! -x "$file" ]]; then
        echo "startup.sh: $file is missing; build it first (cmake --preset release && cmake --build build/release)" >&2
        exit 2
    fi
done

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
run() {
    env -i PATH="/usr/bin:/bin" HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
        XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share" \
        XDG_CACHE_HOME="$scratch/home/.cache" XDG_STATE_HOME="$scratch/home/.local/state" \
        QT_QPA_PLATFORM=offscreen "$@"
}
socket="$scratch/runtime/torvane-startup.sock"

# One warm-up of each, so both start from a warm file cache.
run "$probe" -- "$baseline" >/dev/null
run "$probe" --socket "$socket" -- "$program" --command-socket "$socket" >/dev/null

: >"$scratch/baseline" && : >"$scratch/program"
for ((round = 0; round < rounds; ++round)); do
    if ((round % 2 == 0)); then
        run "$probe" -- "$baseline" >>"$scratch/baseline"
        run "$probe" --socket "$socket" -- "$program" --command-socket "$socket" >>"$scratch/program"
    else
        run "$probe" --socket "$socket" -- "$program" --command-socket "$socket" >>"$scratch/program"
        run "$probe" -- "$baseline" >>"$scratch/baseline"
    fi
done

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
baselineTime="$(cut -d' ' -f1 "$scratch/baseline" | median)"
programTime="$(cut -d' ' -f1 "$scratch/program" | median)"
programResident="$(cut -d' ' -f2 "$scratch/program" | median)"
baselinePeak="$(cut -d' ' -f3 "$scratch/baseline" | median)"
programPeak="$(cut -d' ' -f3 "$scratch/program" | median)"

printf '%-44s %12s %14s %12s\n' "" "median start" "resident" "peak resident"
printf '%-44s %10.1f ms %14s %9s KiB\n' "bare Qt application: start to exit" "$(awk "BEGIN { print $baselineTime / 1000 }")" "-" "$baselinePeak"
printf '%-44s %10.1f ms %10s KiB %9s KiB\n' "Torvane: start to answering status" "$(awk "BEGIN { print $programTime / 1000 }")" "$programResident" "$programPeak"
printf 'ratio of the medians: %.2f (%d rounds)\n' "$(awk "BEGIN { print $programTime / $baselineTime }")" "$rounds"
