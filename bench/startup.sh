#!/usr/bin/env bash
# Whole-process start-up: wall time of `skylift --headless --frames 1`, best and median of 30 runs.
set -euo pipefail
bin=${1:-./build/skylift}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
times=()
for _ in $(seq 30); do
  start=$(date +%s%N)
  "$bin" --headless --frames 1 --data-dir "$dir" >/dev/null
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "startup (headless, 1 frame): best ${sorted[0]} us, median ${sorted[15]} us over 30 runs"
