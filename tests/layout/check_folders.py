#!/usr/bin/env python3
"""Checks that the source folders show the layers.

  check_folders.py <source-dir>

- No folder holds both a window source (one that includes wxWidgets or GTK,
  directly or through the project's own headers) and a toolkit-free source.
- The folders' includes form no circle.
- No include reaches another folder by a relative path ("../"), which would
  get past the include roots that keep each library to the folders beneath it.

Prints each fault and exits 1, or exits 0 when there is none.
"""

import collections
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp")
TOOLKIT_PREFIXES = ("wx/", "gtk/", "gdk/")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)


def source_files(root):
    """Every C++ source below root, by its path relative to root; build trees
    (folders holding a CMakeCache.txt) and hidden folders are left out."""
    found = {}
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = sorted(
            name for name in subfolders
            if not name.startswith(".")
            and not os.path.exists(os.path.join(folder, name, "CMakeCache.txt")))
        for name in names:
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.relpath(os.path.join(folder, name), root)
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
                    found[path] = INCLUDE.findall(text.read())
    return found


def resolve(files, including, name):
    """The project file an include names: beside the including file, else from
    the source root; None for a header outside the project."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
    if beside in files:
        return beside
    return name if name in files else None


def main(root):
    files = source_files(root)
    faults = []
    includes = {}
    for path, found in files.items():
        includes[path] = []
        for kind, name in found:
            if kind == '"' and ".." in name.split("/"):
                faults.append(f"{path}: includes \"{name}\" by a relative path")
            target = resolve(files, path, name) if kind == '"' else None
            if target is not None:
                includes[path].append(target)

    uses_toolkit = {}

    def window(path, seen=()):
        if path in uses_toolkit:
            return uses_toolkit[path]
        result = any(name.startswith(TOOLKIT_PREFIXES) for _, name in files[path])
        for target in includes[path]:
            if target not in seen and window(target, seen + (path,)):
                result = True
        uses_toolkit[path] = result
        return result

    by_folder = collections.defaultdict(lambda: {True: [], False: []})
    for path in files:
        by_folder[os.path.dirname(path)][window(path)].append(path)
    for folder, kinds in sorted(by_folder.items()):
        if kinds[True] and kinds[False]:
            faults.append(f"{folder or '.'}/ mixes window sources ({', '.join(sorted(kinds[True])[:3])}, ...) "
                          f"and toolkit-free sources ({', '.join(sorted(kinds[False])[:3])}, ...)")

    edges = collections.defaultdict(set)
    for path, targets in includes.items():
        for target in targets:
            if os.path.dirname(target) != os.path.dirname(path):
                edges[os.path.dirname(path)].add(os.path.dirname(target))
    # A circle is a path from a folder back to itself; each is told once.
    told = set()
    for start in sorted(edges):
        stack, seen = [(start, [start])], set()
        while stack:
            folder, trail = stack.pop()
            for following in sorted(edges[folder]):
                if following == start:
                    if frozenset(trail) not in told:
                        told.add(frozenset(trail))
                        faults.append("the includes of " + " -> ".join(trail + [start]) + " form a circle")
                    stack = []
                    break
                if following not in seen:
                    seen.add(following)
                    stack.append((following, trail + [following]))

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
