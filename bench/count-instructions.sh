# Shared by the instruction-counting scripts (sourced, not run): `count_instructions BENCH FUNCTION
# FILTER ROUNDS` prints the instructions callgrind counts inside FUNCTION (a name pattern) in the
# benchmarks FILTER selects, divided by ROUNDS.
count_instructions() {
    local out
    out="$(mktemp)"
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="*$2*" "$1" \
        --benchmark_filter="$3" >/dev/null 2>&1
    callgrind_annotate "$out" 2>/dev/null | awk -v rounds="$4" '/PROGRAM TOTALS/ { gsub(",", "", $1); printf "%d", $1 / rounds }'
    rm -f "$out"
}
