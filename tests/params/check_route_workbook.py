#!/usr/bin/python3
"""The route-parameter workbook seen from other programs: openpyxl reads the
backup of the sample project (sheet names, values, merges, number formats,
font sizes and colours, borders, widths); input workbooks written by openpyxl
(XLSX) and xlwt (legacy XLS) are converted into the parameter files."""
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl
import xlwt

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


def lines(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        data = f.read()
    check(f"{name} line ends", data.endswith(b"\r\n") and b"\n" not in data.replace(b"\r\n", b""), True)
    return data.decode("gb18030").split("\r\n")[:-1]


def borders(cell):
    b = cell.border
    return (b.left.style, b.right.style, b.top.style, b.bottom.style)


THIN = ("thin",) * 4
NONE = (None,) * 4


def check_backup(path):
    wb = openpyxl.load_workbook(path)
    check("sheet names", wb.sheetnames, ["平曲线 ", "竖曲线 ", "超高加宽"])

    h = wb["平曲线 "]
    check("h title", (h["A1"].value, h["A1"].font.sz), ("平曲线参数数据", 19))
    check("J1", h["J1"].value, 0)
    check("h merges", sorted(str(r) for r in h.merged_cells.ranges), ["A1:I1"])
    check("h headings", [h.cell(2, c).value for c in range(1, 10)],
          ["序号", "起点桩号", "终点桩号", "起点坐标X", "起点坐标Y", "起点方位角", "起点半径", "终点半径", "备注"])
    check("h row 3", [h.cell(3, c).value for c in range(1, 9)],
          [1, "K0+000.000", "K0+420.000", 2856432.125, 438215.647, "052°18′30.45″", 0, 0])
    check("h row 17", [h.cell(17, c).value for c in (1, 2, 3, 6, 8)],
          [15, "K3+940.000", "K4+900.000", "053°04′20.64″", 0])
    check("h row 18 empty", h["B18"].value, None)
    check("h D/E format", (h["D3"].number_format, h["E17"].number_format, h["C3"].number_format),
          ("0.0000", "0.0000", "General"))
    check("h sizes", (h["B3"].font.sz, h["M5"].font.sz), (11, 11))
    check("h alignment", (h["F9"].alignment.horizontal, h["F9"].alignment.vertical), ("center", "center"))
    check("h colour index 3", (h["A3"].font.color.rgb, h["I18"].font.color.rgb), ("FFFF0000", "FFFF0000"))
    check("h BGR 255 below", h["C50"].font.color.rgb, "FFFF0000")
    check("h borders", [borders(h[c]) for c in ("A2", "I2", "E10", "A18", "I18")], [THIN] * 5)
    check("h no border below", (borders(h["A19"]), borders(h["J5"])), (NONE, NONE))
    check("h widths", {c: chars(h.column_dimensions[c].width) for c in "ABCDEFGHI"},
          {"A": 5, "B": 15, "C": 15, "D": 15, "E": 15, "F": 18, "G": 12, "H": 12, "I": 16})

    v = wb["竖曲线 "]
    check("v merges", sorted(str(r) for r in v.merged_cells.ranges), ["A1:E1"])
    check("v title", (v["A1"].value, v["A1"].font.sz), ("竖曲线参数数据", 19))
    check("v headings", [v.cell(2, c).value for c in range(1, 6)], ["序号", "变坡点桩号", "变坡点高程", "变坡点半径", "备注"])
    check("v row 4", [v.cell(4, c).value for c in range(1, 5)], [2, "K0+650.000", 131.5, 12000])
    check("v C format", v["C4"].number_format, "0.0000")
    check("v colour index 7", v["B10"].font.color.rgb, "FFFF00FF")
    check("v BGR 65280 below", v["B50"].font.color.rgb, "FF00FF00")
    check("v borders", (borders(v["E11"]), borders(v["E12"])), (THIN, NONE))

    s = wb["超高加宽"]
    check("s merges", sorted(str(r) for r in s.merged_cells.ranges),
          sorted(["A1:K1", "M1:W1", "A2:E2", "G2:K2", "M2:Q2", "S2:W2", "F2:F18", "L2:L18", "R2:R18"]))
    check("s titles", [s[c].value for c in ("A1", "M1", "A2", "G2", "M2", "S2")],
          ["横坡数据", "加宽数据", "左线横坡", "右线横坡", "左线加宽", "右线加宽"])
    check("s headings", [s.cell(3, c).value for c in range(1, 24) if c not in (6, 12, 18)],
          ["序号", "桩号", "左横1", "左横2", "左横3", "序号", "桩号", "右横1", "右横2", "右横3",
           "序号", "桩号", "左宽1", "左宽2", "左宽3", "序号", "桩号", "右宽1", "右宽2", "右宽3"])
    check("s sizes", (s["A1"].font.sz, s["M1"].font.sz, s["S2"].font.sz, s["B4"].font.sz), (16, 16, 13, 9))
    check("s slopes", [s.cell(6, c).value for c in range(1, 6)], [3, "K0+560.000", 0.04, 0.04, -0.04])
    check("s slope format", s["C6"].number_format, "0%")
    check("s widths", [s.cell(6, c).value for c in range(19, 24)], [3, "K0+560.000", 4.25, 0.75, 1.5])
    check("s colour index 5", (s["A4"].font.color.rgb, s["W18"].font.color.rgb), ("FF0000FF", "FF0000FF"))
    check("s borders", (borders(s["W18"]), borders(s["W19"])), (THIN, NONE))
    check("s widths", [chars(s.column_dimensions[c].width) for c in "ABCFLR"], [4, 9, 6, 1, 2, 1])


def write_input_openpyxl(path):
    wb = openpyxl.Workbook()
    h = wb.active
    h.title = "平曲线 "
    h["A1"] = "平曲线参数数据"
    h["J1"] = 1
    h.append(["序号", "起点桩号", "终点桩号", "起点坐标X", "起点坐标Y", "起点方位角", "起点半径", "终点半径", "备注"])
    h.append([1, "K0+000", "K0+420", 2856432.125, 438215.647, 52.183045, 0, 0])
    h.append([2, "K0+420", "K0+560", None, None, None, 0, 800])
    h.append([3, "K0+560", 940, None, None, None, 800, 800])
    v = wb.create_sheet("竖曲线 ")
    v["A1"] = "竖曲线参数数据"
    v.append(["序号", "变坡点桩号", "变坡点高程", "变坡点半径", "备注"])
    v.append([1, "K0+000", 125, 0])
    v.append([2, "K0+650", 131.5, 12000])
    v.append([3, 1500, "124.7", 0])
    s = wb.create_sheet("超高加宽")
    rows = {1: ["K0+000", -0.02, -0.02, -0.04], 7: ["K1+020.5", -0.02, 0.015, -0.04],
            13: ["K0+000", 3.75, 0.75, 1.5], 19: ["K0+000", 3.75, 0.75, 1.5]}
    for first, values in rows.items():
        s.cell(4, first, 1)
        for i, value in enumerate(values):
            cell = s.cell(4, first + 1 + i, value)
            if first < 13 and i > 0:
                cell.number_format = "0.00%"
    wb.save(path)


def write_input_xlwt(path):
    wb = xlwt.Workbook()
    h = wb.add_sheet("平曲线 ")
    h.write(0, 9, 0)
    for c, value in enumerate([1, "K0+000", "K0+420", 2856432.125, 438215.647, "052°18′30.45″", 0, 0]):
        h.write(2, c, value)
    v = wb.add_sheet("竖曲线 ")
    for r, row in enumerate([[1, "K0+000", 125, 0], [2, "K0+650", 131.5, 12000]]):
        for c, value in enumerate(row):
            v.write(2 + r, c, value)
    s = wb.add_sheet("超高加宽")
    for first in (0, 6, 12, 18):
        for i, value in enumerate([1, "K0+000", -0.02 if first < 12 else 3.75, -0.02 if first < 12 else 0.75,
                                   -0.04 if first < 12 else 1.5]):
            s.write(3, first + i, value)
    wb.save(path)


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "root")
        subprocess.run([tool, root, "sample"], check=True)
        params = os.path.join(root, "测试", "参数文件")
        out = subprocess.run([tool, root, "backup"], check=True, capture_output=True, text=True).stdout
        backup = os.path.join(params, "线路参数.xlsx")
        check("backup path", out, backup + "\n")
        check_backup(backup)

        # The backup itself, converted back.
        sample_alignment = lines(params, "平曲线参数.txt")
        shutil.copy(backup, os.path.join(params, "线路参数录入.xlsx"))
        subprocess.run([tool, root, "import"], check=True, capture_output=True)
        converted = lines(params, "平曲线参数.txt")
        check("round trip count", len(converted), len(sample_alignment))
        check("round trip row 3", converted[2], "560.000,940.000,2856771.2198,438661.1932,057.191862,800,800")

        # openpyxl input with the chain flag set.
        xlsx = os.path.join(params, "线路参数录入.xlsx")
        write_input_openpyxl(xlsx)
        r = subprocess.run([tool, root, "import"], capture_output=True, text=True)
        check("openpyxl import status", (r.returncode, r.stderr.count("数据转换成txt文本数据完毕")), (0, 1))
        got = [row.split(",") for row in lines(params, "平曲线参数.txt")]
        check("chained rows", len(got), 3)
        if len(got) == 3:
            check("row 1", ",".join(got[0]), "0.000,420.000,2856432.1250,438215.6470,052.183045,0,0")
            want = [s.split(",") for s in sample_alignment[1:3]]
            for i in (1, 2):
                w = want[i - 1]
                check(f"row {i + 1} stations, azimuth, radii", [got[i][k] for k in (0, 1, 4, 5, 6)],
                      [w[0], w[1], w[4].rjust(10, "0"), w[5], w[6]])
                for k in (2, 3):
                    check(f"row {i + 1} field {k + 1}", abs(float(got[i][k]) - float(want[i - 1][k])) < 2e-4, True)
        check("profile", lines(params, "竖曲线参数.txt"),
              ["0.000,125.0000,0", "650.000,131.5000,12000", "1500.000,124.7000,0"])
        check("left slopes", lines(params, "左横.txt"), ["0.000,-2,-2,-4"])
        check("right slopes", lines(params, "右横.txt"), ["1020.500,-2,1.5,-4"])
        check("left widths", lines(params, "左宽.txt"), ["0.000,3.75,0.75,1.5"])
        saved = openpyxl.load_workbook(xlsx)
        h = saved["平曲线 "]
        check("saved sheets", saved.sheetnames, ["平曲线 ", "竖曲线 ", "超高加宽"])
        check("saved chain D4", abs(h["D4"].value - 2856688.9173) < 2e-4, True)
        check("saved chain F4", h["F4"].value, 52.183045)
        check("saved I3", h["I3"].value, "052°18′30.45″")

        # A legacy XLS input is kept; the updated workbook is written beside it.
        os.remove(xlsx)
        xls = os.path.join(params, "线路参数录入.xls")
        write_input_xlwt(xls)
        with open(xls, "rb") as f:
            xls_bytes = f.read()
        r = subprocess.run([tool, root, "import"], capture_output=True, text=True)
        check("xls import", (r.returncode, r.stdout.split("\n")[0]), (0, xlsx))
        with open(xls, "rb") as f:
            check("xls kept", f.read() == xls_bytes, True)
        check("xls alignment", lines(params, "平曲线参数.txt"),
              ["0.000,420.000,2856432.1250,438215.6470,052.183045,0,0"])
        check("xls right widths", lines(params, "右宽.txt"), ["0.000,3.75,0.75,1.5"])
        check("xls left slopes", lines(params, "左横.txt"), ["0.000,-2,-2,-4"])
        check("xlsx beside", openpyxl.load_workbook(xlsx)["平曲线 "]["I3"].value, 52.183045)

    for f in failures:
        print("FAIL", f)
    print(f"{checks - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
