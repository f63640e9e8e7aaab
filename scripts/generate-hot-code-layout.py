#!/usr/bin/env python3
"""Writes link/hot-code.ld: the code that typical commands run and the
constant data it refers to, each kept side by side (the code ahead of the
rest of the code, the data after the rest of the constant data).

The kernel maps a program's file 64 KB at a time around each page it touches,
so a request whose few dozen kilobytes of code and strings are scattered over
the whole program makes most of it resident. Gathered in one place they cost a
few such windows.

The code comes from running a Release build under valgrind's callgrind against
the benchmarks' mock API server (bench/mock_server.cpp): every function that
runs in one of the TRAINING commands, found in the link map, becomes one
input-section line of the script. The data is what that code refers to, read
from the relocations of its object files: string literals, jump tables and
constant tables, and what the tables it refers to refer to in turn. The
sections are placed in the order that TRAINING describes, so that the
commonest path is the most compact. A section that is renamed or added later simply stays where the
linker puts it by default; the program is the same either way, only its
resident memory differs. Run this again after larger changes to the request
path:

    scripts/generate-hot-code-layout.py [build-dir]

Needs: cmake, g++, binutils, valgrind, pkg-config and cpp-httplib (as for bench/).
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

# What typical runs do, the commonest first: the version, small answers
# printed as text, the help, a large printed answer and a parsed one. The
# sections are placed in this order: first everything the first command
# uses, of that first what the second one also uses, and so on; so each
# command's sections lie close together, the first command's closest.
TRAINING = [
    ["--version"],
    ["get-self"],
    ["get-repo", "teams/platform/website"],
    ["--help"],
    ["list-repos", "--owner", "teams/platform"],
    ["get-thread-tree", "teams/platform/website", "42"],
]

# Code that runs in every process but that callgrind names no function of.
START_AND_EXIT = ["_start", "frame_dummy", "__do_global_dtors_aux"]

# The start of one input section in a GNU ld map file: " .text.name" followed,
# on the same line or the next, by its address, size and object file.
SECTION_START = re.compile(r"^ (\.text\S*)(?:\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*))?$")
SECTION_REST = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")


def run(command, **kwargs):
    return subprocess.run(command, check=True, **kwargs)


def build_program(build_dir):
    """A Release build laid out by the linker's defaults, and its link map."""
    map_file = build_dir / "quarnel-cli.map"
    run(["cmake", "-S", ROOT, "-B", build_dir / "cli", "-DCMAKE_BUILD_TYPE=Release",
         "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG", "-DQUARNEL_TESTS=OFF",
         "-DQUARNEL_HOT_CODE_LAYOUT=OFF",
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
    """(address, size, section name, object file) of every code input section
    that the link kept, in address order."""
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


def archive_and_member(origin):
    """A map's object split into its file and, for an archive's member, the member."""
    archive = re.match(r"^(.*)\((.*)\)$", origin)
    return (archive.group(1), archive.group(2)) if archive else (origin, None)


def input_pattern(name, origin):
    """The linker script's name for one input section."""
    if not SHARED_NAME.match(name):
        return f"*({name})"
    file, member = archive_and_member(origin)
    return f"*{Path(file).name}:{member}({name})" if member else f"*{Path(file).name}({name})"


def patterns_at(addresses, sections):
    """(pattern, object file, section name) of the input sections that hold
    any of `addresses`."""
    starts = [section[0] for section in sections]
    found = set()
    for address in addresses:
        i = bisect.bisect_right(starts, address) - 1
        if i >= 0 and address < sections[i][0] + sections[i][1]:
            _, _, name, origin = sections[i]
            found.add((input_pattern(name, origin), origin, name))
    return found


class Objects:
    """Sections, symbols and relocations of the object files of a link, as
    readelf prints them; objects are named as in the link map."""

    RELOCATIONS = re.compile(r"^Relocation section '\.rela(\S+)'")
    RELOCATION = re.compile(r"^[0-9a-f]{16}\s+[0-9a-f]{16}\s+\S+\s+[0-9a-f]{16}\s+(\S+)")
    SECTION = re.compile(r"^\s*\[\s*(\d+)\]\s+(\S+)\s")
    SYMBOL = re.compile(r"^\s*\d+:\s+[0-9a-f]+\s+\d+\s+\w+\s+(\w+)\s+\w+\s+(\S+)\s+(\S+)$")

    def __init__(self, directory, files):
        self.sections = {}     # object -> {index: section name}
        self.symbols = {}      # object -> {symbol: section index}
        self.relocations = {}  # object -> {section name: [symbol]}
        self.globals = {}      # global symbol -> (object, section index)
        out = run(["readelf", "-W", "-S", "-s", "-r", *sorted(files)], cwd=directory,
                  capture_output=True, text=True).stdout
        current, relocated = None, None
        for line in out.splitlines():
            if line.startswith("File: "):
                current = line[len("File: "):]
                self.sections.setdefault(current, {})
                self.symbols.setdefault(current, {})
                self.relocations.setdefault(current, {})
                continue
            if (match := self.RELOCATIONS.match(line)):
                relocated = self.relocations[current].setdefault(match.group(1), [])
            elif (match := self.RELOCATION.match(line)) and relocated is not None:
                relocated.append(match.group(1))
            elif (match := self.SECTION.match(line)):
                self.sections[current][match.group(1)] = match.group(2)
            elif (match := self.SYMBOL.match(line)):
                bind, index, name = match.groups()
                self.symbols[current].setdefault(name, index)
                if bind != "LOCAL" and index.isdigit():
                    self.globals.setdefault(name, (current, index))
            elif not line.strip():
                relocated = None

    def referenced_sections(self, origin, section):
        """(object, section name) of everything that `section` of `origin` refers to."""
        names = set(self.sections.get(origin, {}).values())
        for symbol in self.relocations.get(origin, {}).get(section, []):
            if symbol in names:
                yield origin, symbol
                continue
            index = self.symbols[origin].get(symbol)
            if index is not None and index.isdigit():
                yield origin, self.sections[origin][index]
            elif symbol in self.globals:
                owner, index = self.globals[symbol]
                yield owner, self.sections[owner][index]


def constant_data(objects, origin, section):
    """Patterns of the constant data that a code section refers to, directly or
    through the tables it refers to."""
    found, seen = set(), set()
    pending = list(objects.referenced_sections(origin, section))
    while pending:
        owner, name = pending.pop()
        if (owner, name) in seen or not name.startswith((".rodata", ".data.rel.ro")):
            continue
        seen.add((owner, name))
        if name.startswith(".rodata"):
            found.add(input_pattern(name, owner))
        pending.extend(objects.referenced_sections(owner, name))
    return found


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


def in_training_order(uses):
    """The patterns of `uses` (one set per command of TRAINING) in the order
    that TRAINING describes."""
    patterns = set().union(*uses)
    return sorted(patterns, key=lambda pattern: ([pattern not in used for used in uses], pattern))


def write_script(code, data):
    OUTPUT.parent.mkdir(exist_ok=True)
    with open(OUTPUT, "w") as script:
        script.write("/* Generated by scripts/generate-hot-code-layout.py; see there. The code\n"
                     "   and constant data that typical commands use, each kept together. */\n")
        # Code goes ahead of the rest of the code; data behind the rest of the
        # constant data, as in front of it the link aligns the read-only segment.
        for output, uses, place in ((".text.hot", code, "BEFORE .text"), (".rodata.hot", data, "AFTER .rodata")):
            script.write(f"SECTIONS\n{{\n  {output} :\n  {{\n")
            for pattern in in_training_order(uses):
                script.write(f"    {pattern}\n")
            script.write(f"  }}\n}}\nINSERT {place};\n")


def functions_run(program, env):
    """The functions of `program` that run, per command of TRAINING."""
    runs = []
    with tempfile.TemporaryDirectory() as scratch:
        out = Path(scratch) / "callgrind.out"
        for arguments in TRAINING:
            run(["valgrind", "--tool=callgrind", "--demangle=no", f"--callgrind-out-file={out}", program, *arguments],
                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            runs.append(executed_functions(program, out) | set(START_AND_EXIT))
    return runs


def main():
    build_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "bench" / "build" / "layout"
    build_dir = build_dir.resolve()
    build_dir.mkdir(parents=True, exist_ok=True)
    program, map_file = build_program(build_dir)
    build_mock_server(build_dir)
    server, port = start_mock_server(build_dir)
    try:
        env = dict(os.environ, QUARNEL_API_URL=f"http://127.0.0.1:{port}/api", QUARNEL_API_TOKEN="layout-token")
        runs = functions_run(program, env)
    finally:
        server.kill()

    sections = input_sections(map_file)
    symbols = symbol_addresses(program)
    objects = Objects(program.parent, {archive_and_member(origin)[0] for _, _, _, origin in sections})
    code, data = [], []
    for functions in runs:
        used = patterns_at((symbols[f] for f in functions if f in symbols), sections)
        code.append({pattern for pattern, _, _ in used})
        data.append(set().union(*(constant_data(objects, origin, name) for _, origin, name in used)))
    write_script(code, data)
    print(f"{OUTPUT.relative_to(ROOT)}: {len(set().union(*code))} code sections of {len(set().union(*runs))} "
          f"functions run, {len(set().union(*data))} constant data sections")


if __name__ == "__main__":
    main()
