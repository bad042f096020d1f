#!/usr/bin/env bash
# Renders the 24 slides into slides/ from kidney.pov beside this script and the computed cam
# profile. Usage: tools/slides/render/render-slides.sh   (about 4.5 minutes on two cores; same
# sources, same pixels)
#
# Each slide is a baseline 4:2:0 JFIF at 96 dpi, of the size layout/layout.h gives. Its JPEG
# quality is chosen per frame so that every file lands in the size band stated there.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
"$root/scripts/install-deps.sh" render

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The profile tool as the project builds it, and the slide set's numbers.
eval "$("$here/facts.sh")"
"$cam_profile" "$work/cam_profile.inc"

# Jitter off and a fixed thread count keep the antialiasing, and so the pixels, repeatable.
render_frame() {
  povray +I"$here/kidney.pov" +L"$work" +O"$1" +W"$slide_width_px" +H"$slide_height_px" +FP24 \
    +A0.02 +AM2 +R3 -J Declare=Frame="$2" -D -V +WT2 2>"$work/povray.log" \
    || { cat "$work/povray.log" >&2; echo "render-slides: POV-Ray failed on frame $2" >&2; exit 1; }
}

# The highest quality whose file fits under slide_max_bytes, as long as it is not below
# slide_min_bytes.
encode_slide() {
  local ppm=$1 out=$2 q size
  for q in $(seq 100 -1 30); do
    cjpeg -quality "$q" -sample 2x2,1x1,1x1 -outfile "$work/try.jpg" "$ppm"
    size=$(stat -c %s "$work/try.jpg")
    if [ "$size" -le "$slide_max_bytes" ]; then
      if [ "$size" -lt "$slide_min_bytes" ]; then
        echo "render-slides: no quality puts $(basename "$out") between $slide_min_bytes and $slide_max_bytes bytes" >&2
        exit 1
      fi
      break
    fi
  done
  # cjpeg writes a JFIF density of 1:1 without units; make it 96 x 96 dots per inch
  # (units byte at offset 13, then the two big-endian densities).
  printf '\x01\x00\x60\x00\x60' | dd of="$work/try.jpg" bs=1 seek=13 conv=notrunc status=none
  mv "$work/try.jpg" "$out"
  echo "$(basename "$out"): quality $q, $size bytes"
}

mkdir -p "$root/slides"
rm -f "$root"/slides/slide-*.jpg
for frame in $(seq 0 $((slide_count - 1))); do
  name=$(printf 'slide-%02d.jpg' $((frame + 1)))
  render_frame "$work/frame.ppm" "$frame"
  encode_slide "$work/frame.ppm" "$root/slides/$name"
done
"$here/make-artwork.sh"
