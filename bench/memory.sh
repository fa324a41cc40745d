#!/usr/bin/env bash
# Resident memory of the windowed game: starts a virtual X display (Xvfb), plays the game in a
# window on it for a few seconds and reads VmRSS (and the peak, VmHWM) from /proc.
# usage: bench/memory.sh [path/to/skylift] [seconds] [extra game options...]
set -euo pipefail
bin=${1:-./build/skylift}
seconds=${2:-6}
shift $(($# > 2 ? 2 : $#))
if ! command -v Xvfb >/dev/null; then
  echo "memory.sh: Xvfb is missing (Debian package xvfb)" >&2
  exit 2
fi
dir=$(mktemp -d)
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
xvfb=$!
game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
DISPLAY=$display SDL_AUDIODRIVER=dummy "$bin" --data-dir "$dir/data" "$@" >"$dir/game.log" 2>&1 &
game=$!
sleep "$seconds"
if ! kill -0 "$game" 2>/dev/null; then
  echo "memory.sh: the game stopped early:" >&2
  cat "$dir/game.log" >&2
  exit 1
fi
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$game/status")
peak=$(awk '/^VmHWM/ {print $2}' "/proc/$game/status")
renderer=$(grep -o 'render: [^"]*' "$dir/game.log" | head -1 || true)
echo "windowed RSS after ${seconds} s: $((rss / 1024)) MB (peak $((peak / 1024)) MB)${renderer:+; $renderer}"
