// The physics of one ball in one frame: drag, spin force and spin damping,
// and the bounce off a wall of the box. Plain arithmetic on the ball's
// PhysObj state; no engine, no OpenGL.
#pragma once

#include "game/table/ball.h"

namespace ball_physics {

// Drag coefficient (force per speed) and spin damping (torque per angular
// speed) of every ball in play.
constexpr float kDrag = 0.25f;
constexpr float kSpinDamping = 0.00015f;
// The part of the counted energy a wall bounce keeps.
constexpr double kBounceKeep = 0.9;
// Below this tangential speed a wall bounce is a plain mirror bounce.
constexpr float kTangentialEpsilon = 1.1920929e-07f;

// Replaces the ball's force sum with the drag -kDrag v plus, when the ball's
// spin_force is set, the spin force coefficient (w x v) (each component
// worked in double, stored as float), and its torque sum with the damping
// -kSpinDamping w.
void apply_forces(Ball& ball, double spin_force_coefficient);

// The bounce off the wall across `axis` that the ball has passed (on the
// side of the sign of its position) while moving outward. The velocity is
// mirrored so that the angle of reflection equals the angle of incidence,
// and the linear energy plus the rotational energy of the spin about axes
// in the wall's plane drops to kBounceKeep of itself, shared so that the
// ball leaves rolling along the wall; the spin about the wall's normal is
// kept. With no tangential speed to roll with (or a non-finite one) the
// normal component is negated and the speed scaled by sqrt(kBounceKeep),
// the spin kept. Nothing happens without motion across the wall.
void bounce_off_wall(Ball& ball, int axis);

// Two touching balls that came into contact over the last step, from
// a0 and b0 (apart) to where they stand: b goes back along the pair's
// relative path of that step to where the two first touched, and the
// components of their velocities along the line of centres there are
// exchanged. Nothing (false) when b does not approach a along that line or
// the path gives no point of first contact.
bool resolve_contact_over_step(Ball& a, Ball& b, const Vec3& a0, const Vec3& b0);

// Two balls that already reached into each other as the last step began:
// when b approaches a along their line of centres, the components of their
// velocities along that line are exchanged. Where they stand is left to
// part_pair. Nothing (false) otherwise, or for coincident centres.
bool resolve_pressed_contact(Ball& a, Ball& b);

// A pair reaching into each other by more than kPartingSlop is pushed apart
// to touching, each ball along the line of centres away from the other:
// half the depth each, unless a wall of the box of the half-extents stops
// one, when the other goes the rest. A ball that leans on a wall slides
// along it, the push's part across the wall dropped, so a pair held by
// walls (each ball leaning on its own, at an edge or a corner of the box)
// parts as well. Neither ball moves further than the overlap, each stays
// where a ball's centre may be (within half-extents less its radius), and
// the velocities are left as they are: no energy is gained. Coincident
// centres part along the pair's relative velocity, or along x. Whether a
// ball moved.
bool part_pair(Ball& a, Ball& b, const Vec3& half_extents);
// The depth below which two balls count as touching, not pressed into each
// other: a contact resolved in float leaves them a rounding error apart.
constexpr float kPartingSlop = 1e-5f;

// Linear plus rotational kinetic energy, in double.
double energy(const Ball& ball);

}  // namespace ball_physics
