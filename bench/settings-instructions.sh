#!/usr/bin/env bash
# Instructions of one YAML settings load beside the YAML library's own parse of the same file,
# counted by callgrind in one run of one build: each the mean of 10 rounds.
#
#     bench/settings-instructions.sh [BUILD_DIR]      (default: build/release)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$here/build/release}/bench/torvane_bench"
. "$here/bench/count-instructions.sh"

count() {  # counted function, benchmark
    count_instructions "$bench" "$1" "BM_CountedYaml/$2/" 10
}

load="$(count countedYamlLoads load)"
parse="$(count countedYamlLibraryParses libraryParse)"
printf '%-28s %14s\n' "YAML settings load" "$load" "YAML library parse" "$parse"
printf '%-28s %14.2f\n' "load / parse" "$(awk "BEGIN { print $load / $parse }")"
