#!/usr/bin/env bash
# Instructions of one workspace show of 6 windows (restore and focus run, on the manual clock)
# beside the bare workspace transaction writing the same 6 frames, counted by callgrind in one run
# of one build: each the mean of 20 rounds after a warm-up.
#
#     bench/workspace-show-instructions.sh [BUILD_DIR]      (default: build/release)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$here/build/release}/bench/torvane_bench"
. "$here/bench/count-instructions.sh"

count() {  # counted function, benchmark
    count_instructions "$bench" "$1" "BM_CountedWorkspaceShow/$2" 20
}

show="$(count countedWorkspaceShows show)"
transaction="$(count countedWorkspaceTransactions transaction)"
printf '%-28s %14s\n' "workspace show, 6 windows" "$show" "transaction, 6 frames" "$transaction"
printf '%-28s %14.2f\n' "show / transaction" "$(awk "BEGIN { print $show / $transaction }")"
