#!/usr/bin/env python3
"""Writes the source file that builds the package's sample bindings into the
module (the bindings of a first start), from cmake/SampleBindings.cpp.in.

  embed-sample-bindings.py TEMPLATE SAMPLE OUT

The sample goes in as a raw string, byte for byte; OUT is rewritten only when
its text changes, so that an unchanged sample rebuilds nothing."""
import os
import sys


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    template, sample, out = argv[1:]
    with open(sample, encoding="ascii", newline="") as f:
        text = f.read()
    if ')sample"' in text:
        print("%s holds the text that ends its built-in copy" % sample, file=sys.stderr)
        return 1
    with open(template, encoding="ascii") as f:
        source = f.read().replace("@ORBISIGHT_SAMPLE_BINDINGS@", text)
    old = None
    if os.path.exists(out):
        with open(out, encoding="ascii", newline="") as f:
            old = f.read()
    if old != source:
        os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
        with open(out, "w", encoding="ascii", newline="") as f:
            f.write(source)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
