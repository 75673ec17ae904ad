"""Reads a drawing written by the drawing service with ezdxf, an independent
DXF reader, and checks that it audits clean and that texts, layers, styles,
the block with its hatch and the references come back as written.

Usage: check_dxf_ezdxf.py <drawing_dxf_sample program> <output.dxf>
"""
import math
import subprocess
import sys

import ezdxf
from ezdxf import recover

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def close(a, b, tol=1e-9):
    return abs(a - b) <= tol


def main():
    program, path = sys.argv[1], sys.argv[2]
    subprocess.run([program, path], check=True)
    raw = open(path, "rb").read()
    check(raw.count(b"\n") == raw.count(b"\r\n"), "every line ends with CR LF")
    check(b"3456789.1234\r\n" in raw and b"3456789.1233999" not in raw, "reals without binary noise")

    # The plain loader, then its auditor: no errors.
    doc = ezdxf.readfile(path)
    audit = doc.audit()
    check(len(audit.errors) == 0, "audit errors: %s" % [e.message for e in audit.errors])
    check(doc.dxfversion == "AC1015", "AutoCAD 2000 format, got %s" % doc.dxfversion)
    check(doc.header["$DWGCODEPAGE"] == "ANSI_936", "code page ANSI_936")
    check(doc.encoding in ("cp936", "gbk"), "decoded as the Chinese code page, got %s" % doc.encoding)
    check(doc.header["$INSUNITS"] == 6, "units metres")
    check(doc.header["$PDMODE"] == 2 and doc.header["$PDSIZE"] == 2, "point style variables")

    # The recovering loader also resolves \U+XXXX escapes.
    doc, auditor = recover.readfile(path)
    check(not auditor.has_errors, "recover errors: %s" % [e.message for e in auditor.errors])

    layers = {
        "道路中心线": (7, 25), "多段线": (7, 25), "桩号标注": (3, 20), "点": (2, -3),
        "结构物": (6, 20), "结构物轴线": (3, 20), "桥盖梁垫石柱": (6, 20), "桥承台桩基": (5, 20),
        "桥轴线": (3, 20), "横断面线": (1, 20), "边框": (5, 35), "桥桩序号": (3, 20),
        "一览表表框": (3, 20), "一览表字体": (1, 20),
    }
    for name, (color, lw) in layers.items():
        if not doc.layers.has_entry(name):
            failures.append("layer %s missing" % name)
            continue
        layer = doc.layers.get(name)
        check(layer.dxf.color == color, "layer %s colour %s" % (name, layer.dxf.color))
        check(layer.dxf.lineweight == lw, "layer %s lineweight %s" % (name, layer.dxf.lineweight))

    fonts = {s.dxf.name: s.dxf.font for s in doc.styles}
    check(fonts.get("桩号标注") == "txt", "style 桩号标注 font txt, got %r" % fonts.get("桩号标注"))
    check(fonts.get("线元表") == "宋体", "style 线元表 font 宋体, got %r" % fonts.get("线元表"))
    check(doc.styles.get("线元表").get_extended_font_data()[0] == "宋体", "TrueType face 宋体")

    msp = doc.modelspace()
    texts = {t.dxf.text: t for t in msp.query("TEXT")}
    for want in ("K1+234.567", "桩号标注中文", "한글 K2", "K1"):
        check(want in texts, "text %r (have %r)" % (want, list(texts)))
    if "桩号标注中文" in texts:
        t = texts["桩号标注中文"]
        check(t.dxf.layer == "桩号标注" and t.dxf.style == "桩号标注", "text layer and style")
        check(close(t.dxf.get("rotation", 0), 0), "az 0 text is horizontal")
    if "K1+234.567" in texts:
        t = texts["K1+234.567"]
        check(t.dxf.halign == 1 and t.dxf.valign == 1, "bottom centre alignment")
        check(close(t.dxf.rotation, math.degrees(1.5 * 3.14159265358979 - 0.3)), "rotation 3pi/2 - az")
        check(close(t.dxf.align_point[0], 512345.6789) and close(t.dxf.align_point[1], 3456789.1234),
              "alignment point is (Y, X)")

    post = doc.blocks.get("公里标")
    check(post is not None, "block 公里标")
    if post is not None:
        kinds = [e.dxftype() for e in post]
        check(kinds == ["LINE", "CIRCLE", "ARC", "LINE", "HATCH"], "block contents %s" % kinds)
        hatches = post.query("HATCH")
        if hatches:
            h = hatches[0]
            check(h.dxf.solid_fill == 1 and h.dxf.pattern_name == "SOLID", "solid hatch")
            edges = [e for p in h.paths for e in p.edges]
            check(len(h.paths) == 1 and len(edges) == 2, "one loop of two edges")
            arcs = [e for e in edges if type(e).__name__ == "ArcEdge"]
            check(len(arcs) == 1 and close(arcs[0].radius, 2.5) and close(arcs[0].start_angle, 90)
                  and close(arcs[0].end_angle, 270), "the half circle on the -x side")

    inserts = {i.dxf.name: i for i in msp.query("INSERT")}
    check("公里标" in inserts and "线元要素表" in inserts, "block references %s" % list(inserts))
    if "公里标" in inserts:
        want = math.degrees(-3.14159265358979 / 2 - 0.5) % 360
        check(close(inserts["公里标"].dxf.rotation, want), "insert rotation %s, want %s"
              % (inserts["公里标"].dxf.rotation, want))
    table = doc.blocks.get("线元要素表")
    check(table is not None and [t.dxf.text for t in table.query("TEXT")] == ["线元要素一览表", "起点桩号"],
          "element table texts")

    arcs = msp.query("ARC")
    check(len(arcs) == 1 and arcs[0].dxf.color == 1, "red arc")
    lines = msp.query("LINE")
    check(len(lines) == 4, "line, its two offset copies and the polar line, got %d" % len(lines))

    if failures:
        for f in failures:
            print("FAIL:", f)
        return 1
    print("ezdxf read %s: all checks passed" % path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
