#!/usr/bin/env bash
# Instructions of one workspace show of 6 windows (restore and focus run, on the manual clock)
# beside the bare workspace transaction writing the same 6 frames, counted by callgrind in one run
# of one build: each the mean of 20 rounds after a warm-up.
#
#     bench/workspace-show-instructions.sh [BUILD_DIR]      (default: build/release)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$here/build/release}/bench/torvane_bench"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

count() {  # counted function, benchmark
    local out="$scratch/$2.out"
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="*$1*" "$bench" \
        --benchmark_filter="BM_CountedWorkspaceShow/$2" >/dev/null 2>&1
    callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); printf "%d", $1 / 20 }'
}

show="$(count countedWorkspaceShows show)"
transaction="$(count countedWorkspaceTransactions transaction)"
printf '%-28s %14s\n' "workspace show, 6 windows" "$show" "transaction, 6 frames" "$transaction"
printf '%-28s %14.2f\n' "show / transaction" "$(awk "BEGIN { print $show / $transaction }")"
