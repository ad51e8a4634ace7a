#!/usr/bin/env python3
"""Prints which folders of src/ include which, and fails when the includes go round in a loop.

Usage: include_graph.py [SRC_DIR]. A folder is a top-level directory of src/ (its subfolders count as
itself); a file directly in src/ is its own node. Exit status 1 names every loop found.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/', re.M)


def graph(src):
    folders = {d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d))}
    edges = {}
    for root, _, files in os.walk(src):
        rel = os.path.relpath(root, src)
        for name in files:
            if not name.endswith((".h", ".cpp", ".rc", ".inc")):
                continue
            node = name if rel == "." else rel.split(os.sep)[0]
            edges.setdefault(node, set())
            with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                for target in INCLUDE.findall(f.read()):
                    if target in folders and target != node:
                        edges[node].add(target)
                        edges.setdefault(target, set())
    return edges


def loops(edges):
    """Strongly connected components with more than one folder (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    edges = graph(src)
    for node in sorted(edges):
        print(f"{node} -> {', '.join(sorted(edges[node])) or '(nothing)'}")
    bad = loops(edges)
    for component in bad:
        inside = [f"{a} -> {b}" for a in component for b in sorted(edges[a]) if b in component]
        print(f"LOOP among {', '.join(component)}: {'; '.join(inside)}", file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
