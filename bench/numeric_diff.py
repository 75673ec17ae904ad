#!/usr/bin/env python3
"""Compares two text outputs line by line: lines must be equal, or both
numbers within a tolerance. Prints how many lines differ and by how much.
Usage: numeric_diff.py FILE_A FILE_B [TOLERANCE]   (exit 1 beyond tolerance)"""
import sys

a_path, b_path = sys.argv[1], sys.argv[2]
tolerance = float(sys.argv[3]) if len(sys.argv) > 3 else 1e-9
with open(a_path, "rb") as fa, open(b_path, "rb") as fb:
    a, b = fa.read().split(b"\n"), fb.read().split(b"\n")
if len(a) != len(b):
    print(f"line counts differ: {len(a)} and {len(b)}")
    sys.exit(1)
numeric, worst, bad = 0, 0.0, 0
for la, lb in zip(a, b):
    if la == lb:
        continue
    try:
        d = abs(float(la) - float(lb))
    except ValueError:
        bad += 1
        continue
    numeric += 1
    worst = max(worst, d)
    if d > tolerance:
        bad += 1
print(f"{len(a)} lines: {numeric} numbers differ (largest {worst:.3g}), {bad} beyond {tolerance:g} or not numbers")
sys.exit(1 if bad else 0)
