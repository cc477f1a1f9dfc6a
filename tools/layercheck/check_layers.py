#!/usr/bin/env python3
"""Checks the whole source tree against the layer table (cmake/layers.txt).

A module is a folder: app/<folder> is the module <folder> (the files directly in app/ are
"main"); sdk/<library>, platform/<layer>, tests/<area>, tools/<tool>, bench/<area> and
fuzz/<area> are modules of those names ("sdk/Common", "tests/users"); the files directly in such
a folder belong to the folder ("tests"). tests/fixtures is data and is not read.

Includes: every `#include "..."` and `#include <...>` of a C/C++ file is resolved the way the
compiler would find it in our tree (a quoted one beside the file first, then the include folders
the CMake files declare); an include that does not land in the tree (system, Qt, ...) is not
ours. The edge <module> -> <module of the included file> must be allowed by the table.

Links: every link of a target of ours to a target of ours, as the CMake files declare it
(target_link_libraries, bv_app_module DEPS, the LIBS of bv_add_gtest, bv_add_fuzzer and
bv_add_benchmark), must be allowed too. At configure time CMake hands the links it really made
(--cmake-links FILE, one "<owner dir>\t<owner>\t<dep dir>\t<dep>" per line) to the same rules.

Edges that exist today and are to be removed are listed in known-violations.txt:
    <file>:<line> -> <include as written>     an include (the line is informative only)
    cmake <module> -> <module>                a link
Those pass; any other violation fails, naming the file and line.

    check_layers.py [--root DIR] [--layers FILE] [--known FILE] [--list | --graph]
    check_layers.py --cmake-links FILE [--root DIR] [--layers FILE] [--known FILE]
--list prints today's violations in the known-violations format and exits 0; --graph prints
the module graph (module -> module with include and link counts) and exits 0.
"""
import argparse
import collections
import fnmatch
import os
import re
import sys

CATEGORIES = ("sdk", "platform", "tests", "tools", "bench", "fuzz")
SKIP = {os.path.join("tests", "fixtures")}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
NAME = r"[A-Za-z0-9_]+(?:/[A-Za-z0-9_]+)?"


# ---------------------------------------------------------------------------------- the table
class Table:
    """The layer table: exact lines, wildcard lines ("tests/*") and what each may use."""

    def __init__(self, path):
        self.path = path
        self.exact = {}
        self.patterns = []
        groups = {}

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
                m = re.match(rf"^({NAME}|[A-Za-z0-9_]+/\*)\s*:(.*)$", line)
                if not m:
                    raise SystemExit(f"{where}: cannot read '{line}'")
                rule = expand(m.group(2).split(), where)
                if m.group(1).endswith("/*"):
                    self.patterns.append((m.group(1), rule))
                else:
                    self.exact[m.group(1)] = rule

    def rule(self, module):
        """What the module may use, or None when the table has no line for it."""
        if module in self.exact:
            return self.exact[module]
        for pattern, rule in self.patterns:
            if fnmatch.fnmatchcase(module, pattern):
                return rule
        return None

    def allows(self, module, target):
        return any(w == "*" or fnmatch.fnmatchcase(target, w) for w in self.rule(module) or ())


# ---------------------------------------------------------------------------------- modules
def module_of(rel):
    """The module of a path relative to the root, or None outside the checked folders."""
    parts = rel.replace(os.sep, "/").split("/")
    if parts[0] == "app":
        return parts[1] if len(parts) > 2 else "main"
    if parts[0] in CATEGORIES:
        return f"{parts[0]}/{parts[1]}" if len(parts) > 2 else parts[0]
    return None


def source_files(root):
    for top in ("app",) + CATEGORIES:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            rel = os.path.relpath(dirpath, root)
            dirnames[:] = sorted(d for d in dirnames if not d.startswith(".")
                                 and os.path.join(rel, d) not in SKIP)
            for fn in sorted(filenames):
                yield rel, fn


# ---------------------------------------------------------------------------------- CMake files
def cmake_calls(text, names):
    """Yields (command, words, line) for the calls of the named commands, comments removed."""
    text = re.sub(r"#[^\n]*", "", text)
    call = re.compile(r"\b(" + "|".join(names) + r")\s*\(([^)]*)\)")
    for m in call.finditer(text):
        yield m.group(1), m.group(2).split(), text.count("\n", 0, m.start()) + 1


