#!/usr/bin/env bash
# Fetches the sources of the libraries the cross builds link statically: Debian's source packages
# of the SDL2 and libjpeg-turbo that the Linux build uses, at the versions installed here (so the
# three programs are built from the same library code, and a new revision in the archive is
# followed without an edit). Each lands once in build/sources/<package>_<version>/; a second run
# does nothing. Adds a deb-src entry beside Debian's own package entry when there is none.
# Prints one CMake cache setting a line, VEXLO_SDL2_SOURCE_DIR=<folder> and
# VEXLO_JPEG_SOURCE_DIR=<folder>, for third_party/.
# Usage: scripts/fetch-sources.sh
set -euo pipefail
cd "$(dirname "$0")/.."
sources=$PWD/build/sources
# The cache variable each library's folder goes to, and the installed package it must match.
libraries=("VEXLO_SDL2_SOURCE_DIR libsdl2-dev" "VEXLO_JPEG_SOURCE_DIR libturbojpeg0-dev")

scripts/install-deps.sh build package >&2  # the -dev packages; dpkg-dev unpacks source packages
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# Makes Debian's source packages known to apt, once.
add_deb_src() {
  # The same archive as the binary packages, for sources: copy the deb822 entry with deb-src.
  local entry
  entry=$(grep -l '^URIs: .*debian\.org/debian/\?$' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1 || true)
  if [ -n "$entry" ]; then
    sed -e 's/^Types: deb$/Types: deb-src/' "$entry" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/vexlo-deb-src.sources >/dev/null
  else
    grep -h '^deb http' /etc/apt/sources.list 2>/dev/null | sed 's/^deb /deb-src /' |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/vexlo-deb-src.list >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get update >&2
}

for library in "${libraries[@]}"; do
  read -r variable binary <<<"$library"
  read -r package version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$binary")
  into=$sources/${package}_${version#*:}  # the epoch's colon left out of the folder name
  if [ ! -f "$into/.fetched" ]; then
    apt-get source --print-uris "$package=$version" >/dev/null 2>&1 || add_deb_src
    rm -rf "$into"
    mkdir -p "$into"
    if ! (cd "$into" && apt-get source -q "$package=$version" >&2); then
      echo "fetch-sources: Debian's archive has no source package $package $version (the version of the installed $binary)" >&2
      exit 1
    fi
    touch "$into/.fetched"
  fi
  # apt-get source unpacks one folder beside the package's files.
  folder=$(find "$into" -mindepth 1 -maxdepth 1 -type d | head -1)
  [ -f "$folder/CMakeLists.txt" ] || { echo "fetch-sources: no CMake sources in $into" >&2; exit 1; }
  echo "$variable=$folder"
done
