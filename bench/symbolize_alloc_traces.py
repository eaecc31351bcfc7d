#!/usr/bin/env python3
"""Turns the allocation stacks the bench prints (ORCHARDINE_ALLOC_TRACE=1, see alloc_counter.hpp)
into function names and source lines, inlined frames included, with addr2line.

    ORCHARDINE_ALLOC_TRACE=1 build/orchardine_bench --benchmark_filter=BM_GameFrame 2> traces.txt
    bench/symbolize_alloc_traces.py traces.txt [--depth N]
"""
import re
import subprocess
import sys

FRAME = re.compile(r"^(\S+?)\((?:[^)+]*)\+0x([0-9a-f]+)\)\s*\[0x[0-9a-f]+\]$")
SKIP = ("operator new", "RecordTrace", "Count", "benchmark::", "__libc_start", "_start", "??")
# Library frames say little about the cause; without --all only the first one is shown.
LIBRARY = ("std::", "void std::", "nlohmann::", "void nlohmann::", "__gnu_cxx::", "fmt::")


def symbolize(module, offset, cache):
    key = (module, offset)
    if key not in cache:
        # The recorded address is a return address: look up the call instruction before it.
        out = subprocess.run(["addr2line", "-f", "-C", "-i", "-e", module, hex(max(offset - 1, 0))],
                             capture_output=True, text=True).stdout.splitlines()
        cache[key] = [(out[i], out[i + 1]) for i in range(0, len(out) - 1, 2)]
    return cache[key]


def main():
    args = sys.argv[1:]
    depth = 8
    show_all = "--all" in args
    if show_all:
        args.remove("--all")
    if "--depth" in args:
        i = args.index("--depth")
        depth = int(args[i + 1])
        del args[i:i + 2]
    cache = {}
    lines = open(args[0]).read().splitlines() if args else sys.stdin.read().splitlines()
    for line in lines:
        m = FRAME.match(line.strip())
        if not m:
            if line.startswith("===") or line.startswith("---"):
                print(line)
                shown = 0
                library_shown = False
            continue
        if "libbenchmark" in m.group(1) or "libc.so" in m.group(1):
            continue
        for fn, where in symbolize(m.group(1), int(m.group(2), 16), cache):
            if shown >= depth or any(fn.startswith(s) for s in SKIP):
                continue
            if not show_all and any(fn.startswith(s) for s in LIBRARY):
                if library_shown:
                    continue
                library_shown = True
            where = re.sub(r".*/(src|bench|include)/", r"\1/", where)
            print(f"    {fn[:110]}  {where}")
            shown += 1


if __name__ == "__main__":
    main()
