#!/usr/bin/env bash
# The viewer natively under mutter (GNOME's compositor, headless, on a virtual monitor): peak RSS
# and threads after 3 s of running, in its own window and, as it did before, in SDL's (which draws
# through OpenGL ES; SDL_VIDEODRIVER=wayland), interleaved. mutter offers no
# screen capture a tool can use here, so there is no launch time (bench/wayland_probe.cpp has it
# under sway). mutter needs a D-Bus session: the script runs itself again inside one. Prints
# markdown; exit status 1 where mutter or a viewer does not run.
# Usage: bench/mutter_probe.sh VIEWER [ROUNDS]   (default 5)
set -euo pipefail
viewer=$(realpath "$1")
rounds=${2:-5}
[ -n "${VEXLO_IN_DBUS_SESSION:-}" ] || exec env -u DISPLAY VEXLO_IN_DBUS_SESSION=1 dbus-run-session -- "$0" "$viewer" "$rounds"

XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
mutter --headless --wayland --no-x11 --virtual-monitor 1280x1024 --wayland-display=vexlo-bench >/dev/null 2>&1 &
mutter=$!
trap 'kill $mutter 2>/dev/null; wait $mutter 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT
for _ in $(seq 1 300); do [ -S "$XDG_RUNTIME_DIR/vexlo-bench" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/vexlo-bench" ] || { echo "mutter_probe: mutter did not start" >&2; exit 1; }

# measure WAY: one launch; prints the peak RSS in MiB and the threads.
measure() {
  local settings=(WAYLAND_DISPLAY=vexlo-bench)
  [ "$1" = "SDL's window" ] && settings+=(SDL_VIDEODRIVER=wayland)
  env "${settings[@]}" "$viewer" 2>/dev/null &
  local pid=$!
  sleep 3
  kill -0 $pid 2>/dev/null || { echo "mutter_probe: the viewer ($1) ended" >&2; exit 1; }
  awk '/^VmHWM/ { kib = $2 } /^Threads/ { threads = $2 } END { printf "%.1f %d\n", kib / 1024, threads }' "/proc/$pid/status"
  kill $pid
  wait $pid 2>/dev/null || true
}

declare -A rss threads
for _ in $(seq 1 "$rounds"); do
  for way in "its own window" "SDL's window"; do
    read -r mib count < <(measure "$way")
    rss[$way]+="$mib "
    threads[$way]+="$count "
  done
done
median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
range() { tr ' ' '\n' | sed '/^$/d' | sort -n | sed -n '1p;$p' | paste -sd- -; }
echo "| mutter $(mutter --version | awk '{ print $2 }'), $rounds launches each way | peak RSS after 3 s, MiB | threads |"
echo "|---|---|---|"
for way in "its own window" "SDL's window"; do
  echo "| $way | $(median <<<"${rss[$way]}") ($(range <<<"${rss[$way]}")) | $(median <<<"${threads[$way]}") ($(range <<<"${threads[$way]}")) |"
done
