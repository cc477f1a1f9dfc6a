#!/usr/bin/env python3
"""Compiles every source file of a unity build on its own, as a build without unity would.

A unity build compiles a target's files joined into a few large files, so a file that leans on
what an earlier file of the batch included still compiles there, and fails in a build of its own
(an editor's, a single-file rebuild, `-DBV_UNITY_BUILD=OFF`). This check reads the build's
compile_commands.json, and for every file inside a unity file runs that unity file's own command
on the file alone, with -fsyntax-only: the same flags, include folders and precompiled header
(so it needs the build done first), no object written and the build's dependency files left
alone. Files that the build already compiles on their own are not compiled again.

    check_includes.py BUILD_DIR [-j N] [--list] [--only REGEX] [--full]
Exits 1 when a file does not compile on its own, printing its first error lines.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import time

INCLUDE_RE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def unity_members(path):
    members = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = INCLUDE_RE.match(line)
            if m:
                members.append(m.group(1))
    return members


def alone_command(args, unity_file, member):
    """The unity file's command for one member: syntax only, no output, no dependency file."""
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MT", "-MF", "-MQ"):
            skip = True
            continue
        if a in ("-MD", "-MMD", "-c"):
            continue
        if a == unity_file:
            a = member
        out.append(a)
    out.append("-fsyntax-only")
    return out


def jobs_of(build):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    jobs = []
    for e in entries:
        unity_file = e["file"]
        if "/Unity/unity_" not in unity_file:
            continue
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        for member in unity_members(unity_file):
            jobs.append((member, e["directory"], alone_command(args, unity_file, member)))
    return jobs


def run_one(job):
    member, directory, args = job
    start = time.monotonic()
    p = subprocess.run(args, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return member, p.returncode, p.stdout.decode("utf-8", "replace"), time.monotonic() - start


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build")
    ap.add_argument("-j", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--list", action="store_true", help="print the files that would be compiled")
    ap.add_argument("--only", help="compile only the files whose path matches this regular expression")
    ap.add_argument("--full", action="store_true", help="print the whole compiler output of a failed file")
    opts = ap.parse_args()
    jobs = jobs_of(opts.build)
    if opts.only:
        jobs = [j for j in jobs if re.search(opts.only, j[0])]
    if opts.list:
        for member, _, _ in jobs:
            print(member)
        return 0
    if not jobs:
        print("check_includes: no unity files in %s (a build without unity compiles every file alone)" % opts.build)
        return 0
    failed = []
    slowest = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, opts.j)) as pool:
        for member, rc, output, seconds in pool.map(run_one, jobs):
            slowest.append((seconds, member))
            if rc != 0:
                failed.append((member, output))
    root = os.path.commonpath([m for m, _, _ in jobs]) if len(jobs) > 1 else ""
    for member, output in failed:
        errors = output.splitlines() if opts.full else [l for l in output.splitlines() if "error" in l][:6]
        print("does not compile on its own: %s" % os.path.relpath(member, root) if root else member)
        for line in errors:
            print("    " + line)
    slowest.sort(reverse=True)
    print("check_includes: %d files compiled alone, %d failed; slowest %s" % (
        len(jobs), len(failed),
        ", ".join("%s %.1f s" % (os.path.basename(m), s) for s, m in slowest[:3])))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
