// Kinematics of the kidney cam and its roller yoke: motion law, cam outline, contact check.
//
// Lengths are millimetres, angles radians. The cam turns about the origin; the yoke moves
// along the x axis, which passes through the cam shaft, and carries two rollers 2 * base_radius_mm
// apart, one on each side of the cam. Everything here is plain arithmetic with no I/O.
#pragma once

#include <cstddef>
#include <vector>

namespace cam {

// Yoke displacement s(theta) = sum over terms of amplitude_mm * sin(harmonic * theta).
// Only odd harmonics let both rollers touch one cam; even ones are allowed here so that
// the contact check can be shown to catch them.
struct Harmonic {
  int harmonic;
  double amplitude_mm;
};

struct MotionLaw {
  std::vector<Harmonic> terms;

  // Displacement of the yoke along x, in mm, at cam angle theta_rad.
  [[nodiscard]] double displacement_mm(double theta_rad) const;
  // First and second derivatives of the displacement with respect to theta.
  [[nodiscard]] double velocity_mm_per_rad(double theta_rad) const;
  [[nodiscard]] double acceleration_mm_per_rad2(double theta_rad) const;
};

struct CamDesign {
  MotionLaw law;
  double base_radius_mm;    // R0: half the roller centre distance
  double roller_radius_mm;  // Rr
};

// The design the slides show: R0 = 100, s = 50 sin t - 5 sin 3t, Rr = 16.
[[nodiscard]] CamDesign kidney_design();

struct Point {
  double x_mm;
  double y_mm;
};

// Point of the cam outline in the cam's own frame at polar angle phi_rad of its pitch curve.
// The pitch curve is rho(phi) = R0 + s(-phi); the outline lies one roller radius inside it.
[[nodiscard]] Point outline_point(const CamDesign& design, double phi_rad);

// Outline sampled at sample_count equal steps of phi, starting at phi = 0, counter-clockwise.
[[nodiscard]] std::vector<Point> outline(const CamDesign& design, std::size_t sample_count);

// Signed curvature of the pitch curve at phi_rad, 1/mm; positive where the pitch curve is convex.
[[nodiscard]] double pitch_curvature_per_mm(const CamDesign& design, double phi_rad);

// Pose of the mechanism for one cam angle, in the fixed frame.
struct Pose {
  double cam_angle_rad;   // counter-clockwise turn of the cam
  double yoke_offset_mm;  // displacement of the yoke along x
};

// Pose of slide number frame_index (0-based) out of frame_count equal steps of one turn,
// starting at -90 degrees so that the stroke ends fall on frames 0 and frame_count / 2.
// Derived from the index alone so that the last frame leads into the first with the same step.
[[nodiscard]] Pose frame_pose(const CamDesign& design, int frame_index, int frame_count);

// Signed distance from the roller surfaces to the cam at one cam angle: positive is a gap,
// negative a penetration. Both rollers, worst by absolute value.
struct Contact {
  double near_roller_gap_mm;  // roller on the +x side
  double far_roller_gap_mm;   // roller on the -x side
};
[[nodiscard]] Contact contact_at(const CamDesign& design, double theta_rad);

// Largest absolute roller gap or penetration over angle_count equal steps of one turn.
[[nodiscard]] double worst_contact_error_mm(const CamDesign& design, int angle_count);

}  // namespace cam
