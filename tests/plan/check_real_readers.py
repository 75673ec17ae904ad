"""Every kind of drawing the program writes, opened by two CAD readers that
are not ours: LibreOffice Draw (soffice --convert-to pdf) and LibreCAD
(librecad dxf2pdf). Fails when either cannot load a file; skipped (exit 77)
with the reason when one of them is not installed.

Usage: check_real_readers.py <plan_write_all_drawings> <work folder>
"""
import glob
import os
import shutil
import subprocess
import sys

SKIP = 77


def main():
    program, work = sys.argv[1], sys.argv[2]
    missing = [tool for tool in ("soffice", "librecad") if shutil.which(tool) is None]
    if missing:
        print("SKIPPED: not installed: %s (packages libreoffice-draw-nogui, librecad; scripts/install-deps)"
              % ", ".join(missing))
        return SKIP
    shutil.rmtree(work, ignore_errors=True)
    dxf_dir, office_dir, cad_dir = (os.path.join(work, d) for d in ("dxf", "office", "librecad"))
    for d in (office_dir, cad_dir):
        os.makedirs(d)
    listed = subprocess.run([program, os.path.join(work, "root"), dxf_dir], check=True, capture_output=True,
                            text=True).stdout.split()
    files = sorted(glob.glob(os.path.join(dxf_dir, "*.dxf")))
    kinds = [os.path.splitext(os.path.basename(f))[0] for f in files]
    expected = ["arc", "bridge", "crossing", "plan", "points", "sections", "stake_run", "structures"]
    failures = []
    if kinds != expected or len(listed) != len(expected):
        failures.append("drawings written: %s" % kinds)

    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=work)
    # One LibreOffice run for all files, with a profile of its own.
    profile = "file://" + os.path.join(work, "office-profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "pdf",
                    "--outdir", office_dir] + files, env=env, capture_output=True, text=True, timeout=240)
    # LibreCAD writes NAME.pdf beside each file; run it on copies in its own folder.
    copies = []
    for f in files:
        copies.append(os.path.join(cad_dir, os.path.basename(f)))
        shutil.copy(f, copies[-1])
    subprocess.run(["librecad", "dxf2pdf", "-a"] + copies, env=env, capture_output=True, text=True, timeout=240)

    for kind in expected:
        for reader, folder in (("LibreOffice", office_dir), ("LibreCAD", cad_dir)):
            pdf = os.path.join(folder, kind + ".pdf")
            ok = os.path.exists(pdf) and os.path.getsize(pdf) > 1000
            if ok:
                with open(pdf, "rb") as fh:
                    ok = fh.read(5) == b"%PDF-"
            if not ok:
                failures.append("%s could not load %s.dxf" % (reader, kind))
    if failures:
        for f in failures:
            print("FAIL:", f)
        return 1
    print("LibreOffice and LibreCAD opened all %d drawings" % len(expected))
    return 0


if __name__ == "__main__":
    sys.exit(main())
