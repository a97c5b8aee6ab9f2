#!/usr/bin/env bash
# Instructions of the program's own turns per cross-desktop key press on the real desktop (Xvfb
# with openbox), counted by callgrind at every size of X11KeyPressRoundTripBench: each the mean of
# 20 presses after a warm-up, the benchmark's wait loop and typing left out; beside them the same
# for the event-fed bare switcher, from its press to the window active (its floor).
#
#     bench/x11-press-instructions.sh [BUILD_DIR]      (default: build/release)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$here/build/release}/bench/torvane_bench"
. "$here/bench/count-instructions.sh"

printf '%-12s %14s %14s\n' "windows" "instructions" "floor"
for windows in 2 250 1000; do
    printf '%-12s %14d %14d\n' "$windows" \
        "$(count_instructions "$bench" countedProgramTurn "BM_CountedX11Presses/windows:$windows/" 20)" \
        "$(count_instructions "$bench" countedSwitcherPress "BM_CountedEventFedSwitcherPresses/windows:$windows/" 20)"
done
