#!/usr/bin/env python3
"""Rewrites the scale points of the LV2 bundle's dsp.ttl in plain values.

JUCE 7's LV2 wrapper writes a choice parameter's scale points as normalised values (0 to 1)
while the parameter's range is its plain one (0 to the last index), so a host that shows the
labels picks the wrong step: "Free" (the last rate) would be sent as 1, the second rate. JUCE 8
writes plain values. A parameter is rewritten only when its points run from 0 to 1 and its
maximum is above 1, so a description that is right already stays as it is.

Usage: fix_lv2_scale_points.py BUNDLE_DIR
"""
import pathlib
import re
import sys

VALUE = re.compile(r"^(\s*rdf:value )(\S+)( ;\s*)$")


def fix_block(lines):
    text = "".join(lines)
    low = re.search(r"lv2:minimum (\S+)", text)
    high = re.search(r"lv2:maximum (\S+)", text)
    values = [float(m.group(2)) for m in (VALUE.match(l) for l in lines) if m]
    if not (low and high and values):
        return lines, False
    lo, hi = float(low.group(1).rstrip(";")), float(high.group(1).rstrip(";"))
    if hi <= 1.0 or values[0] != 0.0 or abs(values[-1] - 1.0) > 1e-6:
        return lines, False
    fixed = []
    for line in lines:
        m = VALUE.match(line)
        if m:
            plain = lo + float(m.group(2)) * (hi - lo)
            line = "%s%s%s" % (m.group(1), ("%.6g" % round(plain, 4)), m.group(3))
        fixed.append(line)
    return fixed, True


def main():
    ttl = pathlib.Path(sys.argv[1]) / "dsp.ttl"
    lines = ttl.read_text(encoding="utf-8").splitlines(keepends=True)
    out, block, changed = [], [], 0
    for line in lines:
        if line.startswith("plug:") or not line.startswith(("\t", " ")):
            fixed, did = fix_block(block)
            out += fixed
            changed += did
            block = []
        block.append(line)
    fixed, did = fix_block(block)
    out += fixed
    changed += did
    if changed:
        ttl.write_text("".join(out), encoding="utf-8")
    print("fix_lv2_scale_points: %d parameters rewritten in %s" % (changed, ttl))


if __name__ == "__main__":
    main()
