#!/bin/sh
# Times the stake-out batch over the sample route at a 0.1 m step (about
# 49 000 rows) without and with station equations; the run without breaks is
# the baseline (the batch as it was), so the cost of the equation shows as the
# difference. Prints elapsed seconds and peak memory.
# Usage: bench/chain_breaks_batch.sh [build/bin/routestake-cli]
set -e
cli=${1:-build/bin/routestake-cli}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
"$cli" --root "$root" new P --sample > /dev/null
run() {
  /usr/bin/time -f "$1: %e s, peak %M KB" "$cli" --root "$root" -p P stake-batch --from 0 --to 4900 --step 0.1 \
    --mode 3d > /dev/null
}
run "no breaks"
printf '420,470\r\n3990,3970\r\n' > "$root/P/参数文件/断链.txt"
run "two breaks"
