#!/bin/sh
# Times the long jobs of routestake-cli as whole processes on generated routes
# of 10, 100 and 1000 km (a 1 km pattern of straights, spirals and arcs, a
# profile point every 800 m, width and slope rows every 500 m):
#   stake-batch --mode 3d --step 1, plan, sections --step 20,
# the same stake output written by a plain loop (bench/plain_loop.cpp), and a
# single `point` on the 1000 km route (10 000 elements).
# Prints wall time, CPU time (user + system) and peak memory of each run.
# Usage: bench/scale.sh BUILD_DIR [KM ...]
set -eu
BIN=${1:?usage: $0 BUILD_DIR [KM ...]}/bin
shift
SIZES=${*:-10 100 1000}
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
CLI="$BIN/routestake-cli --root $ROOT"

# label, command...: one run under /usr/bin/time -v.
timed() {
  label=$1
  shift
  /usr/bin/time -v -o "$ROOT/time" "$@" >/dev/null 2>"$ROOT/err" || { cat "$ROOT/err" >&2; exit 1; }
  awk -v label="$label" -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, t, ":"); wall = (n == 3) ? t[1] * 3600 + t[2] * 60 + t[3] : t[1] * 60 + t[2] }
    /User time/ { user = $2 }
    /System time/ { sys = $2 }
    /Maximum resident set size/ { rss = $2 }
    END { printf "%-34s %7.2f s wall %7.2f s CPU %8.1f MB peak\n", label, wall, user + sys, rss / 1024 }' "$ROOT/time"
}

for km in $SIZES; do
  name=r$km
  $CLI new "$name" >/dev/null 2>&1
  "$BIN/stakeout-make-route" --km "$km" "$ROOT/$name/参数文件"
  end=$((km * 1000))
  echo "== $km km: $((end + 1)) stations at 1 m"
  timed "stake-batch --mode 3d --step 1" $CLI -p "$name" stake-batch --from 0 --to $end --step 1 --mode 3d
  timed "plain loop, same bytes" "$BIN/stake-plain-loop" "$ROOT/$name/参数文件" 0 $end 1 "$ROOT/plain.csv"
  if cmp -s "$ROOT/plain.csv" "$ROOT/$name/计算结果/批量坐标1 [0--$end].csv"; then
    echo "   (plain loop output identical to the batch's)"
  else
    echo "   (plain loop output DIFFERS from the batch's)"
  fi
  rm -f "$ROOT/plain.csv" "$ROOT/$name/计算结果/"*.csv
  timed "plan" $CLI -p "$name" plan --yes
  timed "sections --step 20" $CLI -p "$name" sections --from 0 --to $end --step 20 --yes
  rm -f "$ROOT/$name/计算结果/"*
done

# One point on the longest route, averaged over 20 runs.
km=$(echo $SIZES | awk '{print $NF}')
start=$(date +%s%N)
for i in $(seq 20); do $CLI -p r$km point $((km * 500)).5 --offset 3 >/dev/null; done
echo "point on the $km km route: $(( ($(date +%s%N) - start) / 20000 )) µs per process (wall, mean of 20)"
