#!/bin/sh
# Runs the same batch and drawing commands with two builds, on the sample
# project and on a generated route of KM km (100 unless given; with 5000
# measured points for the inverse batch), and compares
# every result file byte for byte. Files that differ are compared again number
# by number, DXF files group by group (bench/dxf_diff.py, bench/numeric_diff.py;
# tolerance TOL, 1e-9 m unless set).
# Usage: bench/compare_outputs.sh BEFORE_BUILD_DIR AFTER_BUILD_DIR [KM]
set -eu
B=${1:?usage: $0 BEFORE_BUILD_DIR AFTER_BUILD_DIR [KM]}/bin
A=${2:?usage: $0 BEFORE_BUILD_DIR AFTER_BUILD_DIR [KM]}/bin
KM=${3:-100}
TOL=${TOL:-1e-9}
HERE=$(cd "$(dirname "$0")" && pwd)
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
for side in before after; do
  bin=$B
  [ $side = after ] && bin=$A
  R=$W/$side
  $bin/routestake-cli --root "$R" new 示例 --sample >/dev/null 2>&1
  $bin/routestake-cli --root "$R" new 长线 >/dev/null 2>&1
  "$A/stakeout-make-route" --km "$KM" "$R/长线/参数文件" "$W/points-$side.dat" 5000
  C="$bin/routestake-cli --root $R"
  {
    $C -p 示例 stake-batch --from 0 --to 4900 --step 0.49 --offset 7.5 --mode 3d
    $C -p 示例 stake-batch --from 4900 --to 0 --step -1.3 --offset -12.25 --mode 3d --centre-elevation
    $C -p 示例 stake-batch --from 0 --to 4900 --step 2.5 --mode elev --offset 3
    $C -p 示例 stake-batch --from 0 --to 4900 --step 2.5 --mode coord
    $C -p 示例 subgrade-batch --from 0 --to 4900 --step 5
    $C -p 示例 plan --yes
    $C -p 示例 sections --from 0 --to 4900 --step 20 --yes
    $C -p 长线 stake-batch --from 0 --to $((KM * 1000)) --step 1 --mode 3d
    $C -p 长线 plan --yes
    $C -p 长线 sections --from 0 --to $((KM * 1000)) --step 20 --yes
    $C -p 长线 inverse-batch "$W/points-$side.dat"
  } >/dev/null 2>&1
  (cd "$R" && find . -type f -path '*计算结果*' | sort >"$W/$side.list")
done
status=0
cmp -s "$W/before.list" "$W/after.list" || { echo "the result files differ:"; diff "$W/before.list" "$W/after.list"; status=1; }
while read -r f; do
  if cmp -s "$W/before/$f" "$W/after/$f"; then
    echo "identical: $f"
  else
    echo "differ:    $f"
    case $f in
      *.dxf) check=dxf_diff.py ;;
      *) check=numeric_diff.py ;;
    esac
    report=$(python3 "$HERE/$check" "$W/before/$f" "$W/after/$f" "$TOL") || status=1
    echo "           $report"
  fi
done <"$W/before.list"
exit $status
