#!/usr/bin/python3
"""Reads the sample workbook written by the program back with openpyxl and
checks what another program sees: sheet names, values, merges, number
formats, font sizes and colours, borders, alignment and column widths."""
import os
import subprocess
import sys
import tempfile
import zipfile

import openpyxl

failures = []
checks = 0


def check(what, got, want):
    global checks
    checks += 1
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


def chars(width):
    # Stored widths include the cell padding; the shown width in characters.
    return (round(width * 7) - 5) / 7


def main():
    writer = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "线路参数.xlsx")
        subprocess.run([writer, path], check=True)
        wb = openpyxl.load_workbook(path)
        with zipfile.ZipFile(path) as z:
            strings = z.read("xl/sharedStrings.xml").decode("utf-8")

    check("sheet names", wb.sheetnames, ["平曲线 ", "竖曲线 ", "超高加宽"])

    h = wb["平曲线 "]
    check("title", h["A1"].value, "平曲线参数数据")
    check("J1", h["J1"].value, 0)
    check("merges", sorted(str(r) for r in h.merged_cells.ranges), ["A1:I1"])
    check("heading", [h.cell(2, c).value for c in range(1, 10)],
          ["序号", "起点桩号", "终点桩号", "起点坐标X", "起点坐标Y", "起点方位角", "起点半径", "终点半径", "备注"])
    check("row 3", [h.cell(3, c).value for c in range(1, 9)],
          [1, "K0+0.000", 120.5, 3512345.1234, 512345.6789, "012°34′56.78″", 0, 0])
    check("row 5", [h.cell(5, c).value for c in range(1, 9)],
          [3, "K0+200.000", 356.789, 3512460.5, 512420.0625, "012°34′56.78″", 800, -800])
    check("D3 format", h["D3"].number_format, "0.0000")
    check("E5 format", h["E5"].number_format, "0.0000")
    check("C3 format", h["C3"].number_format, "General")
    check("A1 size", h["A1"].font.sz, 19)
    check("B3 size", h["B3"].font.sz, 11)
    check("A1 alignment", (h["A1"].alignment.horizontal, h["A1"].alignment.vertical), ("center", "center"))
    check("E4 alignment", (h["E4"].alignment.horizontal, h["E4"].alignment.vertical), ("center", "center"))
    # Colour index 3 over the data rows; BGR 255 below them: both red.
    check("colour index 3", h["D3"].font.color.rgb, "FFFF0000")
    check("BGR 255", h["C50"].font.color.rgb, "FFFF0000")
    check("BGR 0x0080FF", h["B8"].font.color.rgb, "FFFF8000")
    check("bold", h["B8"].font.b, True)
    title_colour = h["A1"].font.color
    check("title colour automatic", title_colour is None or title_colour.type == "theme", True)
    for cell in ("A2", "I2", "E4", "I6"):
        b = h[cell].border
        check(f"{cell} borders", (b.left.style, b.right.style, b.top.style, b.bottom.style),
              ("thin", "thin", "thin", "thin"))
    check("A7 borders", h["A7"].border.left.style, None)
    widths = {c: chars(h.column_dimensions[c].width) for c in "ABCDEFGHI"}
    check("widths", widths, {"A": 5, "B": 15, "C": 15, "D": 15, "E": 15, "F": 18, "G": 12, "H": 12, "I": 16})
    # Control characters are kept in the file in the standard escape, and a
    # literal escape-like text has its "_" escaped (openpyxl decodes these
    # only partly, so the file's text is checked).
    check("control character", "<t>a_x0001_z</t>" in strings, True)
    check("literal escape", "<t>x_x005F_x0041_y</t>" in strings, True)

    v = wb["竖曲线 "]
    check("v merges", sorted(str(r) for r in v.merged_cells.ranges), ["A1:E1"])
    check("v row 3", [v.cell(3, c).value for c in range(2, 5)], ["K1+020.500", 102.25, 5000])
    check("v C3 format", v["C3"].number_format, "0.0000")
    check("BGR 65280", v["B50"].font.color.rgb, "FF00FF00")
    check("colour index 7", v["B3"].font.color.rgb, "FFFF00FF")

    s = wb["超高加宽"]
    check("s merges", sorted(str(r) for r in s.merged_cells.ranges), ["A1:K1", "A2:E2", "F2:F6"])
    check("slope values", (s["C4"].value, s["D4"].value), (-0.02, -0.015))
    check("slope formats", (s["C4"].number_format, s["D4"].number_format), ("0%", "0.00%"))
    check("s sizes", (s["A1"].font.sz, s["A2"].font.sz, s["B4"].font.sz), (16, 13, 9))
    check("colour index 5", s["W6"].font.color.rgb, "FF0000FF")

    for f in failures:
        print("FAIL", f)
    print(f"{checks - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
