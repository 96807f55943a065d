#!/usr/bin/env python3
"""The guide's road of one frame, its start and stop and its threads name
functions with the files that hold them, as "`Function` (`path`)" or
"`Function` in `path`": every such function must be defined in the file
named, so that a function moved or renamed leaves the guide failing here
rather than quietly wrong."""
import os
import re
import sys

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
GUIDE = os.path.join(TOP, "docs", "ARCHITECTURE.md")
# The sections that follow the code step by step; the checklists name files
# to edit, not functions.
SECTIONS = ("The road of one frame", "Start and stop")

# One name or several ("`A`, `B` and `C` (`path`)") before the file.
PAIR = re.compile(r"((?:`\w+`(?:,\s*|\s+and\s+))*`\w+`)\s+(?:\(|in\s+)`([\w/]+\.(?:cpp|h))`")


def sections(text):
    parts = re.split(r"^## ", text, flags=re.M)
    return "\n".join(p for p in parts if p.startswith(SECTIONS))


def pairs(text):
    # A pair may be broken over two lines of the guide.
    flat = " ".join(sections(text).split())
    return [(name, path) for names, path in PAIR.findall(flat) for name in re.findall(r"`(\w+)`", names)]


def source_of(path):
    for root in ("src", "src/ports/win32"):
        full = os.path.join(TOP, root, path)
        if os.path.isfile(full):
            with open(full, encoding="utf-8") as f:
                return f.read()
    return None


def defines(source, name):
    """A definition at namespace scope: the name and its parameters at the
    start of a line's declaration, its body before any ';'; for a class, one
    of its members defined there."""
    if re.search(r"^[A-Za-z][^;{}()\n]*\b" + name + r"::\w+\s*\(", source, flags=re.M):
        return True
    for m in re.finditer(r"^[A-Za-z][^;{}()\n]*\b" + name + r"\s*\(", source, flags=re.M):
        rest = source[m.end():]
        body, end = rest.find("{"), rest.find(";")
        if body >= 0 and (end < 0 or body < end):
            return True
    return False


def faults(text, lookup=source_of):
    found = pairs(text)
    if not found:
        return ["no `Function` (`path`) pairs found in the guide's road"]
    bad = []
    for name, path in found:
        source = lookup(path)
        if source is None:
            bad.append(f"{name}: no file {path}")
        elif not defines(source, name):
            bad.append(f"{name} is not defined in {path}")
    return bad


def self_check():
    """The check itself over a small guide: a function the guide puts in the
    wrong file, or in a file that is not there, is found."""
    files = {"a/One.cpp": "int Here(int x)\n{\n    return x;\n}\nint Declared(int x);\n"}
    guide = ("## The road of one frame\n`Here` (`a/One.cpp`), `Declared` in `a/One.cpp`,\n"
             "`Gone` (`a/Two.cpp`), `Here` and\n`Missing` (`a/One.cpp`)\n## Checklists\n`Ignored` (`a/Three.cpp`)\n")
    got = faults(guide, files.get)
    want = ["Declared is not defined in a/One.cpp", "Gone: no file a/Two.cpp", "Missing is not defined in a/One.cpp"]
    return [] if got == want else [f"the check over a small guide gave {got}, not {want}"]


def main():
    with open(GUIDE, encoding="utf-8") as f:
        bad = self_check() + faults(f.read())
    for line in bad:
        print(f"docs/ARCHITECTURE.md: {line}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
