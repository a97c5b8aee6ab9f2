#!/usr/bin/env bash
# Instructions per key press, counted by callgrind, at every desktop size of SwitchScalingBench:
# the same-Space press, the cross-Space press and the baseline press that only reaches the hot-key
# engine's client, each the mean of 20 presses after a warm-up, all from one build.
#
#     bench/press-instructions.sh [BUILD_DIR]      (default: build/release)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$here/build/release}/bench/torvane_bench"
. "$here/bench/count-instructions.sh"

count() {  # kind windows spaces
    count_instructions "$bench" countedPresses "BM_CountedPresses/$1/windows:$2/spaces:$3/" 20
}

printf '%-22s %14s %14s %14s %12s\n' "desktop" "same Space" "cross Space" "baseline" "cross/same"
for size in "400 10" "500 10" "2000 20" "5000 20" "10000 20"; do
    set -- $size
    same="$(count sameSpace "$1" "$2")"
    cross="$(count crossSpace "$1" "$2")"
    base="$(count engineClient "$1" "$2")"
    printf '%-22s %14d %14d %14d %12.2f\n' "$1 windows, $2 Spaces" "$same" "$cross" "$base" \
        "$(awk "BEGIN { print $cross / $same }")"
done
