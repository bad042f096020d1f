#!/usr/bin/env bash
# Installs the Debian packages this project builds, tests and renders with.
# Usage: scripts/install-deps.sh [build|test|bench|render|fuzz|package|lint|windows|web]...   (default: build)
# Installs only what is missing, so a second run asks apt nothing.
set -euo pipefail

# libdecor's cairo plugin draws the window's title bar, and so its caption, on Wayland compositors
# that leave decorations to their clients (GNOME's); Debian only recommends it.
build_pkgs=(cmake g++ pkg-config libsdl2-dev libturbojpeg0-dev libx11-dev libxrandr-dev libxinerama-dev libwayland-dev wayland-protocols
            libxkbcommon-dev libdecor-0-dev libdecor-0-plugin-1-cairo)
# The tests: under X (Xvfb, XTest; openbox, and twm and i3 for placement) and natively on Wayland
# (a headless sway, grim, wtype; weston's headless back end, which has no seat).
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri libx11-dev libxext-dev libxtst-dev libxdamage-dev libpng-dev openbox dbus-x11 desktop-file-utils appstream man-db
           twm i3-wm sway grim wtype weston)
# mpv and imv: peers on Wayland, measured beside the viewer; Xwayland, for X11 seen as Wayland is.
bench_pkgs=(feh ffmpeg mutter mpv imv xwayland)
render_pkgs=(g++ povray libjpeg-turbo-progs imagemagick)
fuzz_pkgs=(clang libclang-rt-14-dev)
package_pkgs=(dpkg-dev file x11-utils lintian man-db)
lint_pkgs=(clang-format clang-tidy)
# The Windows program, cross-built and run under Wine; dpkg-dev fetches Debian's source packages.
windows_pkgs=(cmake ninja-build g++-mingw-w64-x86-64-posix nasm wine64 dpkg-dev)
# The browser program, built with emscripten and tested in Chromium, Firefox and WebKit (node and
# npm too, below).
web_pkgs=(cmake ninja-build emscripten chromium firefox-esr webkit2gtk-driver dpkg-dev)

wanted=("${build_pkgs[@]}")
for what in "$@"; do
  case "$what" in
    build) ;;
    test) wanted+=("${test_pkgs[@]}") ;;
    bench) wanted+=("${bench_pkgs[@]}") ;;
    render) wanted+=("${render_pkgs[@]}") ;;
    fuzz) wanted+=("${fuzz_pkgs[@]}") ;;
    package) wanted+=("${package_pkgs[@]}") ;;
    lint) wanted+=("${lint_pkgs[@]}") ;;
    windows) wanted+=("${windows_pkgs[@]}") ;;
    web)
      wanted+=("${web_pkgs[@]}")
      # A Node.js installed otherwise (it brings its own npm) stays; Debian's npm would clash with it.
      command -v npm >/dev/null || wanted+=(nodejs npm)
      ;;
    *) echo "install-deps.sh: unknown package set '$what' (build, test, bench, render, fuzz, package, lint, windows, web)" >&2; exit 1 ;;
  esac
done

missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
