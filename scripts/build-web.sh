#!/usr/bin/env bash
# Builds the program for the browser on this machine with Debian's emscripten: installs the
# packages it needs, fetches the sources of SDL2 and libjpeg-turbo (Debian's source packages),
# builds them once into build/web/prefix (later runs reuse them), then the program, the static
# site in build/web/site (its files compressed for web/serve.mjs too) and the zip for users.
# Prints the zip's path on the last line.
# Usage: scripts/build-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build web >&2
mapfile -t source_settings < <(scripts/fetch-sources.sh)
[ ${#source_settings[@]} -eq 2 ] || exit 1

# The libraries: SDL2 straight from its sources (third_party/sdl2-web), TurboJPEG without SIMD
# (WebAssembly's is not among its back ends). Their build folder keeps them built.
cmake -S third_party -B build/web/third-party -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/web-wasm32.cmake" \
  -DCMAKE_INSTALL_PREFIX="$PWD/build/web/prefix" "${source_settings[@]/#/-D}" \
  -DVEXLO_SDL2_FOR_WEB=ON -DVEXLO_JPEG_OPTIONS="-DWITH_SIMD=OFF" >&2
cmake --build build/web/third-party >&2

cmake --preset web >&2
cmake --build --preset web >&2
rm -rf build/web/site build/web/program/vexlo-kidney-*-web.zip
cmake --install build/web/program --prefix build/web/site >&2
# The server's Brotli and gzip copies, made once here (not in the zip: any server will do there).
node web/compress.mjs build/web/site >&2
(cd build/web/program && cpack >&2)
ls "$PWD"/build/web/program/vexlo-kidney-*-web.zip
