"""Writes the plan and the cross-section drawing of the sample project and
reads both back with ezdxf, an independent DXF reader: the audit finds no
errors, and the plan's and sections' parts come back where they belong.

Usage: check_drawings_ezdxf.py <plan_write_sample program> <root folder>
"""
import shutil
import subprocess
import sys

import ezdxf

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def audited(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    check(len(auditor.errors) == 0, "%s: audit errors %s" % (path, [e.message for e in auditor.errors]))
    return doc


def check_plan(path):
    doc = audited(path)
    msp = doc.modelspace()
    centre = msp.query('*[layer=="道路中心线"]')
    kinds = {}
    for e in centre:
        kinds[e.dxftype()] = kinds.get(e.dxftype(), 0) + 1
    # The sample route: 4 straights, 4 arcs, 7 spirals, each with two edges.
    check(kinds == {"LINE": 12, "ARC": 12, "LWPOLYLINE": 21}, "centre line and edges %s" % kinds)
    texts = [t.dxf.text for t in msp.query('TEXT[layer=="桩号标注"]')]
    for km in ("K0", "K1", "K2", "K3", "K4"):
        check(texts.count(km) == 1, "kilometre post %s" % km)
    check("K4+900.000" in texts and "K0+750.000" in texts, "special stakes at the end and an arc midpoint")
    inserts = [i.dxf.name for i in msp.query("INSERT")]
    check(inserts.count("公里标") == 5 and inserts.count("线元要素表") == 1, "block references %s" % inserts)
    post = doc.blocks.get("公里标")
    hatches = post.query("HATCH")
    check(len(hatches) == 1 and hatches[0].dxf.solid_fill == 1, "solid half disc in the post block")
    table = doc.blocks.get("线元要素表")
    cells = [t.dxf.text for t in table.query("TEXT")]
    check(len(cells) == 1 + 8 + 15 * 8, "element table texts: %d" % len(cells))
    check(len(table.query("LINE")) == 2 + 1 + 16 + 1 + 8, "element table lines")
    check(doc.styles.get("线元表").dxf.font == "宋体", "table text style")


def check_sections(path):
    doc = audited(path)
    msp = doc.modelspace()
    sections = msp.query('LWPOLYLINE[layer=="横断面线"]')
    frames = msp.query('LWPOLYLINE[layer=="边框"]')
    check(len(sections) == 25, "25 sections, got %d" % len(sections))
    check(len(frames) == 3, "three column frames, got %d" % len(frames))
    texts = [t.dxf.text for t in msp.query("TEXT")]
    check(texts.count("1:1.5") == 50, "slope ratio texts")
    check("K2+400" in texts, "station text")


def main():
    program, root = sys.argv[1], sys.argv[2]
    shutil.rmtree(root, ignore_errors=True)
    out = subprocess.run([program, root], check=True, capture_output=True, text=True).stdout.split("\n")
    check_plan(out[0])
    check_sections(out[1])
    if failures:
        for f in failures:
            print("FAIL:", f)
        return 1
    print("ezdxf read both drawings: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
