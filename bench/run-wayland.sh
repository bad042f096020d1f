#!/usr/bin/env bash
# Measures the viewer natively on Wayland, under a headless sway with its software renderer, its
# own shared-memory pixels beside the OpenGL path it took before and beside the same viewer on X11
# (bench/wayland_probe.cpp): launch to a slide on screen, peak RSS, threads; then peak RSS and
# threads of both Wayland paths under mutter, GNOME's compositor (bench/mutter_probe.sh).
# Usage: bench/run-wayland.sh [ROUNDS]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test bench
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" --target wayland-probe vexlo-kidney
build/bench/bench/wayland-probe build/bench/vexlo-kidney "${1:-5}"
echo
bench/mutter_probe.sh build/bench/vexlo-kidney "${1:-5}"
