#include "cam.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cam {
namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;

struct Vec {
  double x;
  double y;
};

double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

// Pitch radius and its first two derivatives with respect to phi. rho(phi) = R0 + s(-phi),
// so d/dphi flips the sign of odd derivatives of s.
struct PitchRadius {
  double rho;
  double d1;
  double d2;
};

PitchRadius pitch_radius(const CamDesign& design, double phi_rad) {
  return {design.base_radius_mm + design.law.displacement_mm(-phi_rad),
          -design.law.velocity_mm_per_rad(-phi_rad), design.law.acceleration_mm_per_rad2(-phi_rad)};
}

// Outward unit normal of the pitch curve (counter-clockwise traversal).
Vec pitch_normal(const CamDesign& design, double phi_rad) {
  const PitchRadius r = pitch_radius(design, phi_rad);
  const double c = std::cos(phi_rad);
  const double s = std::sin(phi_rad);
  const Vec tangent{r.d1 * c - r.rho * s, r.d1 * s + r.rho * c};
  const double length = std::hypot(tangent.x, tangent.y);
  return {tangent.y / length, -tangent.x / length};
}

Vec rotate(Vec v, double angle_rad) {
  const double c = std::cos(angle_rad);
  const double s = std::sin(angle_rad);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Signed distance of a roller surface from the outline: the roller centre is projected on the
// outline's nearest point, found on a coarse table and then refined by golden-section search.
double roller_gap_mm(const CamDesign& design, const std::vector<Point>& coarse, Vec centre) {
  std::size_t best = 0;
  double best_d2 = INFINITY;
  for (std::size_t i = 0; i < coarse.size(); ++i) {
    const double dx = coarse[i].x_mm - centre.x;
    const double dy = coarse[i].y_mm - centre.y;
    const double d2 = dx * dx + dy * dy;
    if (d2 < best_d2) {
      best_d2 = d2;
      best = i;
    }
  }
  const double step = kTurn / static_cast<double>(coarse.size());
  auto distance2 = [&](double phi) {
    const Point q = outline_point(design, phi);
    const double dx = q.x_mm - centre.x;
    const double dy = q.y_mm - centre.y;
    return dx * dx + dy * dy;
  };
  double lo = (static_cast<double>(best) - 1.0) * step;
  double hi = (static_cast<double>(best) + 1.0) * step;
  const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
  for (int i = 0; i < 80; ++i) {
    const double a = hi - golden * (hi - lo);
    const double b = lo + golden * (hi - lo);
    if (distance2(a) < distance2(b)) {
      hi = b;
    } else {
      lo = a;
    }
  }
  const double phi = (lo + hi) / 2.0;
  const Point q = outline_point(design, phi);
  const Vec normal = pitch_normal(design, phi);
  const double along_normal = dot({centre.x - q.x_mm, centre.y - q.y_mm}, normal);
  return along_normal - design.roller_radius_mm;
}

Contact contact_with(const CamDesign& design, const std::vector<Point>& coarse, double theta_rad) {
  const double s = design.law.displacement_mm(theta_rad);
  const double r0 = design.base_radius_mm;
  // Fixed-frame roller centres, turned into the cam's frame.
  const Vec near_centre = rotate({r0 + s, 0.0}, -theta_rad);
  const Vec far_centre = rotate({s - r0, 0.0}, -theta_rad);
  return {roller_gap_mm(design, coarse, near_centre), roller_gap_mm(design, coarse, far_centre)};
}

constexpr std::size_t kCoarseSamples = 2048;

}  // namespace

double MotionLaw::displacement_mm(double theta_rad) const {
  double sum = 0.0;
  for (const Harmonic& t : terms) sum += t.amplitude_mm * std::sin(t.harmonic * theta_rad);
  return sum;
}

double MotionLaw::velocity_mm_per_rad(double theta_rad) const {
  double sum = 0.0;
  for (const Harmonic& t : terms) sum += t.amplitude_mm * t.harmonic * std::cos(t.harmonic * theta_rad);
  return sum;
}

double MotionLaw::acceleration_mm_per_rad2(double theta_rad) const {
  double sum = 0.0;
  for (const Harmonic& t : terms) {
    sum -= t.amplitude_mm * t.harmonic * t.harmonic * std::sin(t.harmonic * theta_rad);
  }
  return sum;
}

CamDesign kidney_design() { return {MotionLaw{{{1, 50.0}, {3, -5.0}}}, 100.0, 16.0}; }

Point outline_point(const CamDesign& design, double phi_rad) {
  const double rho = pitch_radius(design, phi_rad).rho;
  const Vec normal = pitch_normal(design, phi_rad);
  const double rr = design.roller_radius_mm;
  return {rho * std::cos(phi_rad) - rr * normal.x, rho * std::sin(phi_rad) - rr * normal.y};
}

std::vector<Point> outline(const CamDesign& design, std::size_t sample_count) {
  std::vector<Point> points;
  points.reserve(sample_count);
  for (std::size_t i = 0; i < sample_count; ++i) {
    points.push_back(
        outline_point(design, kTurn * static_cast<double>(i) / static_cast<double>(sample_count)));
  }
  return points;
}

double pitch_curvature_per_mm(const CamDesign& design, double phi_rad) {
  const PitchRadius r = pitch_radius(design, phi_rad);
  const double base = r.rho * r.rho + r.d1 * r.d1;
  return (r.rho * r.rho + 2.0 * r.d1 * r.d1 - r.rho * r.d2) / std::pow(base, 1.5);
}

Pose frame_pose(const CamDesign& design, int frame_index, int frame_count) {
  const double theta = -std::numbers::pi / 2.0 + kTurn * static_cast<double>(frame_index) / frame_count;
  return {theta, design.law.displacement_mm(theta)};
}

Contact contact_at(const CamDesign& design, double theta_rad) {
  return contact_with(design, outline(design, kCoarseSamples), theta_rad);
}

double worst_contact_error_mm(const CamDesign& design, int angle_count) {
  const std::vector<Point> coarse = outline(design, kCoarseSamples);
  double worst = 0.0;
  for (int i = 0; i < angle_count; ++i) {
    const Contact c = contact_with(design, coarse, kTurn * i / angle_count);
    worst = std::max({worst, std::abs(c.near_roller_gap_mm), std::abs(c.far_roller_gap_mm)});
  }
  return worst;
}

}  // namespace cam
