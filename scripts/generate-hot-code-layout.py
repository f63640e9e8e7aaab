#!/usr/bin/env python3
"""Writes link/hot-code.ld: the code that typical commands run and the
constant data they read, each placed side by side ahead of the rest.

The kernel maps a program's file 64 KB at a time around each page it touches,
so a request whose few dozen kilobytes of code and strings are scattered over
the whole program makes most of it resident. Gathered in one place they cost a
few such windows.

The lists come from running a Release build under valgrind against the
benchmarks' mock API server (bench/mock_server.cpp): every function that runs
in one of the TRAINING commands (callgrind), and every piece of constant data
that one of the DATA_TRAINING commands reads (lackey, which traces each memory
access and is too slow for large answers), found in the link map, becomes one
input-section line of the script. A section that is renamed or added later
simply stays where the linker puts it by default; the program is the same
either way, only its resident memory differs. Run this again after larger
changes to the request path:

    scripts/generate-hot-code-layout.py [build-dir]

Needs: cmake, g++, valgrind, pkg-config and cpp-httplib (as for bench/).
"""

import bisect
import os
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "link" / "hot-code.ld"

# What a typical run does: small answers printed as text, a parsed answer,
# the help and the version.
TRAINING = [
    ["get-self"],
    ["get-repo", "teams/platform/website"],
    ["list-repos", "--owner", "teams/platform"],
    ["get-thread-tree", "teams/platform/website", "42"],
    ["--version"],
    ["--help"],
]
DATA_TRAINING = [["get-self"], ["get-repo", "teams/platform/website"], ["--version"]]

# Code that runs in every process but that callgrind names no function of.
START_AND_EXIT = ["_start", "frame_dummy", "__do_global_dtors_aux"]

# How far back from an address an overlapping merged-string section may start.
MERGED_SECTION_REACH = 0x10000

# Layouts traced at most, for the data; each one adds the sections that the
# previous one moved strings into.
MAX_DATA_PASSES = 5

# Valgrind loads a position-independent program at this address.
VALGRIND_LOAD_ADDRESS = 0x108000

# The start of one input section in a GNU ld map file: " .text.name" followed,
# on the same line or the next, by its address, size and object file.
SECTION_START = re.compile(r"^ (\.(?:text|rodata)\S*)(?:\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*))?$")
SECTION_REST = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")


def run(command, **kwargs):
    return subprocess.run(command, check=True, **kwargs)


def build_program(build_dir, hot_layout):
    """A Release build, laid out by link/hot-code.ld or not, and its link map."""
    map_file = build_dir / "quarnel-cli.map"
    run(["cmake", "-S", ROOT, "-B", build_dir / "cli", "-DCMAKE_BUILD_TYPE=Release",
         "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG", "-DQUARNEL_TESTS=OFF",
         f"-DQUARNEL_HOT_CODE_LAYOUT={'ON' if hot_layout else 'OFF'}",
         f"-DCMAKE_EXE_LINKER_FLAGS=-Wl,-Map,{map_file}"], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", build_dir / "cli", f"-j{os.cpu_count()}", "--target", "quarnel-cli"],
        stdout=subprocess.DEVNULL)
    return build_dir / "cli" / "quarnel-cli", map_file


def build_mock_server(build_dir):
    flags = run(["pkg-config", "--cflags", "--libs", "cpp-httplib"], capture_output=True, text=True).stdout.split()
    run(["g++", "-std=c++20", "-O2", ROOT / "bench" / "mock_server.cpp", "-o", build_dir / "mock_server",
         *flags, "-pthread"])


def executed_functions(program, callgrind_out):
    """Names of the functions of `program` that ran, from a callgrind output file."""
    names, objects, executed = {}, {}, set()
    current_object = None
    for line in callgrind_out.read_text(errors="replace").splitlines():
        match = re.match(r"^(ob|cob|fn|cfn)=\((\d+)\)(?: (.*))?$", line)
        if not match:
            continue
        kind, number, name = match.groups()
        table = objects if kind in ("ob", "cob") else names
        if name:
            table[number] = name
        if kind == "ob":
            current_object = objects[number]
        elif kind == "fn" and current_object == str(program):
            executed.add(names[number])
    return executed


def symbol_addresses(program):
    out = run(["nm", "--defined-only", str(program)], capture_output=True, text=True).stdout
    addresses = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "tTwW":
            addresses.setdefault(parts[2], int(parts[0], 16))
    return addresses


def input_sections(map_file):
    """(address, size, section name, object file) of every code and constant
    data input section that the link kept, in address order."""
    sections = []
    lines = map_file.read_text(errors="replace").splitlines()
    for i, line in enumerate(lines):
        start = SECTION_START.match(line)
        if not start:
            continue
        name, address, size, origin = start.groups()
        if address is None:
            rest = SECTION_REST.match(lines[i + 1]) if i + 1 < len(lines) else None
            if not rest:
                continue
            address, size, origin = rest.groups()
        if int(address, 16) > 0 and int(size, 16) > 0:
            sections.append((int(address, 16), int(size, 16), name, origin.strip()))
    return sorted(sections)


# Sections that every object file names alike (plain code, merged strings and
# constants): the script names them by their object file.
SHARED_NAME = re.compile(r"^\.(text|rodata)(\.str\d+\.\d+|\.cst\d+)?$")


