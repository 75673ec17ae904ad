#!/bin/sh
# Times the stake-out batch over the sample route at a 0.1 m step (about
# 49 000 rows) and the bridge batch with a pier every 0.1 m (49 001 piers, 13
# points each) without and with station equations; the runs without breaks
# are the baseline (the batches as they were), so the cost of the equation
# shows as the difference. Prints elapsed seconds and peak memory.
# Usage: bench/chain_breaks_batch.sh [build/bin/routestake-cli]
set -e
cli=${1:-build/bin/routestake-cli}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
"$cli" --root "$root" new P --sample > /dev/null
printf '长桥,0,4900,0.1,1,90,90,90,1,5,2,90,1.5,4,1.2,,,,,,,0\r\n' > "$root/P/参数文件/桥梁参数.txt"
run() {
  /usr/bin/time -f "stake-batch, $1: %e s, peak %M KB" "$cli" --root "$root" -p P stake-batch --from 0 --to 4900 \
    --step 0.1 --mode 3d > /dev/null
  # With breaks the last pier's design station moves by the sum of the chains (+30 m).
  /usr/bin/time -f "bridge, $1: %e s, peak %M KB" "$cli" --root "$root" -p P bridge --record 1 > /dev/null || true
}
run "no breaks"
printf '420,470\r\n3990,3970\r\n' > "$root/P/参数文件/断链.txt"
run "two breaks"
