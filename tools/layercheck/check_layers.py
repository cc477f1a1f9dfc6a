#!/usr/bin/env python3
"""Checks the app modules against the layer table (cmake/layers.txt).

Every `#include "..."` of a file under app/<module>/ is resolved (beside the file, then from
app/, then the device libraries as "sdk") and the edge <module> -> <target module> must be
allowed by the table. The CMake links of each module (bv_app_module DEPS and
target_link_libraries of bvapp_<module>) must be allowed too.

Edges that exist today and are to be removed are listed in known-violations.txt:
    app/<file>:<line> -> <include as written>     an include (the line is informative only:
                                                   it drifts as the file changes)
    cmake <module> -> <module or sdk>             a CMake link
Those pass; any other violation fails, naming the file and line.

    check_layers.py [--root DIR] [--layers FILE] [--known FILE] [--list]
--list prints today's violations in the known-violations format and exits 0.
"""
import argparse
import os
import re
import sys

SDK_FOLDERS = ("BvNet", "BvPlay", "Common")
SDK_TARGETS = ("BvNet", "BvPlay", "BvCommon", "BvRecordFile")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_layers(path):
    """Returns {module: set of allowed targets}; '*' allows everything."""
    groups = {}
    table = {}

    def expand(words, where):
        out = []
        for w in words:
            if w.startswith("@"):
                if w[1:] not in groups:
                    raise SystemExit(f"{where}: unknown group {w}")
                out.extend(groups[w[1:]])
            else:
                out.append(w)
        return out

    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            where = f"{path}:{n}"
            m = re.match(r"^@(\w+)\s*=(.*)$", line)
            if m:
                groups[m.group(1)] = expand(m.group(2).split(), where)
                continue
            m = re.match(r"^(\w+)\s*:(.*)$", line)
            if not m:
                raise SystemExit(f"{where}: cannot read '{line}'")
            table[m.group(1)] = set(expand(m.group(2).split(), where))
    return table


def read_known(path):
    includes, links = set(), set()
    if not os.path.exists(path):
        return includes, links
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            m = re.match(r"^cmake\s+(\w+)\s*->\s*(\w+)$", line)
            if m:
                links.add((m.group(1), m.group(2)))
                continue
            m = re.match(r"^(\S+?):\d+\s*->\s*(\S+)$", line)
            if not m:
                raise SystemExit(f"{path}:{n}: cannot read '{line}'")
            includes.add((m.group(1), m.group(2)))
    return includes, links


def allowed(table, module, target):
    rule = table.get(module, set())
    return "*" in rule or target in rule


def resolve(app, here, name):
    """The module an include lands in, or None when it is not ours (system, Qt, ...)."""
    for base in (here, app):
        cand = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(cand):
            rel = os.path.relpath(cand, app)
            if rel.startswith(".."):
                break
            parts = rel.split(os.sep)
            return parts[0] if len(parts) > 1 else None
    if name.split("/", 1)[0] in SDK_FOLDERS:
        return "sdk"
    return None


def app_modules(app):
    return sorted(d for d in os.listdir(app)
                  if os.path.isdir(os.path.join(app, d)) and not d.startswith("."))


def include_edges(root, app, module):
    """Yields (relative file, line number, include text, target module)."""
    for dirpath, dirnames, filenames in os.walk(os.path.join(app, module)):
        dirnames.sort()
        for fn in sorted(filenames):
            if not fn.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(dirpath, fn)
            with open(path, encoding="utf-8", errors="replace") as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = resolve(app, dirpath, m.group(1))
                    if target and target != module:
                        yield os.path.relpath(path, root), n, m.group(1), target


def cmake_edges(app, module):
    """Yields (line number, target module) for the CMake links of app/<module>."""
    path = os.path.join(app, module, "CMakeLists.txt")
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"#[^\n]*", "", text)
    call = re.compile(r"\b(bv_app_module|target_link_libraries)\s*\(([^)]*)\)")
    for m in call.finditer(text):
        words = m.group(2).split()
        if not words:
            continue
        if m.group(1) == "bv_app_module":
            owner = words[0]
        else:
            owner = words[0][len("bvapp_"):] if words[0].startswith("bvapp_") else None
        if owner != module:
            continue
        line = text.count("\n", 0, m.start()) + 1
        for w in words[1:]:
            if w.startswith("bvapp_"):
                yield line, w[len("bvapp_"):]
            elif w in SDK_TARGETS:
                yield line, "sdk"


def check(root, layers, known_path, list_only=False):
    app = os.path.join(root, "app")
    table = read_layers(layers)
    known_includes, known_links = read_known(known_path)
    errors, found, listing = [], set(), []

    # Every edge a module may not have is listed; a known violation only counts as found.
    def report(module, entry, key, known, error):
        listing.append(entry)
        if key in known:
            found.add(key)
        else:
            errors.append(f"{error}; {module} may use: {' '.join(sorted(table[module])) or 'nothing'}")

    for module in app_modules(app):
        if module not in table:
            errors.append(f"app/{module}: no line for module '{module}' in {os.path.relpath(layers, root)}")
            continue
        for rel, n, name, target in include_edges(root, app, module):
            if allowed(table, module, target):
                continue
            report(module, f"{rel}:{n} -> {name}", (rel, name), known_includes,
                   f"{rel}:{n}: {module} may not include \"{name}\" (module {target})")
        seen = set()
        for n, target in cmake_edges(app, module):
            if target == module or allowed(table, module, target) or (module, target) in seen:
                continue
            seen.add((module, target))
            report(module, f"cmake {module} -> {target}", (module, target), known_links,
                   f"app/{module}/CMakeLists.txt:{n}: {module} may not link {target}")

    if list_only:
        print("\n".join(listing))
        return 0
    for stale in sorted((known_includes | known_links) - found):
        print(f"note: known violation gone, remove it from {os.path.relpath(known_path, root)}: "
              f"{stale[0]} -> {stale[1]}", file=sys.stderr)
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print(f"layer check: {len(errors)} violation(s)", file=sys.stderr)
        return 1
    print("layer check: ok")
    return 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    ap.add_argument("--layers")
    ap.add_argument("--known")
    ap.add_argument("--list", action="store_true")
    a = ap.parse_args()
    layers = a.layers or os.path.join(a.root, "cmake", "layers.txt")
    known = a.known or os.path.join(a.root, "tools", "layercheck", "known-violations.txt")
    return check(a.root, layers, known, a.list)


if __name__ == "__main__":
    sys.exit(main())
