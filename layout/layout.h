// The program's fixed sizes, each stated once: the slide set, the window's client area and the
// picture area inside it. The window, the pointer units, the tests, the benchmarks and the slide
// renderer (through tools/slides/render/cam-profile) all take their numbers from here.
#pragma once

namespace layout {

// The slide set: this many slides of this many pixels, shown in a loop.
inline constexpr int kSlideCount = 24;
inline constexpr int kSlideWidthPx = 1024;
inline constexpr int kSlideHeightPx = 768;

// The size band of a slide's JPEG file, in bytes. The viewer was designed around slides of
// 31,976 to 33,205 bytes; the band widens that to 31 KiB below and 34,000 bytes above because
// one step of JPEG quality moves a rendered slide by up to about a kilobyte, and the renderer
// must find a step that lands inside.
inline constexpr int kSlideMinBytes = 31744;
inline constexpr int kSlideMaxBytes = 34000;

// The window's client area. The picture area covers it from its top-left corner.
inline constexpr int kClientWidthPx = 1018;
inline constexpr int kClientHeightPx = 736;

// The frame the window was designed inside (caption bar included): the client area sits this far
// from the outer window's edges. Used to keep the caption bar on a screen too small for the window.
inline constexpr int kFrameLeftPx = 3;
inline constexpr int kFrameTopPx = 29;
inline constexpr int kFrameRightPx = 3;
inline constexpr int kFrameBottomPx = 3;
inline constexpr int kOuterWidthPx = kFrameLeftPx + kClientWidthPx + kFrameRightPx;
inline constexpr int kOuterHeightPx = kFrameTopPx + kClientHeightPx + kFrameBottomPx;

// The picture area: as wide as the client area and taller than it (its bottom rows lie below
// the client area), with a sunken border this wide on every side around the inner drawing area.
inline constexpr int kPictureHeightPx = 768;
inline constexpr int kBorderPx = 2;
inline constexpr int kInnerWidthPx = kClientWidthPx - 2 * kBorderPx;
inline constexpr int kInnerHeightPx = kPictureHeightPx - 2 * kBorderPx;

// The colours of the picture area's sunken border (0xRRGGBB): a shadow and a darker one on the
// top and left, a highlight and the face of the window on the right.
inline constexpr unsigned kShadowRgb = 0x808080;
inline constexpr unsigned kDarkShadowRgb = 0x404040;
inline constexpr unsigned kHighlightRgb = 0xFFFFFF;
inline constexpr unsigned kFaceRgb = 0xD4D0C8;

// The part of a slide that ever shows, from its top-left corner: the inner area's width, and the
// rows down to the client area's bottom edge.
inline constexpr int kVisibleWidthPx = kInnerWidthPx;
inline constexpr int kVisibleHeightPx = kClientHeightPx - kBorderPx;

static_assert(kVisibleWidthPx <= kSlideWidthPx && kVisibleHeightPx <= kSlideHeightPx,
              "a slide must cover the visible part of the picture area");
static_assert(kVisibleHeightPx <= kInnerHeightPx, "the client area ends inside the picture area");

}  // namespace layout
