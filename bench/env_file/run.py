#!/usr/bin/env python3
"""Time and memory of loading a long env file.

For each N the script writes an env file of N lines NAME_i=value_i (the last
line substitutes the one before it) and runs `quarnel-cli --env FILE
--version` under GNU time, which loads the file before the command line is
parsed and then only prints the version. It prints the wall time, the time per
variable and the peak resident memory; the time per variable should stay the
same as N grows (loading is linear in the number of lines).

Usage:
    bench/env_file/run.py [--cli build/quarnel-cli] [--sizes 25000,50000,100000,200000]

Build first (cmake --build build). Needs python3 and /usr/bin/time. Not a
test: nothing is asserted beyond the run succeeding, and the figures depend on
the machine.
"""

import argparse
import subprocess
import sys
import tempfile
from pathlib import Path

TIME = "/usr/bin/time"


def env_file(count):
    lines = ["BENCH_VARIABLE_%d=value%d\n" % (i, i) for i in range(count - 1)]
    lines.append("BENCH_LAST=${BENCH_VARIABLE_%d}\n" % (count - 2))
    return "".join(lines)


def run_once(cli, count):
    """Loads a file of `count` variables once; returns the wall time and the peak RSS (KiB)."""
    with tempfile.NamedTemporaryFile("w", suffix=".env") as file, \
            tempfile.NamedTemporaryFile("r") as report:
        file.write(env_file(count))
        file.flush()
        process = subprocess.run([TIME, "-f", "%e %M", "-o", report.name, cli, "--env", file.name, "--version"],
                                 capture_output=True, env={})
        if process.returncode != 0:
            sys.exit("unexpected run: status %d, stderr %r" % (process.returncode, process.stderr))
        elapsed, peak = report.read().split()
    return float(elapsed), int(peak)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", default=str(Path(__file__).resolve().parents[2] / "build" / "quarnel-cli"))
    parser.add_argument("--sizes", default="25000,50000,100000,200000", help="comma-separated variable counts")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",") if s]
    print("%10s %10s %16s %15s" % ("variables", "seconds", "microseconds/var", "peak RSS (KiB)"))
    for count in sizes:
        elapsed, peak = run_once(args.cli, count)
        print("%10d %10.3f %16.2f %15d" % (count, elapsed, elapsed * 1e6 / count, peak))


if __name__ == "__main__":
    main()