def read_cmake(root):
    """The tree's CMake files: include folders, target -> (module, file), and declared links."""
    include_dirs, targets, links = [], {}, []
    files = []
    for rel, fn in source_files(root):
        if fn == "CMakeLists.txt":
            files.append(os.path.join(rel, fn))
    files.append(os.path.join("CMakeLists.txt"))
    files += [os.path.join("cmake", f) for f in sorted(os.listdir(os.path.join(root, "cmake")))
              if f.endswith(".cmake")] if os.path.isdir(os.path.join(root, "cmake")) else []
    define = ("add_library", "add_executable", "bv_app_module", "bv_add_gtest",
              "bv_add_fuzzer", "bv_add_benchmark")
    link = ("target_link_libraries", "bv_app_module", "bv_add_gtest", "bv_add_fuzzer",
            "bv_add_benchmark")
    parsed = []
    for rel in files:
        path = os.path.join(root, rel)
        if not os.path.isfile(path):
            continue
        here = os.path.dirname(rel)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        variables = {"PROJECT_SOURCE_DIR": ".", "CMAKE_SOURCE_DIR": ".",
                     "CMAKE_CURRENT_SOURCE_DIR": here, "CMAKE_CURRENT_LIST_DIR": here,
                     "CMAKE_CURRENT_FUNCTION_LIST_DIR": here}
        for _, words, _ in cmake_calls(text, ("set",)):
            if len(words) == 2 and words[1].startswith("${"):
                variables[words[0]] = words[1]

        def path_of(word, depth=0):
            m = re.match(r"^\$\{(\w+)\}(.*)$", word)
            if not m or m.group(1) not in variables or depth > 4:
                return None
            base = variables[m.group(1)]
            if base.startswith("${"):
                base = path_of(base, depth + 1)
                if base is None:
                    return None
            return os.path.normpath(os.path.join(base, m.group(2).lstrip("/")))

        for _, words, _ in cmake_calls(text, ("target_include_directories",)):
            for w in words[1:]:
                p = path_of(w)
                if p and not p.startswith("..") and os.path.isdir(os.path.join(root, p)):
                    include_dirs.append(p)
        module = module_of(os.path.join(here, "x")) if here else None
        for cmd, words, _ in cmake_calls(text, define):
            if words and module and not words[0].startswith("$"):
                name = ("bvapp_" + words[0]) if cmd == "bv_app_module" else words[0]
                targets[name] = (module, rel)
        parsed.append((rel, text))
    def known(name):
        # bvapp_<folder> is the module <folder>, declared or not.
        if name not in targets and re.match(r"^bvapp_\w+$", name):
            targets[name] = (name[len("bvapp_"):], os.path.join("app", name[len("bvapp_"):], "CMakeLists.txt"))
        return name in targets

    for rel, text in parsed:
        for cmd, words, line in cmake_calls(text, link):
            if not words:
                continue
            owner = ("bvapp_" + words[0]) if cmd == "bv_app_module" else words[0]
            if not known(owner):
                continue
            for w in words[1:]:
                if w != owner and known(w):
                    links.append((rel, line, owner, w))
    # Every app module and device library reaches app/ and sdk/, every test tests/ (the helpers
    # add them); app/ first, then the device libraries, as they reach the compiler.
    include_dirs += [d for d in ("app", "sdk", "tests") if os.path.isdir(os.path.join(root, d))]
    order = {"app": 0, "sdk": 1}
    seen = []
    for d in sorted(set(include_dirs), key=lambda d: (order.get(d, 2), d)):
        seen.append(d)
    return seen, targets, links


# ---------------------------------------------------------------------------------- includes
def resolve(root, here, quoted, name, include_dirs, cache):
    """The file (relative to root) an include lands on in our tree, or None."""
    key = (here if quoted else None, name)
    if key in cache:
        return cache[key]
    found = None
    for base in ([here] if quoted else []) + include_dirs:
        cand = os.path.normpath(os.path.join(base, name))
        if not cand.startswith("..") and os.path.isfile(os.path.join(root, cand)):
            found = cand
            break
    cache[key] = found
    return found


def include_edges(root, include_dirs, modules):
    """Yields (relative file, line number, include text, module, target module); notes in
    modules every module that has a source file (module -> its first folder)."""
    cache = {}
    for rel, fn in source_files(root):
        if not fn.endswith(SOURCE_SUFFIXES):
            continue
        path = os.path.join(rel, fn)
        module = module_of(path)
        modules.setdefault(module, rel)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for n, line in enumerate(f, 1):
                if "include" not in line:
                    continue
                m = INCLUDE.match(line)
                if not m:
                    continue
                hit = resolve(root, rel, m.group(1) == '"', m.group(2), include_dirs, cache)
                target = module_of(hit) if hit else None
                if target and target != module:
                    yield path, n, m.group(2), module, target


# ---------------------------------------------------------------------------------- checking
def read_known(path):
    includes, links = set(), set()
    if not os.path.exists(path):
        return includes, links
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            m = re.match(rf"^cmake\s+({NAME})\s*->\s*({NAME})$", line)
            if m:
                links.add((m.group(1), m.group(2)))
                continue
            m = re.match(r"^(\S+?):\d+\s*->\s*(\S+)$", line)
            if not m:
                raise SystemExit(f"{path}:{n}: cannot read '{line}'")
            includes.add((m.group(1), m.group(2)))
    return includes, links


