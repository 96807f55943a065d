#!/usr/bin/env python3
"""Fails when a file includes a folder above its own.

The folders of a tree are layers, listed here from the ground up; a file may
include its own folder and any folder listed before it, never one after it.
A folder that is not listed fails too, so a new folder gets its place here
(and in docs/ARCHITECTURE.md) before it gets files.

    check-layers.py [ROOT]     checks ROOT/src and ROOT/testhost
"""
import os
import re
import sys

LAYERS = {
    "src": [
        "ports", "ports/win32",
        "math",
        "host",
        "settings",
        "tracker",
        "pilot",
        "cameras",
        "sound",
        "input",
        "ui",
        "module",
    ],
    # The stand-in DLLs are binaries of their own: they include nothing of the
    # host, and the host includes only their interface headers.
    "testhost": [
        "stubs/acontain",
        "stubs/dinput8",
        "stubs/nullmodule",
        "platform",
        "world",
        "scenario",
        "draw",
        "windows",
        "app",
        "steps",
    ],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path, root):
    return os.path.dirname(os.path.relpath(path, root)).replace(os.sep, "/")


def check(root, layers):
    rank = {name: i for i, name in enumerate(layers)}
    faults = []
    for dirpath, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h", ".rc")):
                continue
            path = os.path.join(dirpath, name)
            own = folder_of(path, root)
            if own == "" and name.endswith(".txt"):
                continue
            if own not in rank:
                faults.append(f"{path}: folder '{own}' has no layer")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                target = os.path.dirname(included)
                if target == "" or target == own:
                    continue
                if target not in rank:
                    # An include relative to the file or outside the tree.
                    continue
                if rank[target] > rank[own]:
                    faults.append(f"{path}: includes {included}, from a layer above '{own}'")
    return faults


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    faults = []
    for tree, layers in LAYERS.items():
        root = os.path.join(top, tree)
        if os.path.isdir(root):
            faults += check(root, layers)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers")
        return 1
    print("every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
