#!/usr/bin/env bash
# Measures the viewer natively on Wayland, under a headless sway with its software renderer, in its
# own window beside SDL's OpenGL path it took before, the same viewer on X11, and the image viewers
# mpv (--vo=wlshm) and imv as peers (bench/wayland_probe.cpp): launch to a picture on screen, peak
# RSS, threads, the GL stack mapped or not; then peak RSS and threads of both Wayland paths under
# mutter, GNOME's compositor, where the window's title bar is libdecor's (bench/mutter_probe.sh).
# Usage: bench/run-wayland.sh [ROUNDS]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test bench
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" --target wayland-probe vexlo-kidney
build/bench/bench/wayland-probe build/bench/vexlo-kidney "$PWD/slides" "${1:-5}"
echo
bench/mutter_probe.sh build/bench/vexlo-kidney "${1:-5}"
