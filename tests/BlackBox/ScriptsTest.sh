#!/usr/bin/env bash
# The newcomer's scripts, run on a copy of them with stand-ins for the package tools and CMake: the
# setup configures a build folder only when it has none or the presets changed (every start of
# scripts/run.sh goes through it), and shows the package installation's progress as it goes. And
# what the README says of CI is what CI does.
set -uo pipefail
source_dir="$1"
root=$(mktemp -d "${TMPDIR:-/tmp}/torvane-scripts.XXXXXX")
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

mkdir -p "$root/tree/scripts" "$root/bin"
cp "$source_dir/scripts/setup.sh" "$root/tree/scripts/"
cp "$source_dir/CMakePresets.json" "$root/tree/"
# CMake and the package tools, as stand-ins that say what they were asked.
cat >"$root/bin/cmake" <<'STUB'
#!/usr/bin/env bash
echo "cmake $*" >>"$STUB_LOG"
STUB
cat >"$root/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
# Every package named after the options is installed except the one named in MISSING_PACKAGE.
for package in "${@:3}"; do
    [[ "$package" == "${MISSING_PACKAGE:-}" ]] || echo "$package install ok installed"
done
STUB
cat >"$root/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >>"$STUB_LOG"
if [[ "$*" == *install* ]]; then
    echo "dlstatus:1:0:Retrieving file 1 of 2"
    echo "dlstatus:2:50:Retrieving file 2 of 2"
    echo "pmstatus:openbox:62.5:Unpacking openbox (amd64)"
    echo "pmstatus:openbox:100:Installed openbox"
fi
STUB
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$root/bin/sudo"
chmod +x "$root/bin/"*
export STUB_LOG="$root/calls" PATH="$root/bin:$PATH"

run_setup() {
    : >"$STUB_LOG"
    (cd "$root/tree" && scripts/setup.sh dev >"$root/output" 2>&1) || fail "setup.sh failed: $(cat "$root/output")"
}
configures() { grep -qx "cmake --preset dev" "$STUB_LOG"; }

run_setup
configures || fail "a fresh build folder is not configured"
grep -qx "cmake --build --preset dev" "$STUB_LOG" || fail "nothing is built"

mkdir -p "$root/tree/build/dev"
touch "$root/tree/build/dev/build.ninja" "$root/tree/build/dev/CMakeCache.txt"
run_setup
configures && fail "a configured build folder is configured again on every start"
grep -qx "cmake --build --preset dev" "$STUB_LOG" || fail "the configured folder is not built"

touch -d '+1 minute' "$root/tree/CMakePresets.json"
run_setup
configures || fail "a change of the presets does not configure again"

MISSING_PACKAGE=openbox run_setup
grep -q "apt-get install .*openbox" "$STUB_LOG" || fail "the missing package is not installed"
for line in "Reading the package lists..." "  Downloading: 0% (Retrieving file 1 of 2)" "  Downloading: 50% (Retrieving file 2 of 2)" \
            "  Installing: 62% (Unpacking openbox (amd64))" "  Installing: 100% (Installed openbox)" "Installed 1 packages."; do
    grep -qxF "$line" "$root/output" || fail "the installation does not show \"$line\": $(cat "$root/output")"
done
grep -q "pmstatus:openbox:100" "$root/tree/build/setup-packages.log" || fail "apt's output is not kept in its log"

# The README's word on CI against what .ci/run does.
ci_seconds=$(sed -n 's/.*fuzz\/run.sh --seconds \([0-9]*\).*/\1/p' "$source_dir/.ci/run")
grep -q "the fuzz targets for $ci_seconds seconds each" "$source_dir/README.md" ||
    fail "the README does not say that CI fuzzes each target for the $ci_seconds seconds .ci/run gives it"

# The README's test command builds its preset with the debug information CI builds with (a cold
# build on a small machine then takes the time CI's does); full information has a preset of its own.
debug_flags() {
    awk -v preset="$1" '
        /"name":/ { gsub(/[",]/, "", $2); name = $2 }
        /"inherits":/ { gsub(/[",]/, "", $2); parent[name] = $2 }
        /"CMAKE_CXX_FLAGS_DEBUG":/ { gsub(/[",]/, "", $2); flags[name] = $2 }
        END { for (at = preset; at != "" && !(at in flags); at = parent[at]) {} print flags[at] }
    ' "$source_dir/CMakePresets.json"
}
test_preset=$(sed -n 's/^preset="${1:-\([a-z]*\)}"$/\1/p' "$source_dir/scripts/test.sh")
[[ -n "$test_preset" ]] || fail "scripts/test.sh names no default preset"
[[ "$(debug_flags "$test_preset")" == "$(debug_flags ci)" ]] ||
    fail "scripts/test.sh's preset $test_preset builds with \"$(debug_flags "$test_preset")\", CI with \"$(debug_flags ci)\""
[[ "$(debug_flags debug)" == "-g" ]] || fail "the debug preset builds with \"$(debug_flags debug)\", not full debug information"

exit $((failures > 0))
