#!/usr/bin/env bash
# Builds tools/slides/render/cam-profile (the render preset) and prints, as shell assignments, its
# path (cam_profile=...) and the slide set's numbers from layout/layout.h (slide_count,
# slide_width_px, slide_height_px, visible_width_px, visible_height_px, slide_min_bytes,
# slide_max_bytes), for the render scripts to eval.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
(cd "$root" && cmake --preset render >/dev/null && cmake --build build/render --target cam-profile >/dev/null)
profile="$root/build/render/tools/slides/render/cam-profile"
printf 'cam_profile=%q\n' "$profile"
"$profile" --facts
