#!/usr/bin/env bash
# Builds the Debian package from a Release build, installs it with apt, starts the installed
# program under Xvfb until its window is up, ends it, and removes the package again.
# Needs root (or sudo). Usage: scripts/check-deb.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test package
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target vexlo-kidney
(cd build/release && cpack -G DEB >/dev/null)
deb=$(ls build/release/vexlo-kidney_*.deb | head -1)
echo "check-deb: built $deb"
dpkg-deb --field "$deb" Package Version Depends

DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "./$deb" >/dev/null
trap 'DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y vexlo-kidney >/dev/null 2>&1 || true' EXIT
for f in /usr/bin/vexlo-kidney /usr/share/applications/vexlo-kidney.desktop \
         /usr/share/metainfo/org.vexlo.kidney.metainfo.xml /usr/share/icons/hicolor/256x256/apps/vexlo-kidney.png; do
  [ -e "$f" ] || { echo "check-deb: the package did not install $f" >&2; exit 1; }
done

# Run the installed program on a private display until its window exists, then end it.
cat > "${TMPDIR:-/tmp}/vexlo-check-deb.sh" <<'INNER'
set -u
/usr/bin/vexlo-kidney & pid=$!
for _ in $(seq 1 300); do
  if xwininfo -root -tree | grep -q 'ESC to Quit'; then
    kill -TERM "$pid"; wait "$pid"; exit $?
  fi
  kill -0 "$pid" 2>/dev/null || { echo "check-deb: the installed program ended early" >&2; exit 1; }
  sleep 0.1
done
echo "check-deb: no window within 30 s" >&2; kill -KILL "$pid"; exit 1
INNER
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "${TMPDIR:-/tmp}/vexlo-check-deb.sh"
echo "check-deb: the installed program showed its window and ended with status 0"

DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y vexlo-kidney >/dev/null
trap - EXIT
[ ! -e /usr/bin/vexlo-kidney ] || { echo "check-deb: /usr/bin/vexlo-kidney left after removal" >&2; exit 1; }
echo "check-deb: removed again"
