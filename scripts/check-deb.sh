#!/usr/bin/env bash
# Builds the Debian package (lintian must report no error or warning), installs it with apt,
# checks that its manual page renders without warnings, starts the installed program under
# Xvfb until its window is up, ends it, runs the end-to-end suite against it, and removes the
# package again.
# Needs root (or sudo). Usage: scripts/check-deb.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test package
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

deb=$(scripts/build-deb.sh | tail -1)
echo "check-deb: built $deb, lintian reports no error or warning"
dpkg-deb --field "$deb" Package Version Depends

DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "./$deb" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"; DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y vexlo-kidney >/dev/null 2>&1 || true' EXIT
for f in /usr/bin/vexlo-kidney /usr/share/applications/vexlo-kidney.desktop \
         /usr/share/metainfo/org.vexlo.kidney.metainfo.xml /usr/share/icons/hicolor/256x256/apps/vexlo-kidney.png \
         /usr/share/doc/vexlo-kidney/copyright /usr/share/doc/vexlo-kidney/changelog.gz; do
  [ -e "$f" ] || { echo "check-deb: the package did not install $f" >&2; exit 1; }
done

# The manual page as installed (or, where dpkg is told to leave manual pages out, as packaged).
man_page=/usr/share/man/man6/vexlo-kidney.6.gz
if [ ! -e "$man_page" ]; then
  unpacked=$work/unpacked
  dpkg-deb -x "$deb" "$unpacked"
  man_page="$unpacked/usr/share/man/man6/vexlo-kidney.6.gz"
fi
warnings=$(MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "check-deb: the manual page renders with warnings:" >&2; echo "$warnings" >&2; exit 1; }
echo "check-deb: $man_page renders without warnings"

# Run the installed program on a private display until its window exists, then end it.
run_script=$work/run-installed.sh
cat >"$run_script" <<'INNER'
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
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$run_script"
echo "check-deb: the installed program showed its window and ended with status 0"

# The whole end-to-end suite against the installed program: its window, input, failures and
# desktop edges (launch feedback, icon, --help) as built by the package.
cmake --preset release >/dev/null
cmake --build build/release -j"$(nproc)" --target e2e-tests >/dev/null
VEXLO_VIEWER=/usr/bin/vexlo-kidney build/release/tests/e2e/e2e-tests --gtest_brief=1
echo "check-deb: the installed program passes the end-to-end suite"

DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y vexlo-kidney >/dev/null
trap - EXIT
rm -rf "$work"
[ ! -e /usr/bin/vexlo-kidney ] || { echo "check-deb: /usr/bin/vexlo-kidney left after removal" >&2; exit 1; }
echo "check-deb: removed again"
