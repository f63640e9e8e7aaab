#!/usr/bin/env python3
"""Throughput and memory of `quarnel-cli tail-events` on a long stream.

A local HTTP server answers the first GET /v1/tail-events with a stream of N
small events ("id: <n>" and a short JSON "data:" line each) and closes it; the
client then reconnects, as it does after every stream, and the server answers
that second request with 503 so that the command ends. The client's standard
output goes to /dev/null. For each N the script prints the events per second
(N over the wall time of the whole process, start-up and reconnection
included), the client's CPU time and its peak resident memory (GNU time's
maximum RSS), which should stay the same as N grows.

Usage:
    bench/event_stream/run.py [--cli build/quarnel-cli] [--sizes 100000,1000000]

Build first (cmake --build build; the default build type, RelWithDebInfo, is
optimised). Needs python3 and /usr/bin/time. Not a test: nothing is asserted
beyond the run ending as expected, and the figures depend on the machine.
"""

import argparse
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

SEND_BLOCK = 1 << 20
TIME = "/usr/bin/time"


def event_stream(count):
    """The whole body, made before the client starts so that the server only sends:
    'id: n\\ndata: {"id":n,"kind":"ping"}\\n\\n' per event."""
    return b"".join(b'id: %d\ndata: {"id":%d,"kind":"ping"}\n\n' % (n, n) for n in range(1, count + 1))


def read_head(conn):
    head = b""
    while b"\r\n\r\n" not in head:
        data = conn.recv(4096)
        if not data:
            break
        head += data
    return head


def serve(listener, body, heads):
    conn, _ = listener.accept()
    heads.append(read_head(conn))
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n")
    for start in range(0, len(body), SEND_BLOCK):
        conn.sendall(body[start : start + SEND_BLOCK])
    conn.close()
    conn, _ = listener.accept()
    heads.append(read_head(conn))
    conn.sendall(b"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
    conn.close()


def run_once(cli, count):
    """Streams `count` events to one client run; returns its wall time, CPU time and peak RSS (KiB)."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    port = listener.getsockname()[1]
    heads = []
    server = threading.Thread(target=serve, args=(listener, event_stream(count), heads), daemon=True)
    server.start()

    env = {"QUARNEL_API_URL": "http://127.0.0.1:%d" % port, "QUARNEL_API_TOKEN": "bench"}
    with open(os.devnull, "wb") as sink, tempfile.TemporaryFile() as err, \
            tempfile.NamedTemporaryFile("r") as report:
        started = time.monotonic()
        # GNU time reports the peak of the client alone; the rusage of a child
        # of this script would also count the pages it shared before exec.
        process = subprocess.Popen(
            [TIME, "-f", "%e %U %S %M", "-o", report.name, cli, "tail-events", "--self"],
            stdout=sink, stderr=err, env=env)
        process.wait()
        elapsed = time.monotonic() - started
        err.seek(0)
        message = err.read()
        _, user, system, peak = report.read().splitlines()[-1].split()  # after "Command exited with ..."
    server.join(timeout=10)
    listener.close()

    # The command ends on the 503 of the reconnection, which carries the last id.
    last_id = b"Last-Event-ID: %d" % count
    if process.returncode != 1 or len(heads) != 2 or last_id not in heads[1]:
        sys.exit("unexpected run: status %s, %d requests, stderr %r" % (process.returncode, len(heads), message))
    return elapsed, float(user) + float(system), int(peak)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", default=str(Path(__file__).resolve().parents[2] / "build" / "quarnel-cli"))
    parser.add_argument("--sizes", default="100000,1000000", help="comma-separated event counts, one run each")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",") if s]
    print("%10s %10s %12s %12s %15s" % ("events", "seconds", "events/s", "client CPU s", "peak RSS (KiB)"))
    for count in sizes:
        elapsed, cpu, peak = run_once(args.cli, count)
        print("%10d %10.3f %12.0f %12.3f %15d" % (count, elapsed, count / elapsed, cpu, peak))


if __name__ == "__main__":
    main()
