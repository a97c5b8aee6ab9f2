#!/bin/sh
# Writes the version script of the views module: every symbol it defines stays private to it
# (so the loader binds the module's references to its own code and data without looking them up
# through every library of the process), except its entry and any name that something else the
# process holds defines too: the program's own libraries, and the shared libraries the module and
# the program load (each with everything they load) or Qt loads later as plugins. Those keep being
# bound as before, so there stays one copy of each inline function's statics, each type's
# information and each template's static data. The list names more than the module defines; the
# linker passes over the rest.
#
#     views-module-exports.sh NM OUTPUT ENTRY ARCHIVE... -- LIBRARY...
set -eu
nm="$1" output="$2" entry="$3"
shift 3
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
: >"$scratch/archives"
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
    printf '%s\n' "$1" >>"$scratch/archives"
    shift
done
if [ "$#" -gt 0 ]; then shift; fi
# The libraries given, what each of them loads, and Qt's plugin folders beside Qt's libraries.
: >"$scratch/libraries"
: >"$scratch/folders"
for library in "$@"; do
    printf '%s\n' "$library" >>"$scratch/libraries"
    ldd "$library" 2>/dev/null | awk '$2 == "=>" && $3 ~ /^\// { print $3 }' >>"$scratch/libraries"
    dirname "$(readlink -f "$library")" >>"$scratch/folders"
done
LC_ALL=C sort -u "$scratch/folders" | while read -r folder; do
    if [ -d "$folder/qt6" ]; then find "$folder/qt6" -name '*.so' -type f; fi
done >>"$scratch/libraries"
{
    xargs "$nm" --defined-only --format=posix <"$scratch/archives" 2>/dev/null |
        awk 'NF >= 2 && $2 ~ /^[TWVDBRuiv]$/ { print $1 }'
    LC_ALL=C sort -u "$scratch/libraries" | xargs "$nm" -D --defined-only --format=posix 2>/dev/null |
        awk 'NF >= 2 { sub(/@.*/, "", $1); print $1 }'
} | LC_ALL=C sort -u | grep -v '"' |
    awk -v entry="$entry" 'BEGIN { print "{\n  global:\n    \"" entry "\";" } { print "    \"" $0 "\";" } END { print "  local: *;\n};" }' \
    >"$scratch/map"
# An unchanged script leaves the module's link as it is.
cmp -s "$scratch/map" "$output" 2>/dev/null || cp "$scratch/map" "$output"
