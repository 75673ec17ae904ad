#!/bin/sh
# Times the stake-out and inverse batches of routestake-cli as whole processes,
# on the sample project and on a generated 20 km route, at three sizes each.
# Usage: tests/stakeout/measure_batches.sh BUILD_DIR
set -eu
BIN=${1:?usage: $0 BUILD_DIR}/bin
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
CLI="$BIN/routestake-cli --root $ROOT"
$CLI new 示例 --sample >/dev/null 2>&1
$CLI new 长线 >/dev/null 2>&1
for n in 2500 5000 10000; do
  "$BIN/stakeout-make-route" "$ROOT/长线/参数文件" "$ROOT/route$n.dat" "$n"
done
# Points near the sample route: its stakes at 7.5 m, as name,,Y,X,Z.
f=$($CLI -p 示例 stake-batch --from 0 --to 4900 --step 0.49 --offset 7.5 --mode 3d --centre-elevation)
iconv -f gb18030 -t utf-8 "$f" | tail -n +2 | awk -F, '{printf "P%d,,%s,%s,%.3f\r\n", NR, $5, $4, $6+0.05}' > "$ROOT/sample10000.dat"
head -n 2500 "$ROOT/sample10000.dat" > "$ROOT/sample2500.dat"
head -n 5000 "$ROOT/sample10000.dat" > "$ROOT/sample5000.dat"

timed() {  # label, command...
  label=$1
  shift
  best=
  for i in 1 2 3 4 5; do
    /usr/bin/time -o "$ROOT/time" -f "%e %U %S" "$@" >/dev/null 2>&1
    t=$(cat "$ROOT/time")
    case $best in "") best=$t ;; *) [ "$(echo "$t $best" | awk '{print ($1 < $4)}')" = 1 ] && best=$t ;; esac
  done
  echo "$label: best of 5: $(echo "$best" | awk '{printf "%.2f s wall, %.2f s user, %.2f s sys", $1, $2, $3}')"
}

for p in 示例:4900 长线:20000; do
  proj=${p%%:*}
  len=${p##*:}
  for n in 5000 10000 20000; do
    step=$(echo "$len $n" | awk '{print $1 / $2}')
    timed "$proj stake-batch 3d, $((n + 1)) stations" \
      $CLI -p "$proj" stake-batch --from 0 --to "$len" --step "$step" --offset 7.5 --mode 3d
  done
done
for n in 2500 5000 10000; do
  timed "示例 inverse-batch, $n points" $CLI -p 示例 inverse-batch "$ROOT/sample$n.dat"
  timed "长线 inverse-batch, $n points" $CLI -p 长线 inverse-batch "$ROOT/route$n.dat"
done
