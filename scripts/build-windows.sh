#!/usr/bin/env bash
# Builds the Windows program on this machine with Debian's mingw-w64: installs the packages it
# needs, fetches the sources of SDL2 and libjpeg-turbo (Debian's source packages), builds them
# static once into build/windows/prefix (later runs reuse them), then the program, its unit
# tests and the zip for users. Prints the zip's path on the last line.
# Usage: scripts/build-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build windows >&2
mapfile -t source_settings < <(scripts/fetch-sources.sh)
[ ${#source_settings[@]} -eq 2 ] || exit 1

# The libraries: only what a window needs from SDL, TurboJPEG with its SIMD code, GoogleTest
# for the unit tests. Their build folder keeps them built.
cmake -S third_party -B build/windows/third-party -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/windows-x86_64.cmake" \
  -DCMAKE_INSTALL_PREFIX="$PWD/build/windows/prefix" "${source_settings[@]/#/-D}" \
  -DVEXLO_SDL2_OPTIONS="-DSDL_DIRECTX=OFF;-DSDL_RENDER_D3D=OFF" -DVEXLO_JPEG_OPTIONS="-DREQUIRE_SIMD=ON" \
  -DVEXLO_WITH_GTEST=ON >&2
cmake --build build/windows/third-party >&2

cmake --preset windows >&2
cmake --build --preset windows >&2
rm -f build/windows/program/vexlo-kidney-*-windows-x86_64.zip
(cd build/windows/program && cpack >&2)
ls "$PWD"/build/windows/program/vexlo-kidney-*-windows-x86_64.zip
