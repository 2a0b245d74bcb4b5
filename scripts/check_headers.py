#!/usr/bin/env python3
"""Checks that every header compiles on its own.

Each header of a group is compiled alone (`#include "<header>"` and nothing else before it) with
the group's include folders and definitions, syntax only, so a header that leans on what its
includer happened to include first fails here instead of in the build without unity groups.

The groups come from a file that CMake writes (tests/CMakeLists.txt, `header_check.txt`): the
headers of src/base with the core library's flags only (no Qt Widgets), those of src/gui with the
view library's, and those of tests/support with their support library's (the core one's without
widgets). The file has a line per value, "<key> <value>": `compiler`, then for each group
`group <name>`, `root <folder>`, `scan <folder under the root>` (every .h below it) or
`header <file under the root>`, `include <folder>`, `define <NAME[=value]>`. The third-party headers
(Qt, QCoro, GoogleTest, nlohmann, the standard library: every `#include <...>` of the group's
headers) are compiled once per group into a precompiled header that every check of the group
reuses, so a check costs the parse of the project's own headers only. Headers therefore are
checked for the project's includes and declarations, not for the third-party includes they may
miss. Clang is used when it is installed: it reads a precompiled header as it needs it, where
GCC loads the whole of it (about 170 MB) for every check, several times the cost of the check.

Exits 0 when every header compiles, 1 after printing the compiler's errors of each header that
does not, 2 on a usage error.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

ANGLE_INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.MULTILINE)


# The compiler's own folders: named with -I they would come before its C++ library's wrappers.
IMPLICIT_INCLUDES = {"/usr/include", "/usr/local/include"}


def base_flags(group):
    flags = ["-std=c++20", "-fPIC", "-w"]
    flags += ["-D" + d for d in dict.fromkeys(group["defines"]) if d]
    flags += ["-I" + i for i in dict.fromkeys(group["includes"])
              if i and i not in IMPLICIT_INCLUDES]
    return flags


def headers_of(group):
    found = set(group["header"])
    for root in group["scan"]:
        for folder, _, files in os.walk(os.path.join(group["root"], root)):
            found.update(os.path.relpath(os.path.join(folder, name), group["root"])
                         for name in files if name.endswith(".h"))
    return sorted(found)


def read_config(path):
    config = {"compiler": None, "groups": []}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, _, value = line.strip().partition(" ")
            if not key:
                continue
            if key == "compiler":
                config["compiler"] = value
            elif key == "group":
                config["groups"].append({"name": value, "root": "", "scan": [], "header": [],
                                         "includes": [], "defines": []})
            elif key == "root":
                config["groups"][-1]["root"] = value
            elif key in ("scan", "header"):
                config["groups"][-1][key].append(value)
            elif key == "include":
                config["groups"][-1]["includes"].append(value)
            elif key == "define":
                config["groups"][-1]["defines"].append(value)
            else:
                raise ValueError("unknown key " + key)
    return config


def is_clang(compiler):
    return "clang" in os.path.basename(compiler)


def build_pch(compiler, group, headers, work):
    """The group's third-party headers as one precompiled header; the path to -include."""
    third_party = set()
    for relative in headers:
        with open(os.path.join(group["root"], relative), encoding="utf-8") as f:
            third_party.update(ANGLE_INCLUDE.findall(f.read()))
    folder = os.path.join(work, group["name"])
    os.makedirs(folder, exist_ok=True)
    pch = os.path.join(folder, "third_party.h")
    with open(pch, "w", encoding="utf-8") as f:
        f.write("#pragma once\n")
        for header in sorted(third_party):
            f.write("#include <%s>\n" % header)
    output = pch + (".pch" if is_clang(compiler) else ".gch")
    result = subprocess.run(
        [compiler, *base_flags(group), "-x", "c++-header", pch, "-o", output],
        capture_output=True, text=True)
    if result.returncode != 0:
        return None, result.stderr
    return pch, ""


def check_one(compiler, group, pch, relative):
    if is_clang(compiler):
        use_pch = ["-include-pch", pch + ".pch"]
    else:
        use_pch = ["-Winvalid-pch", "-include", pch]
    command = [compiler, *base_flags(group), *use_pch, "-fsyntax-only", "-x", "c++", "-"]
    result = subprocess.run(command, input='#include "%s"\n' % relative,
                            capture_output=True, text=True)
    return relative, result.returncode, result.stderr


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--config", required=True, help="header_check.txt written by CMake")
    parser.add_argument("--compiler",
                        help="the C++ compiler (default: clang++ if found, else the build's)")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--group", action="append", help="check only these groups")
    parser.add_argument("--match", help="check only the headers whose path contains this text")
    args = parser.parse_args(argv)
    try:
        config = read_config(args.config)
    except (OSError, ValueError) as error:
        print("cannot read %s: %s" % (args.config, error), file=sys.stderr)
        return 2
    compiler = args.compiler or shutil.which("clang++") or config["compiler"]
    groups = [g for g in config["groups"] if not args.group or g["name"] in args.group]

    failures = []
    checked = 0
    with tempfile.TemporaryDirectory(prefix="nelvox-headers-") as work, \
            concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        headers = {g["name"]: [h for h in headers_of(g) if not args.match or args.match in h]
                   for g in groups}
        pchs = {g["name"]: pool.submit(build_pch, compiler, g, headers[g["name"]], work)
                for g in groups}
        checks = []
        for group in groups:
            pch, error = pchs[group["name"]].result()
            if pch is None:
                failures.append(("precompiled header of " + group["name"], error))
                continue
            checks += [pool.submit(check_one, compiler, group, pch, h)
                       for h in headers[group["name"]]]
        for what, error in failures:
            print("%s does not compile:\n%s" % (what, error), flush=True)
        for check in concurrent.futures.as_completed(checks):
            relative, code, error = check.result()
            checked += 1
            if code != 0 or ("invalid" in error and ".gch" in error):
                failures.append((relative, error))
                print("%s does not compile on its own:\n%s" % (relative, error), flush=True)
    print("%d headers checked, %d fail" % (checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
