#!/usr/bin/env bash
# Makes the artwork that comes from the committed slides: the application icons in data/icons/
# (the cam and yoke, cropped square, at the sizes desktops ask for) and the animated preview
# docs/preview.gif. Run by render-slides.sh; also on its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" render
eval "$("$root/render/facts.sh")"
for size in 48 64 128 256; do
  mkdir -p "$root/data/icons/hicolor/${size}x${size}/apps"
  # -strip drops the time stamps ImageMagick would write, so the same slide gives the same file.
  convert "$root/slides/slide-07.jpg" -crop 440x440+60+170 +repage -resize "${size}x${size}" -strip \
    "$root/data/icons/hicolor/${size}x${size}/apps/vexlo-kidney.png"
done
# The visible part of each slide, looping at about the start pace.
visible="${visible_width_px}x${visible_height_px}+0+0"
convert -delay 8 -loop 0 $(for f in "$root"/slides/slide-*.jpg; do echo "$f[$visible]"; done) \
  -resize 400x -layers Optimize -colors 96 "$root/docs/preview.gif"
