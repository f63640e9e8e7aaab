#!/usr/bin/env bash
# Benchmarks of quarnel-cli, each row beside a peer doing the same work, on a
# local mock API server (mock_server.cpp).
#
#   bench/run.sh
#
# Builds a Release quarnel-cli, the mock server (cpp-httplib) and the no-op
# program (noop.c, static and dynamic) into $BENCH_BUILD_DIR (default bench/build), then
# measures with hyperfine (-N: no shell in between):
#
#   row                                   peer                           target
#   quarnel-cli list-repos, 92 MB answer  curl, the same request         wall <= 3x, memory <= 1.2x body + 16 MB
#   quarnel-cli get-thread-tree, 92 MB    jq -c . on the same 92 MB      wall <= 0.5x, memory <= 4x body
#   quarnel-cli get-self                  curl, the same request         wall <= 1.0x, memory <= 1.0x
#   quarnel-cli get-repo                  curl, the same request         (no target)
#   quarnel-cli --version, --help         noop (static C program)        --version <= 1 ms above
#   (noop.c linked dynamically with libc, for reference: the floor of a program that
#    links what quarnel-cli must)
#
# Peak resident memory comes from /usr/bin/time -v (the median of several
# runs). Timed runs are split into rounds that take the commands in turn, so
# that a change in the machine's load falls on all of them alike. It prints
# one table: median wall time and peak memory, each also as a ratio to the
# row's peer, and whether the row is within its target.
# Last, where openssl and strace exist, it checks that an https request does
# not read the whole CA bundle at start-up.
#
# Tools: hyperfine, GNU time (/usr/bin/time), jq and curl; the Debian packages
# hyperfine, time, jq and curl are installed with apt-get when missing. They
# are tools of the benchmark, not dependencies of the program.
#
# Environment: BENCH_RUNS (timed runs per small command, default 300, in
# BENCH_ROUNDS rounds, default 30), BENCH_LARGE_RUNS (timed runs per 92 MB
# command, default 10, in rounds of 2), BENCH_MEMORY_RUNS (default 21; 3 for
# the 92 MB commands), BENCH_BODY_MB (default 92), BENCH_BUILD_DIR.
# Not part of the tests: timings depend on the machine and its load.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/.."
build="${BENCH_BUILD_DIR:-$here/build}"
runs="${BENCH_RUNS:-300}"
rounds="${BENCH_ROUNDS:-30}"
large_runs="${BENCH_LARGE_RUNS:-10}"
memory_runs="${BENCH_MEMORY_RUNS:-21}"
large_memory_runs=3
body_mb="${BENCH_BODY_MB:-92}"
token="bench-token"

