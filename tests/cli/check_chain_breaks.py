"""A project with a short and a long station equation, run through
routestake-cli: the stake batch, the inverse batch, the plan and the
cross-sections. The CSV files are read as text and the drawings with ezdxf;
coordinates on the last straight are checked against the hand formula.

The sample route gets a short chain of 50 m at its first element joint
(continuous 420 = K0+420 = K0+470) and a long chain of 20 m at its last joint
(continuous 3940 = K3+990 = K3+970, the last element a straight from
(2858631.1167, 441036.1829) at 53°04'20.64").

Usage: check_chain_breaks.py <routestake-cli>
"""
import csv
import io
import math
import os
import subprocess
import sys
import tempfile

import ezdxf

cli = sys.argv[1]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


root = tempfile.mkdtemp(prefix="rs-chain-")


def run(*args, status=0):
    p = subprocess.run([cli, "--root", root, "-p", "P", *args], capture_output=True)
    out = p.stdout.decode()
    check(p.returncode == status, "%s: status %d, %s" % (args, p.returncode, p.stderr.decode()))
    return out.strip()


subprocess.run([cli, "--root", root, "new", "P", "--sample"], check=True, capture_output=True)
params = os.path.join(root, "P", "参数文件")
with open(os.path.join(params, "断链.txt"), "wb") as f:
    f.write(b"420,470\r\n3990,3970\r\n")

AZ = math.radians(53 + 4 / 60 + 20.64 / 3600)
X0, Y0 = 2858631.1167, 441036.1829


def on_last_straight(d):
    return X0 + d * math.cos(AZ), Y0 + d * math.sin(AZ)


def read_csv(path):
    with open(path, "rb") as f:
        return list(csv.reader(io.StringIO(f.read().decode("gb18030"))))


# Stake batch across the short chain and across the long one.
rows = read_csv(run("stake-batch", "--from", "400", "--to", "500", "--step", "20"))[1:]
check([r[1] for r in rows] == ["K0+400.000", "K0+420.000", "K0+470.000", "K0+480.000", "K0+500.000"],
      "short chain rows %s" % [r[1] for r in rows])
check(rows[1][3:5] == rows[2][3:5] == ["2856688.9173", "438547.9988"], "both names of the joint %s" % rows[1:3])

rows = read_csv(run("stake-batch", "--from", "3960", "--to", "4000", "--step", "10"))[1:]
names = [r[1] for r in rows]
check(names == ["K3+960.000", "K3+970.000", "K3+980.000", "K3+990.000", "K3+970.000#2", "K3+980.000#2",
                "K3+990.000#2", "K4+000.000"], "long chain rows %s" % names)
for name, along in (("K3+990.000", 0), ("K3+970.000#2", 0), ("K3+980.000#2", 10), ("K3+990.000#2", 20),
                    ("K4+000.000", 30)):
    r = rows[names.index(name)]
    x, y = on_last_straight(along)
    check(abs(float(r[3]) - x) < 0.0006 and abs(float(r[4]) - y) < 0.0006, "%s at %s, want %.4f %.4f" % (name, r[3:5], x, y))

# Inverse batch: points on the last straight and on the first element.
points = os.path.join(root, "points.txt")
x1, y1 = on_last_straight(25)  # continuous 3965: design 3995
x2, y2 = on_last_straight(5)   # continuous 3945: design 3975, second pass
az0 = math.radians(52 + 18 / 60 + 30.45 / 3600)
x3, y3 = 2856432.1250 + 100 * math.cos(az0), 438215.6470 + 100 * math.sin(az0)
with open(points, "w") as f:
    for i, (x, y) in enumerate(((x1, y1), (x2, y2), (x3, y3))):
        f.write("P%d,0,%.4f,%.4f,100\n" % (i + 1, y, x))
rows = read_csv(run("inverse-batch", points))[1:]
check([r[5] for r in rows] == ["K3+995.000", "K3+975.000#2", "K0+100.000"], "inverse stations %s" % [r[5] for r in rows])

# The printed stations go back in: the second pass's station gives the point.
out = run("--json", "point", "K3+975.000#2")
check('"continuous":3945' in out, "typed back: %s" % out)

# Plan: each break's note, labels and kilometre posts at design stations.
doc = ezdxf.readfile(run("plan"))
texts = [e.dxf.text for e in doc.modelspace().query("TEXT")]
for note in ("断链 K0+420.000=K0+470.000 短链50.000m", "断链 K3+990.000=K3+970.000 长链20.000m"):
    check(note in texts, "plan note %s" % note)
for label in ("K0+470.000", "K3+970.000#2", "K4+930.000"):
    check(label in texts, "plan label %s" % label)
check("K0+420.000" not in texts, "no continuous label at the first joint")
km = [e for e in doc.modelspace().query("INSERT") if e.dxf.name == "公里标"]
x, y = on_last_straight(30)  # K4+000 is continuous 3970
check(any(abs(e.dxf.insert.x - y) < 0.001 and abs(e.dxf.insert.y - x) < 0.001 for e in km),
      "kilometre post K4 at continuous 3970")
check(len(km) == 5, "kilometre posts K0..K4: %d" % len(km))
hundreds = [t for t in texts if t in ("4",)]
check(len(hundreds) == 5, "hundred label 4 once in each kilometre K0..K4: %s" % len(hundreds))

# Sections: titles are the design stations of the rows.
doc = ezdxf.readfile(run("sections", "--from", "3960", "--to", "4000", "--step", "10"))
titles = [e.dxf.text for e in doc.modelspace().query("TEXT") if e.dxf.text.startswith("K")]
check(titles == ["K3+960", "K3+970", "K3+980", "K3+990", "K3+970#2", "K3+980#2", "K3+990#2", "K4+000"],
      "section titles %s" % titles)

# Subgrade stakes and section-change points: the same rows as the stake batch.
for command in ("subgrade-batch", "section-points"):
    rows = read_csv(run(command, "--from", "3960", "--to", "4000", "--step", "10"))[1:]
    check([r[1] for r in rows] == names, "%s rows %s" % (command, [r[1] for r in rows]))

# The stake drawing labels the same rows.
doc = ezdxf.readfile(run("stake-drawing", "--from", "3960", "--to", "4000", "--step", "10"))
labels = [e.dxf.text for e in doc.modelspace().query("TEXT")]
check(labels == ["K3+960", "K3+970", "K3+980", "K3+990", "K3+970#2", "K3+980#2", "K3+990#2", "K4+000"],
      "stake drawing labels %s" % labels)

# A stake list: design stations typed as texts and numbers; a gap is marked in its row.
import openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Sheet1"
for row in (("K3+990#2", 0, 90), (4000, 0, 90), ("K0+445", 0, 90)):
    sheet.append(row)
listing = os.path.join(root, "list.xlsx")
book.save(listing)
sheet = openpyxl.load_workbook(run("stake-list", listing)).worksheets[0]
for r, along in ((1, 20), (2, 30)):
    x, y = on_last_straight(along)
    check(abs(float(sheet.cell(r, 4).value) - x) < 0.0006 and abs(float(sheet.cell(r, 5).value) - y) < 0.0006,
          "stake list row %d: %s" % (r, [sheet.cell(r, c).value for c in range(1, 8)]))
check("短链范围内" in str(sheet.cell(3, 4).value), "stake list gap row: %s" % sheet.cell(3, 4).value)

# A range end in the gap: refused with status 3.
run("stake-batch", "--from", "440", "--to", "500", "--step", "20", status=3)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ok")
