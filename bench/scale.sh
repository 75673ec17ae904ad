#!/bin/sh
# Times the long jobs of routestake-cli as whole processes on generated routes
# of 10, 100 and 1000 km (a 1 km pattern of straights, spirals and arcs, a
# profile point every 800 m, width and slope rows every 500 m):
#   stake-batch --mode 3d --step 1, plan, sections --step 20,
# the same stake output written by a plain loop (bench/plain_loop.cpp), and a
# single `point` on the longest route (10 000 elements at 1000 km).
# Each is run RUNS times (3 unless set): best and median CPU time (user +
# system) and wall time, peak memory (/usr/bin/time -v), and for the stake
# batch the CPU time per row (bench/timed.py).
# Usage: bench/scale.sh BUILD_DIR [KM ...]
set -eu
BIN=$(cd "${1:?usage: $0 BUILD_DIR [KM ...]}" && pwd)/bin
[ -d "$BIN" ] || BIN=$(cd "$1" && pwd)  # a folder of binaries
shift
SIZES=${*:-10 100 1000}
RUNS=${RUNS:-3}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
CLI="$BIN/routestake-cli --root $ROOT"
timed() { python3 "$HERE/timed.py" "$@"; }

for km in $SIZES; do
  name=r$km
  $CLI new "$name" >/dev/null 2>&1
  "$BIN/stakeout-make-route" --km "$km" "$ROOT/$name/参数文件"
  end=$((km * 1000))
  echo "== $km km: $((end + 1)) stations at 1 m"
  timed "stake-batch --mode 3d --step 1" $((end + 1)) "$RUNS" $CLI -p "$name" stake-batch --from 0 --to $end --step 1 --mode 3d
  if [ -x "$BIN/stake-plain-loop" ]; then
    timed "plain loop, same bytes" $((end + 1)) "$RUNS" "$BIN/stake-plain-loop" "$ROOT/$name/参数文件" 0 $end 1 "$ROOT/plain.csv"
    if cmp -s "$ROOT/plain.csv" "$ROOT/$name/计算结果/批量坐标1 [0--$end].csv"; then
      echo "   (plain loop output identical to the batch's)"
    else
      echo "   (plain loop output DIFFERS from the batch's)"
    fi
  fi
  rm -f "$ROOT/plain.csv" "$ROOT/$name/计算结果/"*.csv
  timed --clean "$ROOT/$name/计算结果" "plan" 0 "$RUNS" $CLI -p "$name" plan --yes
  timed --clean "$ROOT/$name/计算结果" "sections --step 20" $((end / 20 + 1)) "$RUNS" $CLI -p "$name" sections --from 0 --to $end --step 20 --yes
  rm -f "$ROOT/$name/计算结果/"*
done

# One point on the longest route (its tables older than two seconds, as a
# real project's are: younger files are compared byte for byte on each look-up).
km=$(echo $SIZES | awk '{print $NF}')
sleep 2.1
timed "point on the $km km route" 0 20 $CLI -p "r$km" point $((km * 500)).5 --offset 3
timed "routestake-cli --version" 0 20 "$BIN/routestake-cli" --version
