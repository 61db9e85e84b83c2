/*
 * Computes the computer player's aim error. sigma() grows as the level falls, aim_errors draws two
 * normal values of that spread, and aim_direction turns the line from P to Q by them while keeping
 * Q's distance from P. Seeding aim_random fixes the sequence of errors.
 */
#include "game/rules/difficulty.h"

#include <cmath>
#include <iostream>

#include "core/coordinate_system.h"

// For example, level 0 gives (2 - 0) x 0.375 = 0.75, level 1 gives 0.375, and level 2 gives 0, so
// Hard aims without error.
float Difficulty::sigma() const {
  return static_cast<float>((2 - level) * aim_error_scale);
}

std::array<float, 2> Difficulty::aim_errors(pcg32& engine, float sigma) {
  std::array<float, 2> errors{};
  for (float& error : errors) {
    // Each error comes from its own accepted (u, w) pair, and only u is used, so the x and y
    // errors never share a draw.
    double u = 0.0, w = 0.0, s = 0.0;
    // s = 0 would give 0 x infinity; the method needs 0 < s < 1.
    do {
      u = 2.0 * unit_interval(engine) - 1.0;
      w = 2.0 * unit_interval(engine) - 1.0;
      s = u * u + w * w;
    } while (s >= 1.0 || s == 0.0);
    error = static_cast<float>(u * std::sqrt(-2.0 * std::log(s) / s) * sigma);
  }
  return errors;
}

std::pair<Vec3, Vec3> Difficulty::aim_direction(const Vec3& p, const Vec3& q) {
  const std::array<float, 2> errors = aim_errors(aim_random, sigma());
  std::cout << "x err = " << errors[0] << ", y err = " << errors[1] << std::endl;
  return aim_direction(p, q, errors);
}

std::pair<Vec3, Vec3> Difficulty::aim_direction(const Vec3& p, const Vec3& q,
                                                const std::array<float, 2>& errors) {
  const float dist = norm(p - q);
  CoordinateSystem frame;
  const Vec3 up{0.0f, 1.0f, 0.0f};
  frame.look_at(p.data(), q.data(), up.data(), false);
  frame.rotate_local(rodrigues(errors[0], 0.0f, 1.0f, 0.0f).data());
  frame.rotate_local(rodrigues(errors[1], 1.0f, 0.0f, 0.0f).data());
  // Q' lies dist from P along the turned frame's z axis, so only the direction changes and the
  // distance to Q is kept.
  return {p, p - frame.zhat_array() * dist};
}
