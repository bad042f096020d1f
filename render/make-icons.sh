#!/usr/bin/env bash
# Makes the application icons in data/icons/ from a committed slide: the cam and yoke, cropped
# square, at the sizes desktops ask for. Run by render-slides.sh; also on its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" render
for size in 48 64 128 256; do
  mkdir -p "$root/data/icons/hicolor/${size}x${size}/apps"
  # -strip drops the time stamps ImageMagick would write, so the same slide gives the same file.
  convert "$root/slides/slide-07.jpg" -crop 440x440+60+170 +repage -resize "${size}x${size}" -strip \
    "$root/data/icons/hicolor/${size}x${size}/apps/vexlo-kidney.png"
done
