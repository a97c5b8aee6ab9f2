#!/usr/bin/env bash
# Lists every include in src/ that runs up a floor, and every Qt include outside the folders that
# may use Qt; exits 1 when there is one. The floors, from the bottom: Foundation, OS, Settings,
# Platform, Features, Views, App. A file in a "Views" folder, wherever it sits, is on the Views
# floor; any other file is on the floor its first folder names. A file may include its own floor
# and any floor below it.
set -euo pipefail
cd "$(dirname "$0")/.."

grep -rnE --include='*.hpp' --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' src |
    awk '
    BEGIN {
        split("Foundation OS Settings Platform Features Views App", names, " ")
        for (i in names) rank[names[i]] = i + 0
    }
    # The floor of a path under src/, or "" for a path that is none of ours.
    function floorOf(path,    parts, n, i) {
        n = split(path, parts, "/")
        for (i = 1; i < n; i++) if (parts[i] == "Views") return "Views"
        return (parts[1] in rank) ? parts[1] : ""
    }
    {
        # grep gives "src/<file>:<line>:<text>".
        colon = index($0, ":"); file = substr($0, 1, colon - 1); rest = substr($0, colon + 1)
        colon = index(rest, ":"); line = substr(rest, 1, colon - 1); text = substr(rest, colon + 1)
        own = floorOf(substr(file, 5))
        if (own == "") next
        if (match(text, /<Q[A-Za-z0-9_\/.]*>/)) {
            if (own != "App" && own != "Views" && file !~ /^src\/OS\/Qt\//) {
                printf "%s:%s: Qt outside src/App, src/OS/Qt and Views/ folders: %s\n", file, line, substr(text, RSTART, RLENGTH)
                found = 1
            }
            next
        }
        if (!match(text, /"[^"]+"/)) next
        target = substr(text, RSTART + 1, RLENGTH - 2)
        up = floorOf(target)
        if (up != "" && rank[up] > rank[own]) {
            printf "%s:%s: %s includes %s: %s\n", file, line, own, up, target
            found = 1
        }
    }
    END { exit found ? 1 : 0 }'
