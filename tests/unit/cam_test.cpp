// The kidney cam must hold the yoke by both rollers at every angle, and the slides must be one
// turn and one out-and-back stroke that loops without a seam.
#include "cam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "layout.h"

namespace {

constexpr double kNoiseMm = 1e-6;  // a nanometre: far below anything a renderer could show
constexpr int kSlides = layout::kSlideCount;

TEST(CamContact, BothRollersTouchAtThousandsOfAngles) {
  EXPECT_LT(cam::worst_contact_error_mm(cam::kidney_design(), 7200), kNoiseMm);
}

TEST(CamContact, BothRollersTouchAtEverySlideAngle) {
  const cam::CamDesign design = cam::kidney_design();
  for (int frame = 0; frame < kSlides; ++frame) {
    SCOPED_TRACE(frame);
    const cam::Contact c = cam::contact_at(design, cam::frame_pose(design, frame, kSlides).cam_angle_rad);
    EXPECT_LT(std::abs(c.near_roller_gap_mm), kNoiseMm);
    EXPECT_LT(std::abs(c.far_roller_gap_mm), kNoiseMm);
  }
}

// An even harmonic breaks s(t + pi) = -s(t): the outline still fits the roller it was cut for,
// so the far roller must come off or dig in by about twice the harmonic's amplitude.
TEST(CamContact, EvenHarmonicIsCaught) {
  struct Case {
    int harmonic;
    double amplitude_mm;
  };
  for (const Case c : {Case{2, 1.0}, Case{4, 0.5}, Case{2, -2.0}}) {
    SCOPED_TRACE(c.harmonic);
    cam::CamDesign design = cam::kidney_design();
    design.law.terms.push_back({c.harmonic, c.amplitude_mm});
    EXPECT_GT(cam::worst_contact_error_mm(design, 720), std::abs(c.amplitude_mm));
  }
}

TEST(CamShape, IsAKidneyWithoutUndercut) {
  const cam::CamDesign design = cam::kidney_design();
  bool has_concave_flank = false;
  double tightest_convex_radius_mm = INFINITY;
  for (int i = 0; i < 3600; ++i) {
    const double phi = 2.0 * std::numbers::pi * i / 3600.0;
    const double curvature = cam::pitch_curvature_per_mm(design, phi);
    if (curvature < 0.0) {
      has_concave_flank = true;
    } else {
      tightest_convex_radius_mm =
          std::min(tightest_convex_radius_mm, 1.0 / curvature - design.roller_radius_mm);
    }
  }
  EXPECT_TRUE(has_concave_flank);
  EXPECT_GT(tightest_convex_radius_mm, 20.0);
}

TEST(SlidePoses, OneTurnOneStrokeAndASeamlessLoop) {
  const cam::CamDesign design = cam::kidney_design();
  const double step = 2.0 * std::numbers::pi / kSlides;
  for (int frame = 0; frame < kSlides; ++frame) {
    SCOPED_TRACE(frame);
    const cam::Pose now = cam::frame_pose(design, frame, kSlides);
    // The pose after the last slide is the first slide's pose one full turn later.
    const cam::Pose next = cam::frame_pose(design, frame + 1, kSlides);
    EXPECT_NEAR(next.cam_angle_rad - now.cam_angle_rad, step, 1e-12);
  }
  const cam::Pose first = cam::frame_pose(design, 0, kSlides);
  const cam::Pose wrapped = cam::frame_pose(design, kSlides, kSlides);
  EXPECT_NEAR(wrapped.yoke_offset_mm, first.yoke_offset_mm, 1e-9);
  // The stroke ends fall on the first slide and the one half a turn later.
  EXPECT_NEAR(first.yoke_offset_mm, -55.0, 1e-9);
  EXPECT_NEAR(cam::frame_pose(design, kSlides / 2, kSlides).yoke_offset_mm, 55.0, 1e-9);
  double largest_mm = 0.0;
  for (int i = 0; i < 3600; ++i) {
    largest_mm =
        std::max(largest_mm, std::abs(design.law.displacement_mm(2.0 * std::numbers::pi * i / 3600.0)));
  }
  EXPECT_NEAR(largest_mm, 55.0, 1e-6);
}

}  // namespace
