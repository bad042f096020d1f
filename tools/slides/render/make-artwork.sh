#!/usr/bin/env bash
# Makes the artwork that comes from the committed slides, all from one square crop of the cam and
# yoke: the application icons desktops install (data/icons/), the window icons the program
# carries (icon/, as BMP, which SDL reads), the Windows icon (app/windows/vexlo-kidney.ico), and
# the animated preview docs/preview.gif. Run by render-slides.sh; also on its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
"$root/scripts/install-deps.sh" render
eval "$("$root/tools/slides/render/facts.sh")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# -strip drops the time stamps ImageMagick would write, so the same slide gives the same file.
icon_at() {  # icon_at SIZE OUTPUT
  convert "$root/slides/slide-07.jpg" -crop 440x440+60+170 +repage -resize "$1x$1" -strip "$2"
}
# 192 and 512 are the installed web app's (its manifest), which asks for those two at least.
for size in 32 48 64 128 192 256 512; do
  mkdir -p "$root/data/icons/hicolor/${size}x${size}/apps"
  icon_at "$size" "$root/data/icons/hicolor/${size}x${size}/apps/vexlo-kidney.png"
done
# The window icons carry the very pixels of the installed ones.
for size in 32 64; do
  convert "$root/data/icons/hicolor/${size}x${size}/apps/vexlo-kidney.png" -strip "BMP3:$root/icon/window-icon-$size.bmp"
done
icon_at 16 "$work/16.png"
convert "$work/16.png" "$root"/data/icons/hicolor/{32x32,48x48,64x64,256x256}/apps/vexlo-kidney.png \
  "$root/app/windows/vexlo-kidney.ico"
# The visible part of each slide, looping at about the start pace.
visible="${visible_width_px}x${visible_height_px}+0+0"
convert -delay 8 -loop 0 $(for f in "$root"/slides/slide-*.jpg; do echo "$f[$visible]"; done) \
  -resize 400x -layers Optimize -colors 96 "$root/docs/preview.gif"
