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

// A ball this close to a wall, or beyond it, leans on it: clamps and the
// pushes below set a ball onto its wall exactly, or a rounding error short.
constexpr float kOnWall = 1e-6f;

// The push u with its parts across the walls the ball leans on dropped:
// where the ball may go, sliding along those walls.
Vec3 slide_along_walls(const Ball& ball, Vec3 u, const Vec3& half_extents) {
  for (int k = 0; k < 3; ++k) {
    const float h = half_extents[k] - ball.radius;
    if ((u[k] > 0.0f && ball.position[k] >= h - kOnWall) ||
        (u[k] < 0.0f && ball.position[k] <= kOnWall - h))
      u[k] = 0.0f;
  }
  return u;
}

// How far along u (in multiples of u) the ball's centre may go before it
// leaves the box where a centre may be: half-extents less the radius.
// Infinite for a zero u.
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

// The least s >= 0 at which |d + s w| reaches `reach`, for w not turned
// against d (d . w >= 0): 0 when |d| already does, infinity for a zero w.
// The root of |w|^2 s^2 + 2 (d . w) s - (reach^2 - |d|^2), in the form that
// loses nothing to cancellation when the pair reaches in only a little.
float reach_along(const Vec3& d, const Vec3& w, float reach) {
  double dw = 0.0, ww = 0.0, dd = 0.0;
  for (int k = 0; k < 3; ++k) {
    dw += double(d[k]) * w[k];
    ww += double(w[k]) * w[k];
    dd += double(d[k]) * d[k];
  }
  const double distance = std::sqrt(dd);
  const double c = (reach - distance) * (reach + distance);
  if (!(c > 0.0)) return 0.0f;
  const double root = dw + std::sqrt(dw * dw + ww * c);
  if (!(root > 0.0)) return std::numeric_limits<float>::infinity();
  return static_cast<float>(c / root);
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

// A pass of part_pair ends short of touching only where a wall stops a ball
// that did not lean on it before; a ball leans on three walls at most.
constexpr int kPartingPasses = 7;

}  // namespace

bool part_pair(Ball& a, Ball& b, const Vec3& half_extents) {
  const float touching = reach(a, b);
  // Most pairs stand apart: told so without a square root. Within rounding
  // this is the test below, and never passes a pair more than kPartingSlop
  // into each other.
  const Vec3 apart = a.position - b.position;
  if (!(dot(apart, apart) < touching * touching)) return false;
  bool moved = false;
  for (int pass = 0; pass < kPartingPasses; ++pass) {
    const Vec3 d = a.position - b.position;
    const float distance = norm(d);
    if (!(touching - distance > kPartingSlop)) break;
    // The line of centres; for coincident centres the relative velocity,
    // or x.
    const Vec3 relative = a.velocity - b.velocity;
    Vec3 n{1.0f, 0.0f, 0.0f};
    if (distance > 0.0f && finite(d / distance))
      n = d / distance;
    else if (dot(relative, relative) > 0.0f && finite(normalized(relative)))
      n = normalized(relative);
    // Each ball is pushed along the line, sliding along the walls it leans
    // on. In a box over two balls across, two balls reaching into each
    // other never lean on opposite walls, so the pair parts along every
    // axis the line has a part on.
    const Vec3 ua = slide_along_walls(a, n, half_extents);
    const Vec3 ub = slide_along_walls(b, n * -1.0f, half_extents);
    // Both balls go alike (half the depth each along a free line) until
    // they touch or a wall stops one; the next pass pushes again from where
    // they stand, the stopped ball sliding along its new wall or staying
    // while the other goes the rest. So in every pass the pair parts by at
    // least as much as either ball moves.
    const float move = std::min({reach_along(d, ua - ub, touching),
                                 room_along(a, ua, half_extents),
                                 room_along(b, ub, half_extents)});
    const Vec3 step_a = ua * move;
    const Vec3 step_b = ub * move;
    if (!(move > 0.0f) || !finite(step_a) || !finite(step_b)) break;
    move_within(a, step_a, half_extents);
    move_within(b, step_b, half_extents);
    moved = true;
  }
  return moved;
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
