#!/usr/bin/env python3
"""Peak memory and throughput of quarnel-cli uploads and downloads.

Serves one large file from a local HTTP server on 127.0.0.1 and moves it with
quarnel-cli and, for comparison, with curl:

  download-file-upload-content --output FILE   vs  curl -o FILE
  download-file-upload-content > /dev/null     vs  curl -o /dev/null
  create-file-upload --file FILE               vs  curl -F file=@FILE

Each case runs for a number of rounds, the two clients taking turns; each line
shows the median wall time (and the range), the throughput at the median and
the largest peak resident set size (maximum RSS, as GNU time reports it) of
the client process. See README.md.
"""

import argparse
import http.server
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

REPO = "users/alice/repos/website"
UUID = "550e8400-e29b-41d4-a716-446655440000"
CHUNK = 1 << 20
TIME = "/usr/bin/time"  # GNU time (Debian package "time")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    source = ""  # the file served as the upload's content

    def log_message(self, *args):
        pass

    def do_GET(self):
        if not self.path.endswith("/content"):
            return self.reply(404, b'{"error":"not found"}')
        size = os.path.getsize(self.source)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(size))
        self.end_headers()
        self.wfile.flush()
        with open(self.source, "rb") as f:
            self.connection.sendfile(f)

    def do_POST(self):
        left = int(self.headers.get("Content-Length", "0"))
        received = 0
        while left > 0:
            data = self.rfile.read(min(CHUNK, left))
            if not data:
                break
            received += len(data)
            left -= len(data)
        self.reply(201, json.dumps({"uuid": UUID, "bytes": received}).encode())

    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def serve(source):
    Handler.source = source
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def make_file(path, size):
    block = os.urandom(CHUNK)
    with open(path, "wb") as f:
        for _ in range(size // CHUNK):
            f.write(block)
        f.write(block[: size % CHUNK])


def measure(argv, env, stdout, work):
    """Runs argv under GNU time; returns (seconds, peak RSS in KiB, exit status, stderr).

    The peak comes from GNU time, not from this script's own wait4: Linux
    carries the maximum RSS across fork and exec, so a child forked from this
    Python process would report at least the interpreter's size.
    """
    report = os.path.join(work, "rss.txt")
    os.sync()  # so that no earlier run's writeback lands in this one
    start = time.monotonic()
    done = subprocess.run([TIME, "-f", "%M", "-o", report] + argv, env=env, stdout=stdout,
                          stderr=subprocess.PIPE)
    elapsed = time.monotonic() - start
    with open(report) as f:
        rss_kib = int(f.read().split()[-1])
    return elapsed, rss_kib, done.returncode, done.stderr.decode(errors="replace")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", default="build/quarnel-cli", help="path of quarnel-cli (default: %(default)s)")
    parser.add_argument("--size-mib", type=int, default=1024, help="size of the file moved (default: %(default)s)")
    parser.add_argument("--dir", default=None, help="where the test files go (default: a new temporary directory)")
    parser.add_argument("--rounds", type=int, default=5, help="runs of each client per case (default: %(default)s)")
    args = parser.parse_args()
    if not os.access(TIME, os.X_OK):
        sys.exit("needs GNU time at %s (apt-get install time)" % TIME)

    work = tempfile.mkdtemp(prefix="quarnel-bench-", dir=args.dir)
    try:
        source = os.path.join(work, "source.bin")
        target = os.path.join(work, "target.bin")
        make_file(source, args.size_mib << 20)
        server = serve(source)
        base = "http://127.0.0.1:%d" % server.server_address[1]
        env = {"PATH": os.environ.get("PATH", ""), "QUARNEL_API_URL": base, "QUARNEL_API_TOKEN": "bench",
               "TMPDIR": work}
        content_url = "%s/v1/%s/uploads/%s/content" % (base, REPO, UUID)
        upload_url = "%s/v1/%s/uploads" % (base, REPO)
        auth = "Authorization: Bearer bench"
        cli = os.path.abspath(args.cli)
        cases = [
            ("download to file", [cli, "download-file-upload-content", "alice/website", UUID, "--output", target],
             ["curl", "-sS", "-H", auth, "-o", target, content_url], subprocess.DEVNULL),
            ("download to stdout", [cli, "download-file-upload-content", "alice/website", UUID],
             ["curl", "-sS", "-H", auth, "-o", "/dev/null", content_url], subprocess.DEVNULL),
            ("upload", [cli, "create-file-upload", "alice/website", "--file", source],
             ["curl", "-sS", "-H", auth, "-F", "file=@" + source, upload_url], subprocess.DEVNULL),
        ]
        print("%d MiB over 127.0.0.1, %d rounds" % (args.size_mib, args.rounds))
        print("%-20s %-12s %9s %13s %8s %14s" % ("case", "client", "seconds", "range", "MiB/s", "peak RSS MiB"))
        failed = False
        for name, ours, theirs, stdout in cases:
            clients = (("quarnel-cli", ours), ("curl", theirs))
            runs = {client: [] for client, _ in clients}
            for _ in range(args.rounds):
                for client, argv in clients:
                    if os.path.exists(target):
                        os.remove(target)
                    seconds, rss_kib, status, err = measure(argv, env, stdout, work)
                    if status != 0:
                        failed = True
                        print("%-20s %-12s failed (%d): %s" % (name, client, status, err.strip()))
                        continue
                    runs[client].append((seconds, rss_kib))
            for client, _ in clients:
                if not runs[client]:
                    continue
                times = [seconds for seconds, _ in runs[client]]
                median = statistics.median(times)
                peak = max(rss_kib for _, rss_kib in runs[client])
                print("%-20s %-12s %9.2f %6.2f-%-6.2f %8.0f %14.1f" % (name, client, median, min(times), max(times),
                                                                      args.size_mib / median, peak / 1024))
        server.shutdown()
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
