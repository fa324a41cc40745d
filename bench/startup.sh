#!/usr/bin/env bash
# Whole-process start-up, best and median of 30 runs each:
# - headless: wall time of `skylift --headless --frames 1` (start to the end of the first frame and
#   exit);
# - windowed (when Xvfb is installed): from starting the game in a window on a virtual X display
#   to its first presented frame, read when the game's "frame 1 presented" line arrives, with the
#   dummy audio driver (the device opens and plays, so the theme is made on a worker meanwhile).
# Timing is noisy on a busy machine; `valgrind --tool=callgrind` instruction counts of the headless
# run are the steadier figure.
# usage: bench/startup.sh [path/to/skylift]
set -euo pipefail
bin=${1:-./build/skylift}
runs=30
dir=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

report() {  # label, then the times in microseconds
  local label=$1
  shift
  local sorted=($(printf '%s\n' "$@" | sort -n))
  echo "startup ($label): best ${sorted[0]} us, median ${sorted[$(($# / 2))]} us over $# runs"
}

times=()
for _ in $(seq $runs); do
  start=$(date +%s%N)
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --frames 1 --data-dir "$dir" \
    >/dev/null
  end=$(date +%s%N)
  times+=($(((end - start) / 1000)))
done
report "headless, 1 frame" "${times[@]}"
if command -v valgrind >/dev/null; then
  instructions=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy valgrind --tool=callgrind \
    --callgrind-out-file="$dir/callgrind.out" "$bin" --headless --frames 1 --memory-store 2>&1 |
    awk '/refs:/ {gsub(",", "", $NF); print $NF}')
  echo "startup (headless, 1 frame): ${instructions} instructions (callgrind)"
fi

if ! command -v Xvfb >/dev/null; then
  echo "startup (windowed): skipped, Xvfb is missing (Debian package xvfb)"
  exit 0
fi
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
times=()
for _ in $(seq $runs); do
  start=$(date +%s%N)
  shown=
  while IFS= read -r line; do
    if [[ $line == "frame 1 presented"* ]]; then
      shown=$(date +%s%N)
    fi
  done < <(DISPLAY=$display SDL_AUDIODRIVER=dummy "$bin" --frames 2 --data-dir "$dir" 2>&1)
  if [ -z "$shown" ]; then
    echo "startup (windowed): the game showed no frame" >&2
    exit 1
  fi
  times+=($(((shown - start) / 1000)))
done
report "windowed under Xvfb, to the first presented frame" "${times[@]}"
