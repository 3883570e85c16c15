#!/usr/bin/env python3
"""Fails on an include loop between the folders of a source folder.

    include_loops.py ROOT PREFIX

Each folder right under ROOT is a room, and ROOT's own files are one more; a file's
`#include "PREFIX/..."` lines name the room it uses. A loop (a room that reaches itself through
its includes) is printed with the includes that make it, and the exit status is 1.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def room_of(relative):
    parts = relative.split("/")
    return parts[0] if len(parts) > 1 else "(own files)"


def edges(root, prefix):
    found = {}
    for folder, _, files in os.walk(root):
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            source = room_of(os.path.relpath(path, root))
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or not m.group(1).startswith(prefix + "/"):
                        continue
                    target = room_of(m.group(1)[len(prefix) + 1:])
                    if target != source:
                        where = f"{os.path.relpath(path)}:{number} includes {m.group(1)}"
                        found.setdefault((source, target), where)
    return found


def loops(found):
    graph = {}
    for source, target in found:
        graph.setdefault(source, set()).add(target)
    cycles, state, stack = [], {}, []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                cycles.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node)
    return cycles


def main():
    root, prefix = sys.argv[1], sys.argv[2]
    found = edges(root, prefix)
    cycles = loops(found)
    for cycle in cycles:
        print("include loop: " + " -> ".join(cycle))
        for a, b in zip(cycle, cycle[1:]):
            print("  " + found[(a, b)])
    return 1 if cycles else 0


if __name__ == "__main__":
    sys.exit(main())
