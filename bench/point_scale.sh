#!/bin/sh
# Times `routestake-cli point` as a whole process on a generated route of KM
# km (1000 unless given: 10 000 line elements), RUNS runs (50 unless given),
# beside `routestake-cli --version` (what starting the program costs) and a
# plain program that reads the alignment with strtod and computes the one
# point (bench/point_plain.cpp). Best and median CPU and wall time, peak
# memory (bench/timed.py).
# Usage: bench/point_scale.sh BUILD_DIR [KM] [RUNS]
set -eu
BIN=$(cd "${1:?usage: $0 BUILD_DIR [KM] [RUNS]}" && pwd)/bin
[ -d "$BIN" ] || BIN=$(cd "$1" && pwd)  # a folder of binaries
KM=${2:-1000}
RUNS=${3:-50}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
"$BIN/routestake-cli" --root "$ROOT" new r >/dev/null 2>&1
"$BIN/stakeout-make-route" --km "$KM" "$ROOT/r/参数文件"
# A file written within the last two seconds is compared byte for byte on
# each look-up; the tables of a real project are older than that.
sleep 2.1
STATION=$((KM * 500)).5
echo "route of $KM km, $(wc -l <"$ROOT/r/参数文件/平曲线参数.txt") line elements; $RUNS runs each"
python3 "$HERE/timed.py" "routestake-cli point" 0 "$RUNS" "$BIN/routestake-cli" --root "$ROOT" -p r point "$STATION" --offset 3
python3 "$HERE/timed.py" "routestake-cli --version" 0 "$RUNS" "$BIN/routestake-cli" --version
if [ -x "$BIN/point-plain-loop" ]; then
  python3 "$HERE/timed.py" "plain program, same point" 0 "$RUNS" "$BIN/point-plain-loop" "$ROOT/r/参数文件/平曲线参数.txt" "$STATION" 3
fi
