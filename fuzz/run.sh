#!/usr/bin/env bash
# Runs every fuzz target for N seconds (default 30) on its corpus and fails
# when any of them finds a crash, a leak, a time-out (10 s for one input) or
# runs out of memory (2 GiB).
#
#   fuzz/run.sh [seconds]
#
# Environment:
#   FUZZ_PARALLEL   targets run at the same time (default 4, or fewer cores)
#   FUZZ_WORK_DIR   corpora found in this run, logs and crash artifacts
#                   (default fuzz/work); kept between runs, so a longer
#                   campaign can be resumed
#   FUZZ_TARGETS    space-separated subset of the targets below
#   QUARNEL_TESTDATA_DIR  conformance data for the seeds (see seeds.sh)
#
# A failing input lands in $FUZZ_WORK_DIR/artifacts/<target>/; replay it with
#   fuzz/build/<target> <file>
# and add it as a row to the unit tests of the parser it broke (tests/unit/).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
seconds="${1:-30}"
cores="$(nproc)"
parallel="${FUZZ_PARALLEL:-$((cores < 4 ? cores : 4))}"
work="${FUZZ_WORK_DIR:-$here/work}"
build="${FUZZ_BUILD_DIR:-$here/build}"

# Every target (a file in targets/) with the longest input it is given, in
# bytes. A new parser of outside input gets a line here and a file there.
TARGETS=(
  "url_parse 4096"
  "url_parse_with_base 4096"
  "env_file_parse 4096"
  "json_read 16384"
  "uuid_parse 128"
  "cli_parse 2048"
  "utf8_decode 1024"
  "event_stream 8192"
  "byte_size_parse 256"
  "duration_parse 256"
)

"$here/build.sh"
"$here/seeds.sh" "$work/seeds" "$build"

selected=()
for entry in "${TARGETS[@]}"; do
  name="${entry%% *}"
  if [ -z "${FUZZ_TARGETS:-}" ] || [[ " $FUZZ_TARGETS " == *" $name "* ]]; then selected+=("$entry"); fi
done

run_target() {
  local name="$1" max_len="$2"
  local found="$work/corpus/$name" artifacts="$work/artifacts/$name/"
  mkdir -p "$found" "$artifacts" "$work/seeds/$name" "$here/corpus/$name"
  local status=0
  "$build/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
    -artifact_prefix="$artifacts" -print_final_stats=1 \
    "$found" "$here/corpus/$name" "$work/seeds/$name" >"$work/logs/$name.log" 2>&1 || status=$?
  echo "$status" >"$work/logs/$name.status"
}

mkdir -p "$work/logs"
rm -f "$work"/logs/*.status
for entry in "${selected[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  echo "fuzzing ${entry%% *} for ${seconds}s"
  run_target $entry &
done
wait

passed=0
failed=0
for entry in "${selected[@]}"; do
  name="${entry%% *}"
  status="$(cat "$work/logs/$name.status" 2>/dev/null || echo missing)"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/logs/$name.log" | tail -1)"
  if [ "$status" = 0 ]; then
    passed=$((passed + 1))
    echo "ok      $name (${runs:-?} inputs)"
  else
    failed=$((failed + 1))
    echo "FAILED  $name (exit $status), log $work/logs/$name.log:"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|property broken|.*runtime error|artifact_prefix|Test unit written)' \
      "$work/logs/$name.log" | head -20 || true
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" = 0 ]
