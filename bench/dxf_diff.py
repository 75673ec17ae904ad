#!/usr/bin/env python3
"""Compares two DXF files group by group: the group codes must be the same
in the same order, and so must every value, except reals (codes 10-59,
110-149, 210-239, 1010-1059), which may differ by the tolerance. Prints how
many reals differ and the largest difference (and where).
Usage: dxf_diff.py FILE_A FILE_B [TOLERANCE]   (exit 1 beyond tolerance)"""
import sys


def groups(path):
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    lines = [l.rstrip(b"\r") for l in lines]
    return [(int(lines[i]), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def is_real(code):
    return 10 <= code <= 59 or 110 <= code <= 149 or 210 <= code <= 239 or 1010 <= code <= 1059


a_path, b_path = sys.argv[1], sys.argv[2]
tolerance = float(sys.argv[3]) if len(sys.argv) > 3 else 1e-9
a, b = groups(a_path), groups(b_path)
if len(a) != len(b):
    print(f"group counts differ: {len(a)} and {len(b)}")
    sys.exit(1)
reals = differ = beyond = other = 0
worst, where = 0.0, None
for i, ((ca, va), (cb, vb)) in enumerate(zip(a, b)):
    if ca != cb:
        print(f"group {i}: codes differ ({ca} and {cb})")
        sys.exit(1)
    if va == vb:
        reals += is_real(ca)
        continue
    if not is_real(ca):
        other += 1
        if other <= 3:
            print(f"group {i} (code {ca}): {va!r} and {vb!r}")
        continue
    reals += 1
    d = abs(float(va) - float(vb))
    differ += 1
    if d > worst:
        worst, where = d, (i, ca, va.decode(), vb.decode())
    if d > tolerance:
        beyond += 1
print(f"{len(a)} groups, {reals} reals: {differ} differ (largest {worst:.3g}"
      + (f" at group {where[0]}, code {where[1]}: {where[2]} and {where[3]}" if where else "")
      + f"), {beyond} beyond {tolerance:g}; {other} other values differ")
sys.exit(1 if beyond or other else 0)