install_missing() {
  local missing=()
  command -v hyperfine >/dev/null || missing+=(hyperfine)
  [ -x /usr/bin/time ] || missing+=(time)
  command -v jq >/dev/null || missing+=(jq)
  command -v curl >/dev/null || missing+=(curl)
  [ ${#missing[@]} = 0 ] && return
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

build_programs() {
  mkdir -p "$build"
  # -O2 as in the default build: at -O3, g++ 12 reports bogus -Wrestrict errors.
  cmake -S "$root" -B "$build/cli" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DQUARNEL_TESTS=OFF >/dev/null
  cmake --build "$build/cli" -j"$(nproc)" --target quarnel-cli >/dev/null
  # shellcheck disable=SC2046
  g++ -std=c++20 -O2 "$here/mock_server.cpp" -o "$build/mock_server" \
    $(pkg-config --cflags --libs cpp-httplib) -pthread
  cc -O2 -static "$here/noop.c" -o "$build/noop"
  # The floor of a dynamically linked program that loads what quarnel-cli
  # must load at start: libc alone.
  cc -O2 "$here/noop.c" -o "$build/noop-dynamic"
}

start_mock_server() {
  rm -f "$build/port"
  "$build/mock_server" "$body_mb" --write-body "$build/body.json" >"$build/port" &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null || true; [ -n "${tls_pid:-}" ] && kill "$tls_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 600); do [ -s "$build/port" ] && break; sleep 0.05; done
  port="$(cat "$build/port")"
}

# The median of the "Maximum resident set size" of N runs, in KiB.
peak_memory() {
  local command="$1" count="$2" out="$build/time.txt"
  for _ in $(seq "$count"); do
    eval "/usr/bin/time -v -o \"$out\" $command" >/dev/null 2>&1 || true
    sed -n 's/.*Maximum resident set size (kbytes): //p' "$out"
  done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# Runs the rows of one group with hyperfine in `group_rounds` rounds of
# `runs_per_round` runs each; the results go to $build/hyperfine-<group>-<round>.json.
time_rows() {
  local group="$1" group_rounds="$2" runs_per_round="$3" warmup="$4"
  shift 4
  local args=() row name command
  for row in "$@"; do
    IFS='|' read -r name command _ <<<"$row"
    args+=(-n "$name" "$command")
  done
  for round in $(seq "$group_rounds"); do
    hyperfine -N --warmup "$warmup" --runs "$runs_per_round" --style basic \
      --export-json "$build/hyperfine-$group-$round.json" "${args[@]}" >"$build/hyperfine-$group-$round.txt" 2>&1
  done
}

install_missing
build_programs
start_mock_server
cli="$build/cli/quarnel-cli"
body_kib=$(( $(stat -c %s "$build/body.json") / 1024 ))
export QUARNEL_API_URL="http://127.0.0.1:$port/api"
export QUARNEL_API_TOKEN="$token"
# curl sends the same User-Agent as the program, whose version is its own.
user_agent="quarnel-cli/$("$cli" --version | cut -d' ' -f2)"
curl_get="curl -sS -A $user_agent -H 'Authorization: Bearer $token'"
api="http://127.0.0.1:$port/api/v1"

# name | command | peer | wall rule | memory rule
#   wall rule: "x<=R" (ratio to the peer) or "ms<=D" (milliseconds above it); "-" none
#   memory rule: "x<=R" (ratio to the peer), "body<=F+M" (F times the body plus M MiB); "-" none
small_rows=(
  "curl users/self|$curl_get $api/users/self|curl users/self|-|-"
  "quarnel-cli get-self|$cli get-self|curl users/self|x<=1.0|x<=1.0"
  "curl repos/teams/platform/website|$curl_get $api/repos/teams/platform/website|curl repos/teams/platform/website|-|-"
  "quarnel-cli get-repo|$cli get-repo teams/platform/website|curl repos/teams/platform/website|-|-"
  "noop (static C)|$build/noop|noop (static C)|-|-"
  "noop (dynamic C, libc)|$build/noop-dynamic|noop (static C)|-|-"
  "quarnel-cli --version|$cli --version|noop (static C)|ms<=1|-"
  "quarnel-cli --help|$cli --help|noop (static C)|-|-"
)
large_rows=(
  "curl teams/platform/repos ($body_mb MB)|$curl_get $api/teams/platform/repos|curl teams/platform/repos ($body_mb MB)|-|-"
  "quarnel-cli list-repos ($body_mb MB)|$cli list-repos --owner teams/platform|curl teams/platform/repos ($body_mb MB)|x<=3|body<=1.2+16"
  "jq -c . ($body_mb MB file)|jq -c . $build/body.json|jq -c . ($body_mb MB file)|-|-"
  "quarnel-cli get-thread-tree ($body_mb MB)|$cli get-thread-tree teams/platform/website 42|jq -c . ($body_mb MB file)|x<=0.5|body<=4+0"
)

rm -f "$build"/hyperfine-*.json
time_rows small "$rounds" "$((runs / rounds))" 2 "${small_rows[@]}"
time_rows large "$((large_runs / 2))" 2 1 "${large_rows[@]}"

: >"$build/table.tsv"
for row in "${small_rows[@]}" "${large_rows[@]}"; do
  IFS='|' read -r name command peer wall_rule memory_rule <<<"$row"
  memory_count="$memory_runs"
  [[ "$name" == *" MB"*")" ]] && memory_count="$large_memory_runs"
  median="$(jq -s -r --arg n "$name" '[.[].results[] | select(.command == $n) | .times[]] | sort
    | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end' \
    "$build"/hyperfine-*.json)"
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$median" "$(peak_memory "$command" "$memory_count")" "$peer" \
    "$wall_rule" "$memory_rule" >>"$build/table.tsv"
done

echo
echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "runs: $runs timed per small command ($rounds rounds), $large_runs per $body_mb MB command (in rounds of 2);" \
  "$memory_runs for memory ($large_memory_runs for $body_mb MB); medians; hyperfine -N"
echo "body: $body_kib KiB"
echo
awk -F'\t' -v body_kib="$body_kib" '
  function within(ok) { return ok ? "yes" : "NO" }
  { name[NR] = $1; ms[NR] = $2 * 1000; kib[NR] = $3; peer[NR] = $4; wall[NR] = $5; memory[NR] = $6; index_of[$1] = NR }
  END {
    printf "| %-35s | %11s | %7s | %14s | %7s | %-36s | %-6s |\n", "command", "median (ms)", "x peer", "peak RSS (KiB)", "x peer", "target", "within"
    printf "|%s|%s|%s|%s|%s|%s|%s|\n", "-------------------------------------", "------------:", "--------:", "---------------:", "--------:", "--------------------------------------", "--------"
    for (i = 1; i <= NR; i++) {
      p = index_of[peer[i]]
      target = ""; ok = 1
      if (wall[i] ~ /^x<=/) { r = substr(wall[i], 4) + 0; target = "wall <= " sprintf("%.1f", r) "x"; ok = ok && ms[i] <= r * ms[p] }
      if (wall[i] ~ /^ms<=/) { d = substr(wall[i], 5) + 0; target = "wall <= peer + " d " ms"; ok = ok && ms[i] - ms[p] <= d }
      if (memory[i] ~ /^x<=/) { r = substr(memory[i], 4) + 0; target = target ", RSS <= " sprintf("%.1f", r) "x"; ok = ok && kib[i] <= r * kib[p] }
      if (memory[i] ~ /^body<=/) {
        split(substr(memory[i], 7), fm, "+"); f = fm[1] + 0; m = fm[2] + 0
        target = target ", RSS <= " f "x body" (m > 0 ? " + " m " MB" : "")
        ok = ok && kib[i] <= f * body_kib + m * 1024
      }
      printf "| %-35s | %11.2f | %7.2f | %14d | %7.2f | %-36s | %-6s |\n", name[i], ms[i], ms[i] / ms[p], kib[i], kib[i] / kib[p],
        target == "" ? "-" : target, target == "" ? "" : within(ok)
    }
    v = index_of["quarnel-cli --version"]; n = index_of["noop (static C)"]
    d = index_of["noop (dynamic C, libc)"]
    printf "\n--version minus the static no-op program: %.2f ms (target: at most 1 ms)\n", ms[v] - ms[n]
    printf "--version minus the dynamic no-op program: %.2f ms\n", ms[v] - ms[d]
  }' "$build/table.tsv"

# https start-up: which certificate files an https request opens (the
# handshake fails, as the server's certificate is self-signed; what counts is
# what was read before it).
if command -v openssl >/dev/null && command -v strace >/dev/null; then
  openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 \
    -keyout "$build/tls.key" -out "$build/tls.crt" >/dev/null 2>&1
  tls_port=$((20000 + RANDOM % 20000))
  openssl s_server -quiet -accept "127.0.0.1:$tls_port" -cert "$build/tls.crt" -key "$build/tls.key" -www \
    >/dev/null 2>&1 &
  tls_pid=$!
  sleep 0.5
  count_opens() {
    strace -f -qq -e trace=openat,stat,newfstatat,statx -o "$build/strace.txt" "$@" >/dev/null 2>&1 || true
    local bundle hashed
    bundle="$(grep -c 'ca-certificates.crt' "$build/strace.txt" || true)"
    hashed="$(grep -cE '/etc/ssl/certs/[0-9a-f]{8}\.[0-9]' "$build/strace.txt" || true)"
    echo "CA bundle opened ${bundle}x, hashed certificate files looked up ${hashed}x"
  }
  echo
  echo "https start-up (self-signed server, handshake refused):"
  echo "  quarnel-cli get-self: $(QUARNEL_API_URL="https://127.0.0.1:$tls_port/api" count_opens "$cli" get-self)"
  echo "  curl:                 $(count_opens curl -sS "https://127.0.0.1:$tls_port/")"
fi
