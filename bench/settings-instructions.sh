#!/usr/bin/env bash
# Instructions of one YAML settings load beside the YAML library's own parse of the same file,
# counted by callgrind in one run of one build: each the mean of 10 rounds.
#
#     bench/settings-instructions.sh [BUILD_DIR]      (default: build/release)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$here/build/release}/bench/torvane_bench"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

count() {  # counted function, benchmark
    local out="$scratch/$2.out"
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="*$1*" "$bench" \
        --benchmark_filter="BM_CountedYaml/$2/" >/dev/null 2>&1
    callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); printf "%d", $1 / 10 }'
}

load="$(count countedYamlLoads load)"
parse="$(count countedYamlLibraryParses libraryParse)"
printf '%-28s %14s\n' "YAML settings load" "$load" "YAML library parse" "$parse"
printf '%-28s %14.2f\n' "load / parse" "$(awk "BEGIN { print $load / $parse }")"
