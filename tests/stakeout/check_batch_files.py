#!/usr/bin/python3
"""Runs the batch commands of routestake-cli on the sample project and checks
the files as other programs read them: CSV files decode as GB18030, end their
lines with CR LF and have as many fields on every line as on the header; the
stake list workbook reads back with openpyxl."""
import csv
import io
import os
import subprocess
import sys
import tempfile

import openpyxl

CLI = sys.argv[1]


def run(root, *args):
    out = subprocess.run([CLI, "--root", root, *args], capture_output=True, check=False)
    if out.returncode != 0:
        sys.exit(f"{' '.join(args)} failed ({out.returncode}): {out.stderr.decode()}")
    return out.stdout.decode().strip()


def check_csv(path, rows):
    data = open(path, "rb").read()
    text = data.decode("gb18030")
    lines = text.split("\r\n")
    assert lines[-1] == "", f"{path}: last line not ended by CR LF"
    assert "\n" not in text.replace("\r\n", ""), f"{path}: bare line feed"
    table = list(csv.reader(io.StringIO(text, newline="")))
    widths = {len(r) for r in table}
    assert len(widths) == 1, f"{path}: field counts {sorted(widths)}"
    assert len(table) == rows + 1, f"{path}: {len(table) - 1} rows, expected {rows}"
    return table


with tempfile.TemporaryDirectory() as root:
    run(root, "new", "示例", "--sample")
    p = ["-p", "示例"]
    for mode, width in (("coord", 7), ("elev", 5), ("3d", 8)):
        table = check_csv(run(root, *p, "stake-batch", "--from", "0", "--to", "4900", "--step", "10",
                              "--offset", "-5", "--mode", mode), 491)
        assert len(table[0]) == width, (mode, table[0])
        assert table[1][0] == " 1 ", table[1]
    # The measured points: stakes at 7.5 m, moved 0.1 m up, in the data collector's form.
    coords = check_csv(run(root, *p, "stake-batch", "--from", "5", "--to", "4895", "--step", "7",
                           "--offset", "7.5", "--mode", "3d", "--centre-elevation"), 699)
    points = os.path.join(root, "points.dat")
    with open(points, "w", encoding="gb18030", newline="") as f:
        for i, row in enumerate(coords[1:], 1):
            f.write(f"P{i},,{row[4]},{row[3]},{float(row[5]) + 0.1:.3f}\r\n")
    table = check_csv(run(root, *p, "inverse-batch", points), 699)
    for row in table[1:]:
        assert abs(float(row[6]) - 7.5) < 0.002, row
        assert abs(float(row[9]) - 0.1) < 0.002, row
    check_csv(run(root, *p, "subgrade-batch", "--from", "0", "--to", "4900", "--step", "20",
                  "--thickness", "0.6"), 246)
    check_csv(run(root, *p, "subgrade-batch", "--from", "0", "--to", "4900", "--step", "20",
                  "--offsets", "-13,,,,0,,,,13"), 246)
    check_csv(run(root, *p, "section-points", "--from", "100", "--to", "4900", "--step", "25"), 193)

    # The stake list: a workbook of stations, offsets and right angles.
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Sheet1"
    for r, (k, d, a) in enumerate((("K1+250", 7.5, 90), (1300.5, -3, 90), ("K2+000", 0, 45.3)), 1):
        sheet.cell(r, 1, k)
        sheet.cell(r, 2, d)
        sheet.cell(r, 3, a)
    chosen = os.path.join(root, "stations.xlsx")
    book.save(chosen)
    before = open(chosen, "rb").read()
    saved = run(root, *p, "stake-list", chosen)
    assert os.path.dirname(saved).endswith("计算结果"), saved
    assert open(chosen, "rb").read() == before, "the chosen workbook was changed"
    result = openpyxl.load_workbook(saved)["Sheet1"]
    for r in range(1, 4):
        x, y, z, az = (result.cell(r, c).value for c in range(4, 8))
        assert isinstance(x, float) and isinstance(y, float), (r, x, y)
        assert isinstance(az, str) and az.endswith("″"), (r, az)
        assert z is not None, r
    assert result.cell(4, 4).value is None
    # A second run never replaces the first result.
    again = run(root, *p, "stake-list", chosen)
    assert again != saved and os.path.exists(saved), (saved, again)

print("ok")
