#!/usr/bin/env bash
# Start-up and one-request benchmarks of quarnel-cli against curl doing the
# same request with the same headers, on a local mock API server.
#
#   bench/run.sh
#
# Builds a Release quarnel-cli, the mock server (mock_server.cpp, cpp-httplib)
# and a static no-op program (noop.c) into $BENCH_BUILD_DIR (default
# bench/build), then measures with hyperfine (no shell in between):
#   curl GET users/self            quarnel-cli get-self
#   curl GET repos/teams/platform/website
#                                  quarnel-cli get-repo teams/platform/website
#                                  (skipped while get-repo is not built)
#   noop (static C program)        quarnel-cli --version, quarnel-cli --help
# and peak resident memory with /usr/bin/time -v (median of $BENCH_MEMORY_RUNS).
# It prints one table: median wall time and peak memory, each also as a ratio
# to the curl run of the same request (users/self for the rows without one).
# Targets: a one-request subcommand at most 1.1x curl's median and at most
# curl's peak memory; --version within 1 ms of the no-op program.
# Last, where openssl and strace exist, it checks that an https request does
# not read the whole CA bundle at start-up.
#
# Environment: BENCH_RUNS (timed runs per command, default 300, split into
# BENCH_ROUNDS rounds, default 6), BENCH_MEMORY_RUNS (default 21), BENCH_BUILD_DIR.
# Not part of the tests: timings depend on the machine and its load.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/.."
build="${BENCH_BUILD_DIR:-$here/build}"
runs="${BENCH_RUNS:-300}"
rounds="${BENCH_ROUNDS:-6}"
memory_runs="${BENCH_MEMORY_RUNS:-21}"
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
}

start_mock_server() {
  rm -f "$build/port"
  "$build/mock_server" >"$build/port" &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null || true; [ -n "${tls_pid:-}" ] && kill "$tls_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do [ -s "$build/port" ] && break; sleep 0.05; done
  port="$(cat "$build/port")"
}

# The median of the "Maximum resident set size" of N runs, in KiB.
peak_memory() {
  local command="$1" out="$build/time.txt"
  for _ in $(seq "$memory_runs"); do
    eval "/usr/bin/time -v -o \"$out\" $command" >/dev/null 2>&1 || true
    sed -n 's/.*Maximum resident set size (kbytes): //p' "$out"
  done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# Which subcommand exists: an arm that is not built yet says so.
is_built() {
  local err
  err="$("$cli" "$@" 2>&1 >/dev/null || true)"
  [[ "$err" != *"is not available in this build"* ]]
}

install_missing
build_programs
start_mock_server
cli="$build/cli/quarnel-cli"
export QUARNEL_API_URL="http://127.0.0.1:$port/api"
export QUARNEL_API_TOKEN="$token"
curl_get="curl -sS -A quarnel-cli/0.2.0 -H 'Authorization: Bearer $token'"
self_url="http://127.0.0.1:$port/api/v1/users/self"
repo_url="http://127.0.0.1:$port/api/v1/repos/teams/platform/website"

# name | command | baseline name
rows=(
  "curl users/self|$curl_get $self_url|curl users/self"
  "quarnel-cli get-self|$cli get-self|curl users/self"
)
if is_built get-repo teams/platform/website; then
  rows+=(
    "curl repos/teams/platform/website|$curl_get $repo_url|curl repos/teams/platform/website"
    "quarnel-cli get-repo|$cli get-repo teams/platform/website|curl repos/teams/platform/website"
  )
else
  echo "note: get-repo is not built yet; its rows are skipped"
fi
rows+=(
  "noop (static C)|$build/noop|curl users/self"
  "quarnel-cli --version|$cli --version|curl users/self"
  "quarnel-cli --help|$cli --help|curl users/self"
)

hyperfine_args=()
for row in "${rows[@]}"; do
  IFS='|' read -r name command _ <<<"$row"
  hyperfine_args+=(-n "$name" "$command")
done
# The runs are split into rounds that take the commands in turn, so that a
# change in the machine's load falls on all of them alike.
rm -f "$build"/hyperfine-*.json
for round in $(seq "$rounds"); do
  hyperfine -N --warmup 5 --runs "$((runs / rounds))" --style basic --export-json "$build/hyperfine-$round.json" \
    "${hyperfine_args[@]}" >"$build/hyperfine-$round.txt" 2>&1
done

: >"$build/table.tsv"
for row in "${rows[@]}"; do
  IFS='|' read -r name command baseline <<<"$row"
  median="$(jq -s -r --arg n "$name" '[.[].results[] | select(.command == $n) | .times[]] | sort
    | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end' \
    "$build"/hyperfine-*.json)"
  printf '%s\t%s\t%s\t%s\n' "$name" "$median" "$(peak_memory "$command")" "$baseline" >>"$build/table.tsv"
done

echo
echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "runs: $runs timed per command (hyperfine -N, $rounds rounds), $memory_runs for memory; medians"
echo
awk -F'\t' '
  { name[NR] = $1; ms[NR] = $2 * 1000; kib[NR] = $3; base[NR] = $4; index_of[$1] = NR }
  END {
    printf "| %-34s | %11s | %8s | %14s | %8s |\n", "command", "median (ms)", "x curl", "peak RSS (KiB)", "x curl"
    printf "|%s|%s|%s|%s|%s|\n", "------------------------------------", "------------:", "---------:", "---------------:", "---------:"
    for (i = 1; i <= NR; i++) {
      b = index_of[base[i]]
      printf "| %-34s | %11.2f | %8.2f | %14d | %8.2f |\n", name[i], ms[i], ms[i] / ms[b], kib[i], kib[i] / kib[b]
    }
    v = index_of["quarnel-cli --version"]; n = index_of["noop (static C)"]
    printf "\n--version minus the no-op program: %.2f ms (target: at most 1 ms)\n", ms[v] - ms[n]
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
