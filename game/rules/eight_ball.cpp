// The eight-ball verdicts.
#include "game/rules/eight_ball.h"

#include <algorithm>
#include <cctype>
#include <iostream>

EightBall::EightBall() {
  max_players = 2;
  min_rail_contacts = 3;
}

// Each rack row r holds r + 1 balls at lateral offsets from -r·d to r·d in steps of 2d. Rows lie
// √3·d apart along x, so neighbours sit 2d apart, as touching balls of radius d would. Row 3 lies
// at x = 0, the apex (ball 1) at -3√3·d ≈ -5.196d, and the eight, (1, 1), at row 2, centre, x ≈
// -1.732d.
std::vector<Vec3> EightBall::rack_positions(float d) const {
  // (a, b) of balls 1 to 15: row a + b from the apex, column a - b.
  static constexpr int kRack[15][2] = {{0, 0}, {3, 0}, {1, 0}, {1, 3}, {0, 2},
                                       {4, 0}, {1, 2}, {1, 1}, {2, 1}, {0, 1},
                                       {0, 4}, {2, 0}, {2, 2}, {0, 3}, {3, 1}};
  const float row_step = -2.0f * d * 0.8660254037844386f;
  std::vector<Vec3> offsets;
  offsets.reserve(15);
  for (const auto& [a, b] : kRack) {
    const int row = a + b;
    offsets.push_back(
        {row_step * static_cast<float>(3 - row), 0.0f, static_cast<float>(a - b) * d});
  }
  return offsets;
}

// Every drop is logged first, so the end-of-shot scans see it. The cue ball goes on no one's
// record and only sets ball in hand with a scratch event. Before teams are set, dropping the eight
// ends the game at once: the turn passes and the seat it passed to wins.
void EightBall::ball_pocketed(int ball) {
  events.push_back({kPocketed, ball});
  if (ball == 0) {
    ball_in_hand = true;
    events.push_back({kScratch, -1});
    return;
  }
  // Without a valid seat the drop stays in the events only, so all_pocketed never counts it.
  if (!valid_seat(current)) return;
  Player& shooter = current_player();
  shooter.pocketed.push_back(ball);
  if (!shooter.has_team() && ball == eight_ball) {
    pass_turn();
    winner = current;
  }
}

std::string EightBall::team_name(int team, bool capitalise) const {
  std::string name = team == 1 ? "solids" : (team == 2 ? "stripes" : "no teams");
  if (capitalise) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

int EightBall::ball_team(int ball) const {
  // With eight_ball 8: balls 1–7 are team 1, 9 and up team 2, and the cue ball, negatives and the
  // eight itself 0.
  if (ball < 1 || ball == eight_ball) return 0;
  return ball < eight_ball ? 1 : 2;
}

bool EightBall::legal_target(int ball, bool) const {
  // The contact flag is not read. Once the eight is the only object ball left it is the one legal
  // ball; before teams nothing is legal.
  if (on_eight_ball()) return ball == eight_ball;
  const Player& p = current_player();
  return p.has_team() && holds(p.targets, ball);
}

bool EightBall::on_eight_ball() const {
  const std::vector<int> left = balls_on_table();
  return left.size() == 1 && left.front() == eight_ball;
}

void EightBall::evaluate_shot() {
  shot_in_progress = false;
  // No foul until this shot's verdict calls one; a game the eight decided
  // as it dropped gets no other, and the last shot's foul would name its
  // shooter on the board.
  foul = false;
  if (winner >= 0) return;
  // begin_shot turns the all-bits count to 0, so the break is shot 1 here and shot_count > 1 below
  // spares the break from first-contact and rail fouls.
  ++shot_count;
  turn_passed = false;

  const bool pocketed = any_ball_pocketed();
  const bool scratch = cue_ball_pocketed();
  // ball_pocketed sets ball in hand when the cue ball drops; should that disagree with the logged
  // events, the events win.
  if (ball_in_hand != scratch) {
    std::cerr << "Error" << std::endl;
    ball_in_hand = scratch;
  }
  const Player& shooter = current_player();

  if (ball_in_hand) {
    if (shooter.has_team()) {
      const std::vector<int> gone = all_pocketed();
      const std::vector<int> this_shot = pocketed_this_shot();
      // True when every target was down before this stroke, so the shooter was on the eight; a
      // scratch then, or one that also drops the eight, gives the game to the next seat.
      const bool group_cleared_before =
          std::all_of(shooter.targets.begin(), shooter.targets.end(),
                      [&](int b) { return holds(gone, b) && !holds(this_shot, b); });
      if (ball_pocketed_this_shot(eight_ball) || group_cleared_before) winner = next_seat();
    }
    pass_turn();
    return;
  }

  if (!pocketed) {
    if (any_ball_contact()) {
      const auto first = std::find_if(events.begin(), events.end(),
                                      [](const ShotEvent& e) { return e.first == kBallContact; });
      // any_ball_contact guarantees a match; the first contact event names the ball struck first.
      const int ball = first->second;
      // Judged from the shooter's own record, not from every ball pocketed.
      const bool own_group_down = std::all_of(shooter.targets.begin(), shooter.targets.end(),
                                              [&](int b) { return holds(shooter.pocketed, b); });
      if (legal_target(ball, true)) {
        // a legal first contact
      } else if (shooter.has_team() && own_group_down && ball == eight_ball) {
        // the eight first, with the own group pocketed by the shooter
      } else if (shooter.has_team() && shot_count > 1) {
        ball_in_hand = true;
        foul = true;
      }
    } else if (rail_contact_count() < min_rail_contacts && shot_count > 1) {
      ball_in_hand = true;
      foul = true;
    }
    pass_turn();
    return;
  }

  const auto first_drop = std::find_if(events.begin(), events.end(),
                                       [](const ShotEvent& e) { return e.first == kPocketed; });
  // The first drop exists because something dropped; only the eight going down first can win.
  const bool eight_first = first_drop->second == eight_ball;
  if (holds(shooter.pocketed, eight_ball)) {
    // A win needs a team, no legal target left and the eight down first: the last group ball and
    // then the eight in one stroke loses. No pass_turn follows, the game being decided.
    const bool won = shooter.has_team() && legal_targets(current).empty() && eight_first;
    winner = won ? current : next_seat();
    return;
  }
  // Dropping one of the own group keeps the turn; dropping only other balls, or anything before
  // teams, passes it.
  if (own_ball_pocketed_this_shot()) return;
  pass_turn();
}
