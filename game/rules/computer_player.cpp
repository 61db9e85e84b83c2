// The computer player's choice of ball and pocket, and the pocket that suits
// a ball: straight lines between centres, tested against balls and pockets.
#include <algorithm>
#include <limits>

#include "game/rules/game_rules.h"
#include "game/rules/path_tests.h"
#include "game/rules/random.h"
#include "game/table/angle.h"
#include "game/table/ball.h"
#include "game/table/pocket.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

}  // namespace

// One function-local static is shared by every GameRules object and created on its first call.
RandomInt& GameRules::break_random() {
  static RandomInt random;
  return random;
}

ShotChoice GameRules::choose_shot(int player, const std::vector<Ball>& balls,
                                  const std::vector<Pocket>& pockets, int cue, bool path_test,
                                  float limit_deg) const {
  const int num_balls = static_cast<int>(balls.size());
  // The result is {ball, pocket}. Invalid input gives {1, 0}.
  if (pockets.empty() || !valid_seat(player) || num_balls < 2 || cue < 0 || cue >= num_balls)
    return {1, 0};

  // A game the break decided keeps the break's shot count; its balls lie
  // where the break left them.
  if (shot_count == 0 && !has_winner()) {
    RandomInt& random = break_random();
    const int ball = random(1, num_balls - 1);
    const int pocket = random(0, static_cast<int>(pockets.size()) - 1);
    return {ball, pocket};
  }

  std::vector<int> candidates = legal_targets(player);
  // A decided game played on until no object ball is left: nothing to aim
  // at, and no pocketed ball is aimed at instead.
  if (candidates.empty() && has_winner()) return {-1, -1};
  if (candidates.empty()) {
    const Player& p = players[static_cast<std::size_t>(player)];
    // With no legal target, a player who has pocketed nothing or has no team may aim at any ball
    // that is not the cue, not pocketed and not the eight ball. Failing that, the player aims at
    // the eight ball.
    if (p.pocketed.empty() || !current_player().has_team()) {
      const std::vector<int> gone = all_pocketed();
      for (int b = 0; b < num_balls; ++b)
        if (b != cue && !holds(gone, b) && b != eight_ball) candidates.push_back(b);
    }
    if (candidates.empty()) candidates.push_back(eight_ball);
  }

  // Converts degrees to radians. A limit of 0 or less means no limit, and 45 gives about 0.785.
  const float limit = static_cast<float>(limit_deg * 0.017453292519943295);
  const int first = candidates.front();
  const Vec3& cue_centre = balls[static_cast<std::size_t>(cue)].position;
  ShotChoice best{first, 0};
  float best_score = std::numeric_limits<float>::infinity();
  float best_angle = 0.0f;
  bool found = false;
  for (int b : candidates) {
    if (b < 0 || b >= num_balls) continue;
    const Ball& ball = balls[static_cast<std::size_t>(b)];
    if (!ball.enable_update()) continue;
    const Vec3 u = normalized(ball.position - cue_centre);
    // A target is skipped when another ball blocks the cue ball's path to it or a pocket lies on
    // that path.
    if (path_blocked(balls, cue, b) || pocket_on_path(pockets, cue_centre, ball.position)) continue;
    for (std::size_t j = 0; j < pockets.size(); ++j) {
      const Vec3 to_pocket = pockets[j].position - ball.position;
      const float dist = norm(to_pocket);
      const Vec3 v = normalized(to_pocket);
      if (path_test && path_to_point_blocked(balls, b, pockets[j].position)) continue;
      const float angle = angle_between(u, v, kTwoPi);
      if (limit > 0.0f && angle >= limit) continue;
      // A lower score is better. For example, an angle of 0.2 rad, a distance of 1.0 and a radius
      // of 0.05 give 4.0, and doubling the pocket radius halves that score.
      const float score = angle * dist / pockets[j].radius;
      if (!found || score < best_score) {
        best = {b, static_cast<int>(j)};
        best_score = score;
        best_angle = angle;
        found = true;
      }
    }
  }

  // Each retry loosens the search. First the path test is dropped and the limit set to 45 degrees,
  // then the limit becomes 90 degrees, and after that the first candidate with pocket 0 is used.
  if (!found) {
    if (path_test) return choose_shot(player, balls, pockets, cue, false, 45.0f);
    if (limit_deg < 90.0f) return choose_shot(player, balls, pockets, cue, false, 90.0f);
    return {first, 0};
  }
  // The best pair is kept only when its angle is below this bound. Otherwise the first candidate
  // with pocket 0 is used.
  if (double(best_angle) < 3.1415914614968976) return best;
  return {first, 0};
}

int GameRules::suitable_pockets(const std::vector<Ball>& balls, const std::vector<Pocket>& pockets,
                                int b) const {
  if (pockets.empty() || b < 0 || b >= static_cast<int>(balls.size())) return -1;
  const Vec3& centre = balls[static_cast<std::size_t>(b)].position;
  // u runs from the first ball in balls to ball b.
  const Vec3 u = centre - balls.front().position;
  const auto angle_to = [&](std::size_t j, float fallback) {
    return angle_between(u, pockets[j].position - centre, fallback);
  };
  std::vector<std::size_t> kept;
  // Pass 0 keeps pockets with a clear path and an angle under 1.5707964. Pass 1 drops the path
  // test, and if it also keeps nothing, every pocket is kept.
  for (int pass = 0; pass < 2 && kept.empty(); ++pass)
    for (std::size_t j = 0; j < pockets.size(); ++j)
      if ((pass == 1 || !path_to_point_blocked(balls, b, pockets[j].position)) &&
          angle_to(j, kTwoPi) < 1.5707964f)
        kept.push_back(j);
  if (kept.empty())
    for (std::size_t j = 0; j < pockets.size(); ++j) kept.push_back(j);

  int best = -1;
  float best_score = 0.0f;
  for (std::size_t j : kept) {
    // The score is distance times angle. Scoring uses kPi as the fallback, while filtering uses
    // kTwoPi. The result is -1 only for invalid input.
    const float score = norm(pockets[j].position - centre) * angle_to(j, kPi);
    if (best < 0 || score < best_score) {
      best = static_cast<int>(j);
      best_score = score;
    }
  }
  return best;
}
