// Drag, spin force, spin damping and the wall bounce of one ball.
#include "game/table/ball_physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/intersections.h"

namespace ball_physics {

void apply_forces(Ball& ball, double c) {
  const Vec3& v = ball.velocity;
  const Vec3& w = ball.angular_velocity;
  ball.ClearLinearForces();
  ball.AddLinearForce(v * -kDrag);
  if (ball.spin_force) {
    const Vec3 spin{static_cast<float>(c * (double(w[1]) * v[2] - double(w[2]) * v[1])),
                    static_cast<float>(c * (double(w[2]) * v[0] - double(w[0]) * v[2])),
                    static_cast<float>(c * (double(w[0]) * v[1] - double(w[1]) * v[0]))};
    ball.AddLinearForce(spin);
  }
  ball.ClearAngularForces();
  ball.AddTorque(w * -kSpinDamping);
}

void bounce_off_wall(Ball& ball, int axis) {
  Vec3& v = ball.velocity;
  if (axis < 0 || axis > 2 || v[axis] == 0.0f) return;
  Vec3 vt = v;
  vt[axis] = 0.0f;
  const Vec3 vn = v - vt;
  const float vt_len = norm(vt);
  if (vt_len <= kTangentialEpsilon || !std::isfinite(vt_len)) {
    // Head-on: nothing to roll with. The speed keeps the same share of the
    // energy as the main bounce.
    v[axis] = -v[axis];
    v = v * static_cast<float>(std::sqrt(kBounceKeep));
    return;
  }
  Vec3 n{0, 0, 0};
  n[axis] = ball.position[axis] > 0.0f ? -1.0f : 1.0f;
  const Vec3& w = ball.angular_velocity;
  Vec3 wt = w;
  wt[axis] = 0.0f;
  const Vec3 wn = w - wt;
  const double m = ball.mass;
  const double inertia = ball.inertia;
  const float r = ball.radius;
  const float e_spin = static_cast<float>(0.5 * inertia * dot(wt, wt));
  const float e_linear = static_cast<float>(0.5 * m * dot(v, v));
  const float e = e_spin + e_linear;
  const Vec3 u = normalized(vt - vn);
  const float vn2 = dot(vn, vn);
  const float vt2 = dot(vt, vt);
  const float k2 = vt2 / vn2;
  // Twice the kept share, since E = q ((I / r^2 + m) k^2 + m) / 2 afterwards.
  const float q =
      static_cast<float>(2.0 * kBounceKeep * e / ((inertia / (double(r) * r) + m) * k2 + m));
  const float s = std::sqrt(q * vt2) / std::sqrt(vn2);
  const Vec3 roll_axis = normalized(cross(n, v));
  v = u * std::sqrt(s * s + q);
  ball.angular_velocity = roll_axis * (s / r) + wn;
}

namespace {

// The two balls' touching distance.
float reach(const Ball& a, const Ball& b) {
  return static_cast<float>(a.radius + b.radius);
}

// Exchanges the components of the velocities along the unit normal n (from
// b toward a) when b approaches a along it.
bool exchange_along(Ball& a, Ball& b, const Vec3& n) {
  const float k = dot(b.velocity - a.velocity, n);
  if (!(k > 0.0f)) return false;
  const Vec3 va = a.velocity + n * k;
  const Vec3 vb = b.velocity - n * k;
  if (!finite(va) || !finite(vb)) return false;
  a.velocity = va;
  b.velocity = vb;
  return true;
}

}  // namespace

bool resolve_contact_over_step(Ball& a, Ball& b, const Vec3& a0, const Vec3& b0) {
  // b's path relative to a, run backwards: along a's move relative to b.
  const Vec3 back = normalized((a.position - a0) - (b.position - b0));
  if (!finite(back)) return false;
  int status = 0;
  const float t = ray_sphere_intersection(b.position.data(), back.data(), a.position.data(),
                                          &status, reach(a, b));
  if (status != 0 || !(t > 0.0f)) return false;
  const Vec3 contact = b.position + back * t;
  const Vec3 n = normalized(a.position - contact);
  if (!finite(contact) || !finite(n)) return false;
  const Vec3 b_now = b.position;
  b.position = contact;
  if (exchange_along(a, b, n)) return true;
  b.position = b_now;
  return false;
}

bool resolve_pressed_contact(Ball& a, Ball& b) {
  const Vec3 d = a.position - b.position;
  const float distance = norm(d);
  // Coincident centres leave no line of centres.
  if (!(distance > 0.0f)) return false;
  const Vec3 n = d / distance;
  if (!finite(n)) return false;
  return exchange_along(a, b, n);
}

namespace {

// How far the ball's centre may go along the unit direction u before it
// leaves the box where a centre may be: half-extents less the radius.
float room_along(const Ball& ball, const Vec3& u, const Vec3& half_extents) {
  float room = std::numeric_limits<float>::infinity();
  for (int k = 0; k < 3; ++k) {
    const float h = half_extents[k] - ball.radius;
    if (u[k] > 0.0f)
      room = std::min(room, (h - ball.position[k]) / u[k]);
    else if (u[k] < 0.0f)
      room = std::min(room, (-h - ball.position[k]) / u[k]);
  }
  return std::max(room, 0.0f);
}

void move_within(Ball& ball, const Vec3& step, const Vec3& half_extents) {
  for (int k = 0; k < 3; ++k) {
    const float h = half_extents[k] - ball.radius;
    const float moved = ball.position[k] + step[k];
    // Rounding may carry a ball a hair past its wall; it stops there. A
    // ball already beyond a wall (its bounce comes with its own turn in the
    // frame of contacts) only moves.
    const bool crosses = std::abs(moved) > h && std::abs(ball.position[k]) <= h;
    ball.position[k] = crosses ? std::copysign(h, moved) : moved;
  }
}

}  // namespace

bool part_pair(Ball& a, Ball& b, const Vec3& half_extents) {
  const Vec3 d = a.position - b.position;
  const float distance = norm(d);
  const float overlap = reach(a, b) - distance;
  if (!(overlap > kPartingSlop)) return false;
  // The line of centres; for coincident centres the relative velocity, or x.
  const Vec3 relative = a.velocity - b.velocity;
  Vec3 n{1.0f, 0.0f, 0.0f};
  if (distance > 0.0f && finite(d / distance))
    n = d / distance;
  else if (dot(relative, relative) > 0.0f && finite(normalized(relative)))
    n = normalized(relative);
  const float room_a = room_along(a, n, half_extents);
  const float room_b = room_along(b, n * -1.0f, half_extents);
  float move_a = std::min(0.5f * overlap, room_a);
  const float move_b = std::min(overlap - move_a, room_b);
  move_a = std::min(overlap - move_b, room_a);
  if (!(move_a > 0.0f) && !(move_b > 0.0f)) return false;
  if (move_a > 0.0f) move_within(a, n * move_a, half_extents);
  if (move_b > 0.0f) move_within(b, n * -move_b, half_extents);
  return true;
}

double energy(const Ball& ball) {
  double v2 = 0.0;
  double w2 = 0.0;
  for (int i = 0; i < 3; ++i) {
    v2 += double(ball.velocity[i]) * ball.velocity[i];
    w2 += double(ball.angular_velocity[i]) * ball.angular_velocity[i];
  }
  return 0.5 * ball.mass * v2 + 0.5 * ball.inertia * w2;
}

}  // namespace ball_physics
