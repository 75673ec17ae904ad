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


def check_arc(folder):
    wb = openpyxl.load_workbook(os.path.join(folder, "圆弧批量计算.xlsx"))
    check("arc sheets", wb.sheetnames, ["圆弧批量计算"])
    ws = wb["圆弧批量计算"]
    check("arc title", (ws["A1"].value, ws["A1"].font.sz), ("圆弧批量计算坐标表", 16))
    check("arc merges", sorted(str(r) for r in ws.merged_cells.ranges),
          sorted(["A1:I1", "A2:A3", "B2:B3", "C2:D2", "E2:F2", "G2:H2", "I2:I3"]))
    check("arc head", [ws["A2"].value, ws["B2"].value, ws["C2"].value, ws["E2"].value, ws["G2"].value,
                       ws["I2"].value], ["序号", "桩号", "左边桩5米", "中桩", "右边桩5米", "切线方位角"])
    check("arc head 3", [ws.cell(3, c).value for c in range(3, 9)], ["X坐标", "Y坐标"] * 3)
    check("arc stations", [ws.cell(r, 2).value for r in range(4, 10)],
          ["K0+000.000", "K0+050.000", "K0+100.000", "K0+150.000", "K0+157.080", None])
    check("arc first row", [ws.cell(4, c).value for c in range(1, 10)],
          [1, "K0+000.000", 0, -5, 0, 0, 0, 5, "000°00′00.00″"])
    check("arc widths", [chars(ws.column_dimensions[c].width) for c in "ABHI"], [5, 15, 15, 18])
    check("arc format", ws["H5"].number_format, "0.000")
    check("arc border", (ws["I10"].border.left.style, ws["I11"].border.left.style), ("thin", None))
    check("arc blue", (rgb(ws["B9"]), rgb(ws["B3"])), (BLUE, None))


def check_arc_drawing(folder):
    import ezdxf
    doc = ezdxf.readfile(os.path.join(folder, "圆弧.dxf"))
    auditor = doc.audit()
    check("arc dxf audit errors", len(auditor.errors), 0)
    msp = doc.modelspace()
    by_layer = {}
    for e in msp:
        by_layer.setdefault((e.dxf.layer, e.dxftype()), []).append(e)
    check("arc dxf axes", len(by_layer.get(("结构物轴线", "LWPOLYLINE"), [])), 4)
    check("arc dxf chords", len(by_layer.get(("多段线", "LWPOLYLINE"), [])), 2)
    arcs = by_layer.get(("道路中心线", "ARC"), [])
    check("arc dxf arcs", len(arcs), 1)
    if arcs:
        a = arcs[0]
        near("arc centre x", a.dxf.center.x, 100, 1e-6)
        near("arc centre y", a.dxf.center.y, 0, 1e-6)
        near("arc radius", a.dxf.radius, 100, 1e-9)
        near("arc start", a.dxf.start_angle, 90, 1e-6)
        near("arc end", a.dxf.end_angle, 180, 1e-6)
        check("arc colour", a.dxf.color, 1)
    points = by_layer.get(("点", "POINT"), [])
    check("arc dxf point", len(points), 1)
    check("arc pdmode", doc.header.get("$PDMODE"), 2)


def check_crossing(folder):
    wb = openpyxl.load_workbook(os.path.join(folder, "平交口逐桩坐标.xlsx"))
    check("crossing sheets", wb.sheetnames, ["平交口逐桩坐标 "])
    ws = wb["平交口逐桩坐标 "]
    check("crossing title", (ws["A1"].value, ws["A1"].font.sz), ("平交口逐桩坐标表", 19))
    check("crossing merge", [str(r) for r in ws.merged_cells.ranges], ["A1:E1"])
    check("crossing head", [c.value for c in ws[2]][:5], ["序号", "桩号", "X坐标", "Y坐标", "备注"])
    stations = [ws.cell(r, 2).value for r in range(3, ws.max_row + 1)]
    blocks, current = [], []
    for s in stations + [None, None]:
        if s is None:
            if current:
                blocks.append(current)
            current = []
        else:
            current.append(s)
    check("crossing blocks", [b[0][:2] for b in blocks], ["AK", "BK", "CK", "DK"])
    check("crossing block starts", [b[0][2:] for b in blocks], ["0+000.000"] * 4)
    check("crossing A stations", blocks[0][:3] if blocks else None, ["AK0+000.000", "AK0+010.000", "AK0+020.000"])
    check("crossing numbers", isinstance(ws["C3"].value, float) or isinstance(ws["C3"].value, int), True)
    check("crossing format", ws["D3"].number_format, "0.0000")
    check("crossing widths", [chars(ws.column_dimensions[c].width) for c in "ABE"], [5, 15, 15])
    last = max(r for r in range(3, ws.max_row + 1) if ws.cell(r, 2).value is not None)
    check("crossing border", (ws.cell(last + 2, 5).border.top.style, ws.cell(last + 3, 5).border.top.style),
          ("thin", None))
    check("crossing blue", rgb(ws.cell(last, 2)), BLUE)
    check("crossing red beside", rgb(ws["F3"]), "FFFF0000")


def check_crossing_drawing(folder):
    import ezdxf
    doc = ezdxf.readfile(os.path.join(folder, "平交口.dxf"))
    check("crossing dxf audit errors", len(doc.audit().errors), 0)
    counts = {}
    for e in doc.modelspace():
        key = (e.dxf.layer, e.dxftype())
        counts[key] = counts.get(key, 0) + 1
    check("crossing dxf entities", counts, {
        ("桥承台桩基", "LWPOLYLINE"): 1, ("桥轴线", "LWPOLYLINE"): 2, ("桥轴线", "LINE"): 2,
        ("横断面线", "LWPOLYLINE"): 8, ("横断面线", "ARC"): 4, ("边框", "TEXT"): 4})
    texts = sorted(e.dxf.text for e in doc.modelspace().query("TEXT"))
    check("crossing letters", texts, ["A", "B", "C", "D"])
    radii = sorted(round(e.dxf.radius, 6) for e in doc.modelspace().query("ARC"))
    check("crossing radii", radii, [20, 30, 40, 50])


def main():
    writer = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([writer, tmp], check=True)
        check_single_vcurve(tmp)
        check_arc(tmp)
        check_arc_drawing(tmp)
        check_crossing(tmp)
        check_crossing_drawing(tmp)
    for f in failures:
        print("FAIL", f)
    print(f"{checks - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