def input_pattern(name, origin):
    """The linker script's name for one input section."""
    if not SHARED_NAME.match(name):
        return f"*({name})"
    archive = re.match(r"^(.*)\((.*)\)$", origin)
    if archive:
        return f"*{Path(archive.group(1)).name}:{archive.group(2)}({name})"
    return f"*{Path(origin).name}({name})"


def patterns_at(addresses, sections):
    """The patterns of the input sections that hold any of `addresses`.
    Merged strings let sections overlap: every section that holds the address
    counts."""
    starts = [section[0] for section in sections]
    patterns = set()
    for address in addresses:
        i = bisect.bisect_right(starts, address) - 1
        while i >= 0 and sections[i][0] > address - MERGED_SECTION_REACH:
            start, size, name, origin = sections[i]
            if address < start + size:
                patterns.add(input_pattern(name, origin))
            i -= 1
    return patterns


def own_data_patterns(functions, sections):
    """The constant data sections named after `functions`: their jump tables,
    constants and string literals. A string shared with other code is placed
    in one section of the link and its trace address names that one, so the
    functions' own sections are listed too."""
    own = {}
    for _, _, name, origin in sections:
        match = re.match(r"^\.rodata\.(.+?)(\.str\d+\.\d+|\.cst\d+)?$", name)
        if match:
            own.setdefault(match.group(1), set()).add(input_pattern(name, origin))
    return set().union(*(own.get(function, set()) for function in functions))


def data_addresses(trace, load_address):
    """Program addresses of the data loads and stores in a lackey trace."""
    addresses = set()
    with open(trace, errors="replace") as lines:
        for line in lines:
            if line[:1] == " " and line[1:2] in "LSM":
                address = int(line[3:line.index(",")], 16) - load_address
                if address >= 0:
                    addresses.add(address)
    return addresses


def run_under_valgrind(tool_arguments, program, arguments, env):
    run(["valgrind", *tool_arguments, program, *arguments], env=env,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def start_mock_server(build_dir):
    port_file = build_dir / "port"
    port_file.unlink(missing_ok=True)
    with open(port_file, "w") as port_out:
        server = subprocess.Popen([build_dir / "mock_server", "1"], stdout=port_out)
    for _ in range(600):
        if port_file.read_text().strip():
            break
        time.sleep(0.05)
    return server, port_file.read_text().strip()


def write_script(code, data):
    OUTPUT.parent.mkdir(exist_ok=True)
    with open(OUTPUT, "w") as script:
        script.write("/* Generated by scripts/generate-hot-code-layout.py; see there. The code\n"
                     "   and constant data that typical commands use, placed ahead of the rest. */\n")
        # Code goes ahead of the rest of the code; data behind the rest of the
        # constant data, as in front of it the link aligns the read-only segment.
        for output, patterns, place in ((".text.hot", code, "BEFORE .text"), (".rodata.hot", data, "AFTER .rodata")):
            script.write(f"SECTIONS\n{{\n  {output} :\n  {{\n")
            for pattern in sorted(patterns):
                script.write(f"    {pattern}\n")
            script.write(f"  }}\n}}\nINSERT {place};\n")


def main():
    build_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "bench" / "build" / "layout"
    build_dir = build_dir.resolve()
    build_dir.mkdir(parents=True, exist_ok=True)
    build_mock_server(build_dir)
    server, port = start_mock_server(build_dir)
    env = dict(os.environ, QUARNEL_API_URL=f"http://127.0.0.1:{port}/api", QUARNEL_API_TOKEN="layout-token")
    try:
        with tempfile.TemporaryDirectory() as scratch:
            out = Path(scratch) / "valgrind.out"

            def functions_run(program):
                executed = set(START_AND_EXIT)
                for arguments in TRAINING:
                    run_under_valgrind(["--tool=callgrind", "--demangle=no", f"--callgrind-out-file={out}"],
                                       program, arguments, env)
                    executed |= executed_functions(program, out)
                return executed

            def data_read(program):
                read = set()
                for arguments in DATA_TRAINING:
                    run_under_valgrind(["--tool=lackey", "--trace-mem=yes", f"--log-file={out}"],
                                       program, arguments, env)
                    read |= data_addresses(out, VALGRIND_LOAD_ADDRESS)
                return read

            # Functions are named alike in every layout. A merged string is
            # kept in whichever section of its output section holds it first,
            # so moving sections moves strings: the data is traced again in
            # each new layout until no more sections are found.
            program, map_file = build_program(build_dir, hot_layout=False)
            executed = functions_run(program)
            sections = input_sections(map_file)
            symbols = symbol_addresses(program)
            code = {p for p in patterns_at((symbols[f] for f in executed if f in symbols), sections) if ".text" in p}
            data = set()
            for passes in range(1, MAX_DATA_PASSES + 1):
                found = patterns_at(data_read(program), sections) | own_data_patterns(executed, sections)
                found = {pattern for pattern in found if ".rodata" in pattern}
                if found <= data:
                    break
                data |= found
                write_script(code, data)
                program, map_file = build_program(build_dir, hot_layout=True)
                sections = input_sections(map_file)
    finally:
        server.kill()
    write_script(code, data)
    print(f"{OUTPUT.relative_to(ROOT)}: {len(code)} code sections of {len(executed)} functions run, "
          f"{len(data)} data sections ({passes} layouts traced)")


if __name__ == "__main__":
    main()