class Checker:
    def __init__(self, root, layers, known_path):
        self.root = root
        self.table = Table(layers)
        self.known_path = known_path
        self.known_includes, self.known_links = read_known(known_path)
        self.errors, self.found, self.listing = [], set(), []
        self.missing = set()

    def may(self, module):
        rule = self.table.rule(module)
        return " ".join(sorted(rule)) if rule else "nothing"

    def has_line(self, module, where):
        if self.table.rule(module) is not None:
            return True
        if module not in self.missing:
            self.missing.add(module)
            self.errors.append(f"{where}: no line for module '{module}' in "
                               f"{os.path.relpath(self.table.path, self.root)}")
        return False

    def report(self, module, entry, key, known, error):
        self.listing.append(entry)
        if key in known:
            self.found.add(key)
        else:
            self.errors.append(f"{error}; {module} may use: {self.may(module)}")

    def include(self, rel, n, name, module, target):
        if not self.has_line(module, os.path.dirname(rel)) or self.table.allows(module, target):
            return
        self.report(module, f"{rel}:{n} -> {name}", (rel, name), self.known_includes,
                    f"{rel}:{n}: {module} may not include \"{name}\" (module {target})")

    def link(self, where, module, owner, target, dep):
        if module == target or not self.has_line(module, where) or self.table.allows(module, target):
            return
        self.report(module, f"cmake {module} -> {target}", (module, target), self.known_links,
                    f"{where}: {owner} ({module}) may not link {dep} ({target})")

    def finish(self, list_only, quiet_ok=False):
        if list_only:
            print("\n".join(dict.fromkeys(self.listing)))
            return 0
        for stale in sorted((self.known_includes | self.known_links) - self.found):
            print(f"note: known violation gone, remove it from "
                  f"{os.path.relpath(self.known_path, self.root)}: {stale[0]} -> {stale[1]}",
                  file=sys.stderr)
        for e in self.errors:
            print(e, file=sys.stderr)
        if self.errors:
            print(f"layer check: {len(self.errors)} violation(s)", file=sys.stderr)
            return 1
        if not quiet_ok:
            print("layer check: ok")
        return 0


def check_tree(root, layers, known, mode):
    c = Checker(root, layers, known)
    include_dirs, targets, links = read_cmake(root)
    modules = {}
    app = os.path.join(root, "app")
    for d in sorted(os.listdir(app)) if os.path.isdir(app) else []:
        if os.path.isdir(os.path.join(app, d)) and not d.startswith("."):
            modules[d] = f"app/{d}"
    graph = collections.defaultdict(lambda: [0, 0])
    for rel, n, name, module, target in include_edges(root, include_dirs, modules):
        graph[(module, target)][0] += 1
        c.include(rel, n, name, module, target)
    for module, where in sorted(modules.items()):
        c.has_line(module, where)
    seen = set()
    for rel, line, owner, dep in links:
        module, target = targets[owner][0], targets[dep][0]
        if module != target:
            graph[(module, target)][1] += 1
        if (module, target) in seen:
            continue
        seen.add((module, target))
        c.link(f"{rel}:{line}", module, owner, target, dep)
    if mode == "graph":
        print("# module -> module: includes, links")
        for (m, t), (inc, lnk) in sorted(graph.items()):
            print(f"{m} -> {t}: {inc} include(s), {lnk} link(s)")
        return 0
    return c.finish(mode == "list")


def check_cmake_links(root, layers, known, path):
    """The links CMake made, as written by bv_layer_check_links at the end of configure."""
    c = Checker(root, layers, known)
    seen = set()
    with open(path, encoding="utf-8") as f:
        for raw in f:
            parts = raw.rstrip("\n").split("\t")
            if len(parts) != 4:
                continue
            odir, owner, ddir, dep = parts
            module, target = module_of(os.path.join(odir, "x")), module_of(os.path.join(ddir, "x"))
            if not module or not target or (owner, dep) in seen:
                continue
            seen.add((owner, dep))
            c.link(os.path.join(odir, "CMakeLists.txt"), module, owner, target, dep)
    # Only the links are checked here: known include entries are not "gone".
    c.found |= c.known_includes
    return c.finish(False, quiet_ok=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    ap.add_argument("--layers")
    ap.add_argument("--known")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--graph", action="store_true")
    ap.add_argument("--cmake-links")
    a = ap.parse_args()
    root = os.path.abspath(a.root)
    layers = a.layers or os.path.join(root, "cmake", "layers.txt")
    known = a.known or os.path.join(root, "tools", "layercheck", "known-violations.txt")
    if a.cmake_links:
        return check_cmake_links(root, layers, known, a.cmake_links)
    return check_tree(root, layers, known, "list" if a.list else "graph" if a.graph else "check")


if __name__ == "__main__":
    sys.exit(main())
