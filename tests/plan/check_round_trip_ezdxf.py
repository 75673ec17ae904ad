"""The plan drawing as surveyors use it: drawn by the program, edited in a CAD
program (here ezdxf adds one of every kind the program does not draw), then a
bridge and measured points plotted into it and the plan drawn again by the
program. Every added thing must come back equal, the bridge and the points
must be there, and ezdxf's audit must find nothing to report or fix.

Usage: check_round_trip_ezdxf.py <routestake-cli> <plan_plot_points> <work folder>
"""
import math
import os
import re
import shutil
import subprocess
import sys

import ezdxf

PROJECT = "示例项目"
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def run(*args):
    r = subprocess.run(list(args), capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit("%s failed (%d): %s %s" % (args, r.returncode, r.stdout, r.stderr))
    return r.stdout


def audited(path, what):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    check(not auditor.errors, "%s: audit errors %s" % (what, [e.message for e in auditor.errors]))
    check(not auditor.fixes, "%s: audit fixes %s" % (what, [e.message for e in auditor.fixes]))
    return doc


def add_user_content(path):
    """One of each kind the program does not draw; returns {handle: fingerprint}."""
    doc = ezdxf.readfile(path)
    msp = doc.modelspace()
    doc.linetypes.new("用户虚线", dxfattribs={"description": "- - -", "pattern": [1.0, 0.6, -0.4]})
    doc.layers.new("用户层", dxfattribs={"color": 4, "linetype": "用户虚线", "lineweight": 30})
    doc.appids.new("RS_USER")
    x0, y0 = msp.query("LINE")[0].dxf.start.x, msp.query("LINE")[0].dxf.start.y
    at = lambda dx, dy: (x0 + dx, y0 + dy)
    added = []
    added.append(msp.add_mtext("第一行\\P第二行 note", dxfattribs={"layer": "用户层", "char_height": 2.5,
                                                                  "insert": at(10, 10)}))
    dim = msp.add_linear_dim(base=at(0, 30), p1=at(0, 20), p2=at(40, 20), dxfattribs={"layer": "用户层"})
    dim.render()
    added.append(dim.dimension)
    added.append(msp.add_spline([at(0, 0), at(10, 5), at(20, -5), at(30, 0)], dxfattribs={"layer": "用户层"}))
    added.append(msp.add_ellipse(at(50, 50), major_axis=(10, 0, 0), ratio=0.5, dxfattribs={"layer": "用户层"}))
    added.append(msp.add_leader([at(60, 60), at(70, 70), at(80, 70)], dxfattribs={"layer": "用户层"}))
    added.append(msp.add_solid([at(90, 0), at(95, 0), at(90, 5), at(95, 5)], dxfattribs={"color": 2}))
    hatch = msp.add_hatch(color=3, dxfattribs={"layer": "用户层"})
    hatch.set_pattern_fill("ANSI31", scale=0.5)
    hatch.paths.add_polyline_path([at(100, 0), at(110, 0), at(110, 10), at(100, 10)], is_closed=True)
    added.append(hatch)
    block = doc.blocks.new("用户块", base_point=(0, 0))
    block.add_circle((0, 0), 1.5)
    block.add_attdef("编号", (2, 0), dxfattribs={"height": 1.0})
    ref = msp.add_blockref("用户块", at(120, 0), dxfattribs={"layer": "用户层"})
    ref.add_auto_attribs({"编号": "井-7"})
    added.append(ref)
    image_def = doc.add_image_def("用户照片.png", size_in_pixel=(640, 480))
    added.append(msp.add_image(image_def, insert=at(130, 0), size_in_units=(6.4, 4.8)))
    line = msp.add_line(at(0, -10), at(50, -10), dxfattribs={"layer": "用户层", "linetype": "用户虚线"})
    line.set_xdata("RS_USER", [(1000, "测点备注"), (1040, 12.5), (1070, 3)])
    added.append(line)
    doc.header["$USERI1"] = 4711
    doc.saveas(path)
    # As ezdxf reads them back from the file (defaults made explicit).
    saved = ezdxf.readfile(path)
    return {e.dxf.handle: fingerprint(saved.entitydb.get(e.dxf.handle)) for e in added}, "用户块"


def fingerprint(e):
    attribs = {}
    for key, value in e.dxfattribs().items():
        if key in ("owner", "handle"):
            continue
        attribs[key] = tuple(value) if hasattr(value, "__iter__") and not isinstance(value, str) else value
    fp = {"type": e.dxftype(), "attribs": attribs}
    if e.has_xdata("RS_USER"):
        fp["xdata"] = [tuple(t) for t in e.get_xdata("RS_USER")]
    if e.dxftype() == "MTEXT":
        fp["text"] = e.text
    if e.dxftype() == "SPLINE":
        fp["points"] = [tuple(p) for p in e.fit_points] + [tuple(p) for p in e.control_points]
    if e.dxftype() == "POLYLINE":
        fp["vertices"] = [tuple(v.dxf.location) for v in e.vertices]
    if e.dxftype() == "LEADER":
        fp["vertices"] = [tuple(v) for v in e.vertices]
    if e.dxftype() == "HATCH":
        fp["paths"] = len(e.paths)
        fp["pattern"] = e.dxf.pattern_name
    if e.dxftype() == "INSERT":
        fp["attribs_text"] = sorted((a.dxf.tag, a.dxf.text) for a in e.attribs)
    if e.dxftype() == "DIMENSION":
        fp["block"] = e.dxf.geometry
    return fp


def check_versions(work, plotter, plan):
    """Plan drawings saved by CAD programs of R12 to R2018 (ANSI and, from
    R2007 on, UTF-8): points plotted into them keep every entity, the version
    stays where it was newer than R2000, and the audit stays clean."""
    for ver in ("R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"):
        doc = ezdxf.new(ver)
        msp = doc.modelspace()
        doc.layers.new("测量层", dxfattribs={"color": 4})
        msp.add_line((0, 0), (10, 10), dxfattribs={"layer": "测量层"})
        msp.add_solid([(0, 0), (1, 0), (0, 1)], dxfattribs={"color": 3})
        msp.add_text("中文字", dxfattribs={"height": 2, "rotation": 30})
        msp.add_polyline3d([(0, 0, 0), (1, 1, 1), (2, 0, 3)])
        if ver != "R12":
            msp.add_mtext("多行\\P文字")
            msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)])
            msp.add_ellipse((5, 5), (3, 0, 0), 0.5)
        block = doc.blocks.new("BLK")
        block.add_attdef("TAG", (0, 0))
        msp.add_blockref("BLK", (20, 20)).add_auto_attribs({"TAG": "值"})
        doc.saveas(plan)
        before = ezdxf.readfile(plan)
        was = [fingerprint(e) for e in before.modelspace()]
        run(plotter, work, PROJECT, "3000,500,1")
        after = audited(plan, ver)
        now = [fingerprint(e) for e in after.modelspace() if e.dxftype() != "POINT"]
        want = before.dxfversion if before.dxfversion > "AC1015" else "AC1015"
        check(after.dxfversion == want, "%s: written as %s" % (ver, after.dxfversion))
        check(len(now) == len(was), "%s: %d entities, was %d" % (ver, len(now), len(was)))
        for a, b in zip(was, now):
            # ezdxf escapes what the code page of an R12/R2000 file lacks as \U+XXXX;
            # the program writes those characters in CP936: the same text.
            check(plain(a) == plain(b), "%s: changed\n  was %s\n  now %s" % (ver, a, b))


