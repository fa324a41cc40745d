#!/usr/bin/env bash
# CPU the windowed game takes to hold its frame rate: for each screen size (1280x720, 1920x1080)
# and scene (the map, level 1) it starts a virtual X display (Xvfb) of that size, plays the game
# in a window filling it, and reads the process's CPU time from /proc/PID/stat at two seconds
# and again ten seconds later. The game stops itself after a fixed number of frames, so the
# frame rate is that number over the time it took.
# usage: bench/window_cpu.sh [path/to/skylift] [seconds] [scene...]
set -euo pipefail
bin=${1:-./build/skylift}
seconds=${2:-10}
shift $(($# > 2 ? 2 : $#))
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=(1 2)
for tool in Xvfb cc; do
  if ! command -v "$tool" >/dev/null; then
    echo "window_cpu.sh: $tool is missing (Debian packages xvfb, build-essential)" >&2
    exit 2
  fi
done
dir=$(mktemp -d)
xvfb=
game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

# Without a window manager nothing sizes the window: this fits the game's window to the screen.
cat >"$dir/fit.c" <<'EOF'
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>
static Window find(Display* d, Window w) {
  char* name = NULL;
  if (XFetchName(d, w, &name) && name) {
    int hit = strcmp(name, "Skylift") == 0;
    XFree(name);
    if (hit) return w;
  }
  Window root, parent, *kids = NULL, found = 0;
  unsigned n = 0;
  if (XQueryTree(d, w, &root, &parent, &kids, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = find(d, kids[i]);
    if (kids) XFree(kids);
  }
  return found;
}
int main(void) {
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  Window w = find(d, DefaultRootWindow(d));
  if (!w) return 1;
  XMoveResizeWindow(d, w, 0, 0, DisplayWidth(d, DefaultScreen(d)),
                    DisplayHeight(d, DefaultScreen(d)));
  XCloseDisplay(d);
  return 0;
}
EOF
cc -O1 -o "$dir/fit" "$dir/fit.c" -lX11

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
warm=2
frames=$((60 * (warm + seconds + 2)))
for size in 1280x720 1920x1080; do
  for scene in "${scenes[@]}"; do
    display=:$((90 + RANDOM % 400))
    Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >"$dir/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X${display#:}" ] && break
      sleep 0.1
    done
    start=$(date +%s%N)
    DISPLAY=$display SDL_AUDIODRIVER=dummy "$bin" --memory-store --scene "$scene" \
      --frames "$frames" >"$dir/game.log" 2>&1 &
    game=$!
    for _ in $(seq 50); do
      DISPLAY=$display "$dir/fit" && break
      sleep 0.1
    done
    sleep "$warm"
    if ! kill -0 "$game" 2>/dev/null; then
      echo "window_cpu.sh: the game stopped early:" >&2
      cat "$dir/game.log" >&2
      exit 1
    fi
    before=$(cpu_ticks "$game")
    sleep "$seconds"
    after=$(cpu_ticks "$game")
    threads=$(awk '/^Threads/ {print $2}' "/proc/$game/status")
    wait "$game" || true
    end=$(date +%s%N)
    game=
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=
    renderer=$(grep -o 'render: [^"]*' "$dir/game.log" | head -1 || true)
    awk -v size="$size" -v scene="$scene" -v cpu=$((after - before)) -v tck="$ticks" \
      -v s="$seconds" -v f="$frames" -v ns=$((end - start)) -v th="$threads" -v r="$renderer" \
      'BEGIN { printf "window %s, scene %s: %.0f%% of a core over %d s, %.1f fps (%d frames), %d threads%s\n",
               size, scene, 100 * cpu / tck / s, s, f / (ns / 1e9), f, th, r == "" ? "" : "; " r }'
  done
done
