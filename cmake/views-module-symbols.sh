#!/bin/sh
# Writes the dynamic list of the symbols the program exports for its views module: those of the
# program's own libraries that the module takes from outside (undefined in it) or defines only
# weakly (inline functions, template instances, their static data), so that the module binds them
# to the program's one copy. Nothing else of the program is exported.
#
#     views-module-symbols.sh NM OUTPUT MODULE ARCHIVE...
set -eu
nm="$1" output="$2" module="$3"
shift 3
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# "name type [value size]"; versioned names ("memcpy@GLIBC_2.14") are other libraries'.
"$nm" -D --format=posix "$module" | awk '$2 ~ /^[UWVuv]$/ && $1 !~ /@/ { print $1 }' | LC_ALL=C sort -u >"$scratch/taken"
"$nm" --defined-only --format=posix "$@" 2>/dev/null | awk 'NF >= 2 && $2 ~ /^[TWVDBRuiv]$/ { print $1 }' |
    LC_ALL=C sort -u >"$scratch/defined"
LC_ALL=C comm -12 "$scratch/taken" "$scratch/defined" |
    awk 'BEGIN { print "{" } { print "  \"" $0 "\";" } END { print "};" }' >"$scratch/list"
# An unchanged list leaves the program's link as it is.
cmp -s "$scratch/list" "$output" 2>/dev/null || cp "$scratch/list" "$output"
