#!/bin/sh
# Times `routestake-cli point` as a whole process on a generated route of
# KM km (1000 unless given: 10 000 line elements), RUNS runs (50 unless
# given): best and median CPU time (user + system) and wall time, and the
# peak memory of one run (/usr/bin/time -v). Beside it, the same for `routestake-cli
# --version` (what starting the program costs) and for a plain program that
# reads the alignment with strtod and computes the one point
# (bench/point_plain.cpp).
# Usage: bench/point_scale.sh BUILD_DIR [KM] [RUNS]
set -eu
BIN=$(cd "${1:?usage: $0 BUILD_DIR [KM] [RUNS]}" && pwd)/bin
[ -d "$BIN" ] || BIN=$(cd "$1" && pwd)  # a folder of binaries
KM=${2:-1000}
RUNS=${3:-50}
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
"$BIN/routestake-cli" --root "$ROOT" new r >/dev/null 2>&1
"$BIN/stakeout-make-route" --km "$KM" "$ROOT/r/参数文件"
# A file written within the last two seconds is compared byte for byte on
# each look-up; the tables of a real project are older than that.
sleep 2.1
STATION=$((KM * 500)).5
echo "route of $KM km, $(wc -l <"$ROOT/r/参数文件/平曲线参数.txt") line elements; $RUNS runs each"
python3 - "$RUNS" <<PY
import os, statistics, sys, time
runs = int(sys.argv[1])
import subprocess
def peak(cmd):
    out = subprocess.run(["/usr/bin/time", "-v"] + cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True, check=True).stderr
    kb = [l for l in out.splitlines() if "Maximum resident set size" in l][0].split(":")[1]
    return int(kb) / 1024
def measure(label, cmd):
    cpu, wall = [], []
    for _ in range(runs):
        t0 = time.perf_counter()
        pid = os.fork()
        if pid == 0:
            fd = os.open(os.devnull, os.O_WRONLY)
            os.dup2(fd, 1)
            os.execv(cmd[0], cmd)
        _, status, use = os.wait4(pid, 0)
        wall.append(time.perf_counter() - t0)
        if status != 0:
            sys.exit(f"{label}: status {status}")
        cpu.append(use.ru_utime + use.ru_stime)
    print(f"{label:<28} CPU best {min(cpu) * 1e3:5.2f} ms, median {statistics.median(cpu) * 1e3:5.2f} ms;"
          f" wall best {min(wall) * 1e3:5.2f} ms, median {statistics.median(wall) * 1e3:5.2f} ms;"
          f" peak {peak(cmd):4.1f} MB")
cli = ["$BIN/routestake-cli", "--root", "$ROOT", "-p", "r"]
measure("routestake-cli point", cli + ["point", "$STATION", "--offset", "3"])
measure("routestake-cli --version", ["$BIN/routestake-cli", "--version"])
if os.path.exists("$BIN/point-plain-loop"):
  measure("plain program, same point", ["$BIN/point-plain-loop", "$ROOT/r/参数文件/平曲线参数.txt", "$STATION", "3"])
PY
