#!/bin/sh
# Times the inverse batch of routestake-cli as a whole process: 10 000 measured
# points on generated routes of 10, 100 and 1000 km, best of 5 by CPU time
# (user + system), with the peak memory of that run. The routes meander (they
# never pass the same place twice) unless LOOPING=1 is set.
# Usage: bench/inverse_scale.sh BUILD_DIR [POINTS]
set -eu
BIN=$(cd "${1:?usage: $0 BUILD_DIR [POINTS]}" && pwd)/bin
N=${2:-10000}
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
MEANDER=--meander
[ "${LOOPING:-0}" = 1 ] && MEANDER=
for km in 10 100 1000; do
  "$BIN/routestake-cli" --root "$ROOT" new "r$km" >/dev/null 2>&1
  "$BIN/stakeout-make-route" --km "$km" $MEANDER "$ROOT/r$km/参数文件" "$ROOT/points$km.dat" "$N"
  python3 - "$km" "$N" "$BIN/routestake-cli" --root "$ROOT" -p "r$km" inverse-batch "$ROOT/points$km.dat" <<'PY'
import os, resource, subprocess, sys
km, n, cmd = sys.argv[1], sys.argv[2], sys.argv[3:]
best = None
for _ in range(5):
    pid = os.fork()
    if pid == 0:
        fd = os.open(os.devnull, os.O_WRONLY)
        os.dup2(fd, 1)
        os.dup2(fd, 2)
        os.execv(cmd[0], cmd)
    _, status, use = os.wait4(pid, 0)
    if status != 0:
        sys.exit(f"{km} km: the batch failed with status {status}")
    cpu = use.ru_utime + use.ru_stime
    if best is None or cpu < best[0]:
        best = (cpu, use.ru_maxrss)
print(f"{km} km, {n} points: {best[0]:.3f} s CPU (best of 5), peak {best[1] / 1024:.1f} MB")
PY
done
