#!/usr/bin/env bash
# Builds the Debian package (checked by lintian) and installs it with apt, so that vexlo-kidney
# is on the PATH, in the desktop menu and in man. Remove it with: sudo apt-get remove vexlo-kidney
# Usage: scripts/install-deb.sh
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(scripts/build-deb.sh | tail -1)
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "./$deb"
