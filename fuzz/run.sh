#!/usr/bin/env bash
# Runs the fuzz targets of the `fuzz` preset (build it first: scripts/setup.sh fuzz), each on its
# seeds and its own growing corpus, several at once, and fails when any of them finds a fault (a
# sanitizer report, a broken property, a crash, a hang or running out of memory).
#
#   fuzz/run.sh [--seconds N] [--jobs N] [TARGET...]
#
#   --seconds N  how long each target runs (default 20)
#   --jobs N     how many run at once (default: the number of processors)
#   TARGET       the targets to run (default: every one built)
#
# Each target keeps what it learns in build/fuzz/corpus/<target>, so later runs start where earlier
# ones stopped; a failing input is saved as build/fuzz/artifacts/<target>-crash-<hash> (or -leak-,
# -timeout-, -oom-). Replay one with `build/fuzz/fuzz/<target> <file>`. The last lines of each
# target's log (build/fuzz/logs/<target>.log) give its executions and coverage.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=20
jobs=$(nproc)
targets=()
while (($#)); do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done

build=build/fuzz
if ((${#targets[@]} == 0)); then
  for binary in "$build"/fuzz/*Fuzz; do
    [ -x "$binary" ] && targets+=("$(basename "$binary")")
  done
fi
if ((${#targets[@]} == 0)); then
  echo "No fuzz targets in $build/fuzz: build them with scripts/setup.sh fuzz." >&2
  exit 2
fi
mkdir -p "$build/corpus" "$build/artifacts" "$build/logs"
# The targets that read files write them to a scratch folder at every input: in memory when we can.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

run_target() {
  local target="$1"
  mkdir -p "$build/corpus/$target"
  # Every sanitizer report is fatal (the build makes UBSan's so too); a slow input counts as a hang.
  ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_stack_use_after_return=1}" \
  UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" "$build/corpus/$target" "$build/fuzz/seeds/$target" \
      >"$build/logs/$target.log" 2>&1
  echo $? >"$build/logs/$target.status"
}

summary() {
  local target="$1" log="$build/logs/$1.log"
  local executions coverage features corpus
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  corpus=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  printf '%-24s %12s executions  %6s edges  %7s features  %6s inputs\n' "$target" "${executions:-?}" \
    "${coverage:-?}" "${features:-?}" "${corpus:-?}"
}

failed=()
for target in "${targets[@]}"; do
  rm -f "$build/logs/$target.status" "$build/logs/$target.log"
  if [ ! -x "$build/fuzz/$target" ]; then
    echo "No such fuzz target: $target" >&2
    failed+=("$target")
    continue
  fi
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n; done
  run_target "$target" &
done
wait

for target in "${targets[@]}"; do
  status_file="$build/logs/$target.status"
  if [ -f "$status_file" ] && [ "$(cat "$status_file")" != 0 ]; then failed+=("$target"); fi
  if [ -x "$build/fuzz/$target" ] && [ ! -f "$status_file" ]; then failed+=("$target"); fi
done

for target in "${targets[@]}"; do
  [ -f "$build/logs/$target.log" ] && summary "$target"
done
if ((${#failed[@]})); then
  for target in "${failed[@]}"; do
    log="$build/logs/$target.log"
    echo
    echo "== $target failed; the end of $log:"
    [ -f "$log" ] && tail -n 60 "$log"
  done
  exit 1
fi
