#!/bin/sh
# Times the inverse batch of routestake-cli as a whole process: 10 000 measured
# points on generated routes of 10, 100 and 1000 km, RUNS runs each (10 unless
# set): best and median CPU time (user + system) and wall time, peak memory
# (bench/timed.py). The routes meander (they never pass the same place twice)
# unless LOOPING=1 is set.
# Usage: bench/inverse_scale.sh BUILD_DIR [POINTS]
set -eu
BIN=$(cd "${1:?usage: $0 BUILD_DIR [POINTS]}" && pwd)/bin
[ -d "$BIN" ] || BIN=$(cd "$1" && pwd)  # a folder of binaries
N=${2:-10000}
RUNS=${RUNS:-10}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
MEANDER=--meander
[ "${LOOPING:-0}" = 1 ] && MEANDER=
for km in 10 100 1000; do
  "$BIN/routestake-cli" --root "$ROOT" new "r$km" >/dev/null 2>&1
  "$BIN/stakeout-make-route" --km "$km" $MEANDER "$ROOT/r$km/参数文件" "$ROOT/points$km.dat" "$N"
done
# Tables older than two seconds, as a real project's are.
sleep 2.1
for km in 10 100 1000; do
  python3 "$HERE/timed.py" --clean "$ROOT/r$km/计算结果" "$km km, $N points" 0 "$RUNS" \
    "$BIN/routestake-cli" --root "$ROOT" -p "r$km" inverse-batch "$ROOT/points$km.dat"
done
