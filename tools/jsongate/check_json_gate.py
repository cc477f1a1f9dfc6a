#!/usr/bin/env python3
"""Checks that outside JSON reaches Qt's reader only through the gate.

Qt 5.15's QJsonDocument::fromJson leaks on a repeated key whose value is an object or array, so
text of a device, the network or a file goes through DeviceJson::parse (app/base/DeviceJson.h),
which refuses such texts first. This check fails, naming file and line, for any call of
QJsonDocument::fromJson in app/, sdk/, platform/ or tools/ outside the gate itself. Tests,
benchmarks and fuzz targets read texts of their own and are not checked.

    check_json_gate.py [--root DIR]
"""
import argparse
import os
import re
import sys

# The source walk of the layer check: the same files, the same order, the same folders left out.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "layercheck"))
from check_layers import source_files  # noqa: E402

FOLDERS = ("app", "sdk", "platform", "tools")
GATE = os.path.join("app", "base", "DeviceJson.cpp")
SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".mm")
CALL = re.compile(r"\bQJsonDocument\s*::\s*fromJson\b")


def code_of(line):
    """The line without a trailing // comment (good enough for our sources)."""
    cut = line.find("//")
    return line if cut < 0 else line[:cut]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    root = os.path.abspath(ap.parse_args().root)
    found = []
    for folder, name in source_files(root):
        rel = os.path.join(folder, name)
        if rel.split(os.sep)[0] not in FOLDERS or not name.endswith(SUFFIXES) or rel == GATE:
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for n, line in enumerate(f, 1):
                if CALL.search(code_of(line)):
                    found.append("%s:%d: QJsonDocument::fromJson outside the gate: use DeviceJson::parse" % (rel, n))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
