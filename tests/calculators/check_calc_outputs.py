#!/usr/bin/python3
"""Reads the calculators' workbooks (openpyxl) and drawings (ezdxf) back as
another program sees them: sheet names, cells, merges, formats, borders and
colours; layers and entities."""
import os
import subprocess
import sys
import tempfile

import openpyxl

failures = []
checks = 0
BLUE = "FF0000FF"


def check(what, got, want):
    global checks
    checks += 1
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


def near(what, got, want, tol):
    global checks
    checks += 1
    if got is None or abs(got - want) > tol:
        failures.append(f"{what}: got {got!r}, want {want!r} ± {tol}")


def chars(width):
    return (round(width * 7) - 5) / 7


def rgb(cell):
    c = cell.font.color
    return c.rgb if c is not None and c.type == "rgb" else None


def check_single_vcurve(folder):
    wb = openpyxl.load_workbook(os.path.join(folder, "单条竖曲线批量计算.xlsx"))
    check("vc sheets", wb.sheetnames, ["单条竖曲线批量计算"])
    ws = wb["单条竖曲线批量计算"]
    check("vc title", ws["A1"].value, "单条竖曲线高程计算成果表")
    check("vc title size", ws["A1"].font.sz, 16)
    check("vc merge", [str(r) for r in ws.merged_cells.ranges], ["A1:E1"])
    check("vc header", [c.value for c in ws[2]], ["序号", "桩号", "传统高程", "精确高程", "误差备注"])
    check("vc rows", [ws.cell(r, 2).value is None for r in (7, 8)], [False, True])
    check("vc stations", [ws.cell(r, 2).value for r in range(3, 8)],
          ["K0+000.000", "K0+050.000", "K0+100.000", "K0+150.000", "K0+200.000"])
    check("vc numbers", [ws.cell(r, 1).value for r in range(3, 8)], [1, 2, 3, 4, 5])
    check("vc row 50", [ws["C4"].value, ws["D4"].value], [100.75, 100.7501])
    near("vc diff 50", ws["E4"].value, -0.0001, 1e-9)
    check("vc format", ws["C5"].number_format, "0.0000")
    check("vc font", ws["B5"].font.sz, 11)
    check("vc centred", (ws["B5"].alignment.horizontal, ws["B5"].alignment.vertical), ("center", "center"))
    check("vc widths", [chars(ws.column_dimensions[c].width) for c in "ABCDE"], [5, 15, 12, 12, 12])
    check("vc border", ws["E9"].border.bottom.style, "thin")
    check("vc no border", ws["E10"].border.bottom.style, None)
    check("vc blue", rgb(ws["A9"]), BLUE)


def main():
    writer = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([writer, tmp], check=True)
        check_single_vcurve(tmp)
    for f in failures:
        print("FAIL", f)
    print(f"{checks - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
