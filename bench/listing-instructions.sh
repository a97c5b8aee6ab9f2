#!/usr/bin/env bash
# Instructions of one warm listing of every window of every app, counted by callgrind at every
# desktop size of SwitchScalingBench, beside the stand-in reads such a listing makes (the floor):
# each the mean of 10 passes after one uncounted pass, all from one build.
#
#     bench/listing-instructions.sh [BUILD_DIR]      (default: build/release)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$here/build/release}/bench/torvane_bench"
. "$here/bench/count-instructions.sh"

# The last two columns set the listing beside the same stand-in reads of every window it reaches
# (the floor reads those of the shown Space's windows only); the floor stays the floor.
printf '%-22s %14s %14s %8s %16s %8s\n' "desktop" "listing" "stand-in reads" "ratio" "every window's" "ratio"
for size in "400 10" "500 10" "2000 20" "5000 20"; do
    set -- $size
    listing="$(count_instructions "$bench" countedListings "BM_CountedListing/listing/windows:$1/spaces:$2/" 10)"
    floor="$(count_instructions "$bench" countedStandInReads "BM_CountedListing/standInReads/windows:$1/spaces:$2/" 10)"
    every="$(count_instructions "$bench" countedEveryWindowReads "BM_CountedListing/everyWindowReads/windows:$1/spaces:$2/" 10)"
    printf '%-22s %14d %14d %8.2f %16d %8.2f\n' "$1 windows, $2 Spaces" "$listing" "$floor" \
        "$(awk "BEGIN { print $listing / $floor }")" "$every" "$(awk "BEGIN { print $listing / $every }")"
done