def plain(value):
    if isinstance(value, str):
        return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), value)
    if isinstance(value, dict):
        return {k: plain(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return type(value)(plain(v) for v in value)
    return value


def main():
    cli, plotter, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    base = ["--root", work]
    run(cli, *base, "new", PROJECT, "--sample")
    with open(os.path.join(work, PROJECT, "参数文件", "桥梁参数.txt"), "w", encoding="utf-8", newline="") as f:
        f.write("北桥,100,400,30,1,90,90,90,1,5,2,90,1.5,4,1.2,,,,,,,0\r\n")
    plan = run(cli, *base, "-p", PROJECT, "plan", "--width", "7.5").strip()
    audited(plan, "plan as drawn")

    added, block_name = add_user_content(plan)
    user_header = ezdxf.readfile(plan).header["$USERI1"]

    # Through the program: a bridge, measured points, then the plan again.
    run(cli, *base, "-p", PROJECT, "bridge", "--record", "1", "--dxf", "--yes")
    after_bridge = audited(plan, "after the bridge")
    bridge_handles = {e.dxf.handle for e in after_bridge.modelspace()
                      if e.dxf.layer in ("桥盖梁垫石柱", "桥承台桩基", "桥轴线", "桥桩序号")}
    check(len(bridge_handles) > 0, "the bridge was plotted")
    run(plotter, work, PROJECT, "3000,500,101.5", "3010,510,102.25")
    run(cli, *base, "-p", PROJECT, "plan", "--width", "7.5", "--yes")

    doc = audited(plan, "after bridge, points and the plan again")
    msp = doc.modelspace()
    check(doc.dxfversion == "AC1015", "still AutoCAD 2000, got %s" % doc.dxfversion)
    check(doc.header["$USERI1"] == user_header, "user header variable kept")
    extmin, extmax = doc.header["$EXTMIN"], doc.header["$EXTMAX"]
    check(extmin[0] < extmax[0] and extmin[1] < extmax[1], "extents in the header %s %s" % (extmin, extmax))
    for handle, fp in added.items():
        e = doc.entitydb.get(handle)
        if e is None or not e.is_alive:
            failures.append("%s %s lost" % (fp["type"], handle))
            continue
        now = fingerprint(e)
        check(now == fp, "%s %s changed:\n  was %s\n  now %s" % (fp["type"], handle, fp, now))
        check(e.dxf.owner == msp.block_record_handle, "%s owned by model space" % fp["type"])
    check(doc.layers.get("用户层").dxf.linetype == "用户虚线", "user layer keeps its linetype")
    check(doc.linetypes.has_entry("用户虚线"), "user linetype kept")
    block = doc.blocks.get(block_name)
    check(block is not None and len(block.query("ATTDEF")) == 1, "user block with its attribute definition")
    check(len(doc.objects.query("IMAGEDEF")) == 1, "image definition kept")
    # Plotted through the program and kept by the second plan.
    kept_bridge = {e.dxf.handle for e in msp if e.dxf.layer in ("桥盖梁垫石柱", "桥承台桩基", "桥轴线", "桥桩序号")}
    check(kept_bridge == bridge_handles, "bridge entities kept: %d of %d" % (len(kept_bridge & bridge_handles),
                                                                             len(bridge_handles)))
    points = [p.dxf.location for p in msp.query('POINT[layer=="点"]')]
    check(sorted((round(p[0], 4), round(p[1], 4), p[2]) for p in points) == [(500, 3000, 101.5), (510, 3010, 102.25)],
          "measured points at (Y, X, Z): %s" % points)
    # The plan itself is there once, not twice.
    inserts = [i.dxf.name for i in msp.query("INSERT")]
    check(inserts.count("线元要素表") == 1, "one element table: %s" % inserts.count("线元要素表"))
    texts = [t.dxf.text for t in msp.query('TEXT[layer=="桩号标注"]')]
    check(texts.count("K1") == 1, "kilometre post K1 once, got %d" % texts.count("K1"))

    check_versions(work, plotter, plan)

    if failures:
        for f in failures:
            print("FAIL:", f)
        return 1
    print("round trip through the program kept %d added entities, the bridge and the points" % len(added))
    return 0


if __name__ == "__main__":
    sys.exit(main())
