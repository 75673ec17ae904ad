#!/usr/bin/env bash
# Reading a 45 MB DXF file: the program's reader against a plain loop over
# the same bytes, with the peak memory of each.
#   bench/dxf_read.sh [BUILD_DIR] [MB]
set -euo pipefail
build=${1:-build}
mb=${2:-45}
bin="$build/bin/dxf_bench"
file=$(mktemp --suffix=.dxf)
trap 'rm -f "$file"' EXIT
"$bin" write "$file" "$mb"
echo "file: $(du -m "$file" | cut -f1) MB"
for mode in scan read read read; do
  /usr/bin/time -v "$bin" "$mode" "$file" 2> "$file.time"
  grep "Maximum resident" "$file.time"
done
rm -f "$file.time"
