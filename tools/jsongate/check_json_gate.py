#!/usr/bin/env python3
"""Checks, on what the compiler produced, that outside JSON reaches Qt's reader only through the gate.

Qt 5.15's QJsonDocument::fromJson leaks on a repeated key whose value is an object or array, so
text of a device, the network or a file goes through DeviceJson::parse (app/base/DeviceJson.h),
which refuses such texts first. The check reads the undefined symbols of every object file of a
build (nm) and fails, naming the object and its sources, for any reference to one of Qt's JSON
readers outside the gate's own object: however a call is spelled (split over lines, through an
object, another name of the class, a data stream), the object refers to the reader. The objects
of tests/, bench/ and fuzz/ read texts of their own and are not checked.

The readers are what parses text or bytes into JSON: QJsonDocument::fromJson, fromBinaryData and
fromRawData, and the data stream's >> into a document, value, object or array (Qt reads the
stream's bytes with fromJson). What builds JSON from values (fromVariant, the constructors) is
not a reader.

The gate is compiled outside the unity batches, so its object holds nothing else. It must refer
to fromJson itself: if it does not, the symbols have changed and this check would see nothing.

    check_json_gate.py [--build DIR] [--root DIR]
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys

GATE = os.path.join("app", "base", "DeviceJson.cpp")
# Folders whose objects are not the product's.
UNCHECKED = ("tests", "bench", "fuzz")
READER = re.compile(r"^_Z(N13QJsonDocument(8fromJson|14fromBinaryData|11fromRawData)E"
                    r"|rsR11QDataStreamR(13QJsonDocument|10QJsonValue|11QJsonObject|10QJsonArray)$)")
UNITY_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def objects_of(build):
    """(object path, compiled file) for each object of the build's compile commands."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    found = []
    for e in entries:
        args = shlex.split(e["command"]) if "command" in e else e["arguments"]
        out = e.get("output") or (args[args.index("-o") + 1] if "-o" in args else None)
        if not out or not out.endswith(".o"):
            continue  # a precompiled header's .gch
        found.append((os.path.normpath(os.path.join(e["directory"], out)),
                      os.path.normpath(os.path.join(e["directory"], e["file"]))))
    return found


def sources_of(compiled):
    """The files an object was compiled from: a unity batch's included files, else the file."""
    if os.sep + "Unity" + os.sep not in compiled:
        return [compiled]
    with open(compiled, encoding="utf-8", errors="replace") as f:
        return [m.group(1) for m in map(UNITY_INCLUDE.match, f) if m]


def target_folder(build, obj):
    """The source folder of the object's target, relative to the top (the build mirrors it)."""
    rel = os.path.relpath(obj, build)
    return rel.split(os.sep + "CMakeFiles" + os.sep)[0] if os.sep + "CMakeFiles" + os.sep in rel else ""


def readers_in(objs):
    """{object: [reader symbols]} over the objects' undefined symbols."""
    refs = {}
    for i in range(0, len(objs), 200):
        chunk = objs[i:i + 200]
        p = subprocess.run(["nm", "--undefined-only", "--no-demangle", "--print-file-name", *chunk],
                           capture_output=True, text=True)
        if p.returncode != 0:
            raise SystemExit("check_json_gate: nm failed: " + p.stderr.strip())
        for line in p.stdout.splitlines():
            # "<object>:                 U <symbol>"
            head, _, rest = line.partition(": ")
            sym = rest.split()[-1] if rest.split() else ""
            if READER.match(sym):
                refs.setdefault(head, []).append(sym)
    return refs


def demangled(symbols):
    p = subprocess.run(["c++filt"], input="\n".join(symbols), capture_output=True, text=True)
    return p.stdout.split("\n")[:len(symbols)] if p.returncode == 0 else symbols


def check(build, root):
    """The faults found, one line each."""
    faults = []
    checked = []
    gate = None
    missing = []
    for obj, compiled in objects_of(build):
        if target_folder(build, obj).split(os.sep)[0] in UNCHECKED:
            continue
        if not os.path.exists(obj):
            missing.append(obj)
            continue
        srcs = [os.path.relpath(s, root) for s in sources_of(compiled)]
        if srcs == [GATE]:
            gate = obj
        elif GATE in srcs:
            faults.append("%s: the gate %s is compiled together with %s: it needs an object of its own"
                          % (os.path.relpath(obj, build), GATE, ", ".join(s for s in srcs if s != GATE)))
        checked.append((obj, srcs))
    if missing:
        faults.append("%d objects are not built (first %s): build every target before this check"
                      % (len(missing), os.path.relpath(missing[0], build)))
    refs = readers_in([o for o, _ in checked])
    if gate is None:
        faults.append("no object of the gate %s in %s" % (GATE, build))
    elif gate not in refs:
        faults.append("%s: the gate's object refers to no JSON reader: the reader's symbols are not "
                      "what this check looks for" % os.path.relpath(gate, build))
    for obj, srcs in checked:
        if obj == gate or obj not in refs:
            continue
        faults.append("%s (%s%s): refers to %s outside the gate: read device, network and file JSON "
                      "with DeviceJson::parse" % (os.path.relpath(obj, build), "unity batch of " if len(srcs) > 1 else "",
                                                 ", ".join(srcs), ", ".join(sorted(demangled(sorted(set(refs[obj])))))))
    return faults


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(here, "..", "..", "build"))
    ap.add_argument("--root", default=os.path.join(here, "..", ".."))
    a = ap.parse_args()
    faults = check(os.path.abspath(a.build), os.path.abspath(a.root))
    for line in faults:
        print(line)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
