"""Reads, with ezdxf, a plan drawing to which a structure, a bridge with pile
caps, bearing pads and piles were added: it must audit clean, keep what it
held before, and hold each addition on its own layer.

Usage: check_plan_ezdxf.py <structures_plan_sample program> <output.dxf>
"""
import subprocess
import sys
from collections import Counter

import ezdxf

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def main():
    program, path = sys.argv[1], sys.argv[2]
    subprocess.run([program, path], check=True)
    doc = ezdxf.readfile(path)
    audit = doc.audit()
    check(len(audit.errors) == 0, "audit errors: %s" % [e.message for e in audit.errors])

    msp = doc.modelspace()
    kinds = Counter((e.dxf.layer, e.dxftype()) for e in msp)

    # What the plan held before.
    centre = [e for e in msp.query("LWPOLYLINE") if e.dxf.layer == "道路中心线"]
    check(len(centre) == 1, "the centre line is still there")
    if centre:
        pts = [tuple(round(c, 4) for c in p[:2]) for p in centre[0].get_points()]
        check(pts == [(438215.647, 2856432.125), (438547.9988, 2856688.9173)], "centre line vertices %s" % pts)
    texts = {t.dxf.text: t for t in msp.query("TEXT")}
    check("K0+000" in texts and texts["K0+000"].dxf.layer == "桩号标注", "the station label is still there")
    check(kinds[("桩号标注", "CIRCLE")] == 1, "the circle is still there")

    # The structure: three outlines, its axis, the leader and the station text.
    check(kinds[("结构物", "LWPOLYLINE")] == 3, "structure outlines %d" % kinds[("结构物", "LWPOLYLINE")])
    check(kinds[("结构物轴线", "LWPOLYLINE")] == 2, "structure axis and leader")
    check("K1+250.500" in texts and texts["K1+250.500"].dxf.layer == "结构物轴线", "structure station text")
    for e in msp.query("LWPOLYLINE"):
        if e.dxf.layer == "结构物":
            pts = list(e.get_points())
            check(len(pts) == 5 and pts[0][:2] == pts[-1][:2], "outline closes on its first vertex")

    # The bridge: four piers with caps, columns, pile caps and labels.
    piers = 4
    check(kinds[("桥盖梁垫石柱", "CIRCLE")] == piers * 4, "columns")
    check(kinds[("桥承台桩基", "LWPOLYLINE")] == piers * 2, "pile caps")
    check(kinds[("桥桩序号", "TEXT")] == piers * 2 and kinds[("桥桩序号", "CIRCLE")] == piers, "pier labels")
    for serial in ("1", "2", "3", "4"):
        check(serial in texts and texts[serial].dxf.layer == "桥桩序号", "serial %s" % serial)
    check("K1+790" in texts, "station label of the last pier")
    # Pads (8 per pier) and caps (2 per pier) on layer 7; piles (4 per pier).
    check(kinds[("桥盖梁垫石柱", "LWPOLYLINE")] == piers * 2 + piers * 8, "caps and pads")
    check(kinds[("桥轴线", "LWPOLYLINE")] == piers * 3 + piers * 16, "bridge axes and pad centre lines")
    check(kinds[("桥承台桩基", "CIRCLE")] == piers * 4, "piles")
    check(doc.header["$PDMODE"] == 2 and doc.header["$PDSIZE"] == 2, "point style variables")

    for name in ("结构物", "结构物轴线", "桥盖梁垫石柱", "桥承台桩基", "桥轴线", "桥桩序号"):
        check(doc.layers.has_entry(name), "layer %s" % name)

    if failures:
        for f in failures:
            print("FAIL:", f)
        return 1
    print("ezdxf read %s: %d entities, all checks passed" % (path, len(msp)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
