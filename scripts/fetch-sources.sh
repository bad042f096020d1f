#!/usr/bin/env bash
# Fetches the sources of the libraries the cross builds link statically, from Debian's source
# packages of the same versions the Linux build uses: SDL2 2.26.5 and libjpeg-turbo 2.1.5. They
# land in build/sources/ once; a second run does nothing. Adds a deb-src entry beside Debian's
# own package entry when there is none. Prints the sources folder on the last line.
# Usage: scripts/fetch-sources.sh
set -euo pipefail
cd "$(dirname "$0")/.."
sources=$PWD/build/sources
packages=("libsdl2=2.26.5+dfsg-1" "libjpeg-turbo=1:2.1.5-2")
folders=(libsdl2-2.26.5+dfsg libjpeg-turbo-2.1.5)

missing=0
for folder in "${folders[@]}"; do [ -f "$sources/$folder/CMakeLists.txt" ] || missing=1; done
if [ $missing -eq 1 ]; then
  scripts/install-deps.sh package >&2  # dpkg-dev unpacks source packages
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  if ! apt-get source --print-uris "${packages[0]}" >/dev/null 2>&1; then
    # The same archive as the binary packages, for sources: copy the deb822 entry with deb-src.
    entry=$(grep -l '^URIs: .*debian\.org/debian/\?$' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1 || true)
    if [ -n "$entry" ]; then
      sed -e 's/^Types: deb$/Types: deb-src/' "$entry" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/vexlo-deb-src.sources >/dev/null
    else
      grep -h '^deb http' /etc/apt/sources.list 2>/dev/null | sed 's/^deb /deb-src /' |
        "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/vexlo-deb-src.list >/dev/null
    fi
    "${sudo_cmd[@]}" apt-get update >&2
  fi
  rm -rf "$sources"
  mkdir -p "$sources"
  (cd "$sources" && apt-get source -q "${packages[@]}" >&2)
fi
echo "$sources"
