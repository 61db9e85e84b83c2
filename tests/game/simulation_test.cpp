// The simulation of a shot without a window: forces, walls and pockets,
// sinking and stacking, ball pairs, the rest test and the end of the shot,
// the shot events, the cue ball's scratch, and thousands of seeded random
// shots that must stay finite, inside the box and never gain energy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <pcg_random.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/app/pool_engine.h"
#include "game/table/ball_physics.h"
#include "support/pool_balls.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kR = 0.028575f;

void expect_vec(const Vec3& actual, const Vec3& expected, float tolerance = 1e-6f) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// The energy of the balls in play.
double energy_in_play(const std::vector<Ball>& balls) {
  double e = 0.0;
  for (const Ball& b : balls)
    if (b.enable_update()) e += ball_physics::energy(b);
  return e;
}

// A game engine with its box built, the shot wizard made and two computer
// players, driven frame by frame with a fixed step: the game-time queue is
// advanced (the sink faders move), then the simulation runs.
class Harness {
 public:
  Harness() {
    engine.table.build_geometry();
    engine.init_shot_wizard();
    engine.eight_ball.init_players(2, 2);
    engine.update_listener = [this] { ++listener_updates; };
  }

  void place(const std::map<int, Vec3>& placed) { testing_support::place_balls(engine, placed); }
  void rack(float gap = 0.003f, float lift1 = 0.001f, float lift2 = 0.002f) {
    testing_support::rack_balls(engine, gap, lift1, lift2);
  }

  // Starts a shot as the strike does: the cue ball's velocity and spin, the
  // shot's events cleared and the shot in progress from now.
  void strike(const Vec3& v, const Vec3& w = {0, 0, 0}) {
    Ball& cue = engine.balls[0];
    cue.velocity = v;
    cue.angular_velocity = w;
    cue.enable_update(true);
    GameRules& rules = *engine.rules;
    rules.events.clear();
    rules.ball_in_hand = false;
    rules.shot_in_progress = true;
    engine.shot_start_time = engine.gametime_queue().time();
    engine.shot_speed = norm(v);
  }

  // The cue ball 6 cm short of the pocket, struck into it: where it stood.
  Vec3 strike_into(int pocket, const Vec3& w = {0, 0, 0}) {
    const Vec3& mouth = engine.table.pockets[static_cast<std::size_t>(pocket)].position;
    const Vec3 at = mouth - normalized(mouth) * 0.06f;
    engine.balls[0].position = at;
    strike(normalized(mouth) * 0.7f, w);
    return at;
  }

  void frame(double dt = kFrame) {
    now += dt;
    engine.gametime_queue().update(now, -1);
    engine.simulation_step(dt);
  }
  void run(double seconds, double dt = kFrame) {
    for (double t = 0.0; t < seconds; t += dt) frame(dt);
  }

  PoolEngine engine;
  double now = 0.0;
  int listener_updates = 0;
};

class Simulation : public ::testing::Test, protected Harness {};

// ---- Forces

TEST_F(Simulation, DragSpinForceAndSpinDampingDuringAShotOnly) {
  place({{0, {0, 0, 0}}, {1, {0.3f, 0, 0}}});
  Ball& b = engine.balls[1];
  b.velocity = {1.0f, 0.5f, 0.0f};
  b.angular_velocity = {0.0f, 0.0f, 10.0f};
  b.force = {9, 9, 9};
  engine.apply_ball_forces();
  expect_vec(b.force, {9, 9, 9});  // no shot: nothing

  engine.rules->shot_in_progress = true;
  engine.apply_ball_forces();
  // -0.25 v + 0.04 (w x v), w x v = (-10 * 0.5, 10 * 1, 0).
  expect_vec(b.force, {-0.25f - 0.2f, -0.125f + 0.4f, 0.0f});
  expect_vec(b.torque, {0.0f, 0.0f, -0.0015f});
  // A parked ball gets no forces.
  expect_vec(engine.balls[2].force, {0, 0, 0});

  b.spin_force = false;
  engine.apply_ball_forces();
  expect_vec(b.force, {-0.25f, -0.125f, 0.0f});
}

TEST_F(Simulation, SpinDecaysByTheDampingTorque) {
  place({{0, {0, 0, 0}}});
  Ball& cue = engine.balls[0];
  strike({0, 0, 0}, {0, 20.0f, 0});
  engine.shot_speed = 1.0f;
  frame();
  // dw = -0.00015 w / I dt with I = 0.4 r^2.
  const double inertia = 0.4 * kR * kR;
  EXPECT_NEAR(cue.angular_velocity[1], 20.0 * (1.0 - 0.00015 / inertia * kFrame), 1e-4);
  run(1.0);
  EXPECT_LT(cue.angular_velocity[1], 20.0f * std::exp(-0.00015 / inertia * 1.0) * 1.01f);
}

// ---- Walls

TEST_F(Simulation, ABounceKeepsNinetyPercentOfTheEnergyAndLeavesTheBallRolling) {
  place({{0, {0, 0, 0}}});
  Ball& b = engine.balls[0];
  const float h = engine.table.half_extents[0] - kR;
  b.position = {h + 0.01f, 0.02f, -0.05f};
  b.velocity = {1.2f, 0.3f, -0.4f};
  b.angular_velocity = {7.0f, -20.0f, 5.0f};
  const Vec3 v0 = b.velocity;
  const double counted = 0.5 * (0.09 + 0.16 + 1.44) + 0.5 * b.inertia * (400.0 + 25.0);

  EXPECT_EQ(engine.check_pockets_and_walls(0), 0);
  EXPECT_FLOAT_EQ(b.position[0], h);
  // Mirrored: the normal component turned inward, the tangential direction
  // kept (angle of reflection = angle of incidence).
  EXPECT_LT(b.velocity[0], 0.0f);
  EXPECT_NEAR(b.velocity[1] / b.velocity[2], v0[1] / v0[2], 1e-5);
  EXPECT_NEAR(-b.velocity[0] / norm(Vec3{0, b.velocity[1], b.velocity[2]}),
              v0[0] / norm(Vec3{0, v0[1], v0[2]}), 1e-5);
  // 90 % of linear plus in-plane spin energy; the spin about x unchanged.
  EXPECT_FLOAT_EQ(b.angular_velocity[0], 7.0f);
  const Vec3 w_plane{0, b.angular_velocity[1], b.angular_velocity[2]};
  const double after = 0.5 * dot(b.velocity, b.velocity) + 0.5 * b.inertia * dot(w_plane, w_plane);
  EXPECT_NEAR(after, 0.9 * counted, 1e-5 * counted);
  // Rolling: the contact point (at -r n, n = (-1, 0, 0)) does not slide
  // along the wall.
  const Vec3 contact_velocity = b.velocity + cross(b.angular_velocity, Vec3{kR, 0, 0});
  EXPECT_NEAR(contact_velocity[1], 0.0f, 1e-5);
  EXPECT_NEAR(contact_velocity[2], 0.0f, 1e-5);
}

TEST_F(Simulation, AHeadOnBounceMirrorsAndKeepsNinetyPercentAtAnySpeed) {
  place({{0, {0, 0, 0}}});
  Ball& b = engine.balls[0];
  const float h = engine.table.half_extents[2] - kR;
  for (const float speed : {0.05f, 0.5f, 3.0f}) {
    SCOPED_TRACE(speed);
    b.position = {0.1f, 0.0f, -h - 0.001f};
    b.velocity = {0.0f, 0.0f, -speed};
    b.angular_velocity = {0.0f, 0.0f, 4.0f};
    EXPECT_EQ(engine.check_pockets_and_walls(0), 2);
    EXPECT_FLOAT_EQ(b.position[2], -h);
    EXPECT_NEAR(b.velocity[2], speed * std::sqrt(0.9f), 1e-6f * speed);
    expect_vec(b.angular_velocity, {0, 0, 4.0f});
  }
}

TEST_F(Simulation, ABallBeyondAWallMovingInwardIsOnlyClamped) {
  place({{0, {0, 0, 0}}});
  Ball& b = engine.balls[0];
  const Vec3& he = engine.table.half_extents;
  b.position = {0.2f, -(he[1] - kR) - 0.004f, he[2]};  // beyond two walls
  b.velocity = {0.1f, 0.3f, -0.2f};
  EXPECT_EQ(engine.check_pockets_and_walls(0), -1);
  expect_vec(b.position, {0.2f, -(he[1] - kR), he[2] - kR});
  expect_vec(b.velocity, {0.1f, 0.3f, -0.2f});
}

// ---- Pockets

TEST_F(Simulation, PocketedBallsGlideInAndStackAlongTheSinkDirection) {
  struct Case {
    bool corner;
    Vec3 dir;  // unsigned sink direction
  };
  const float c = 0.57735026f, e = 0.70710677f;
  for (const Case& k : {Case{true, {c, c, c}}, Case{false, {0, e, e}}}) {
    SCOPED_TRACE(k.corner ? "corner" : "edge");
    place({{0, {-0.5f, 0, 0}},
           {1, {0, 0, 0}},
           {2, {0.1f, 0, 0}},
           {3, {0.2f, 0, 0}},
           {4, {0.3f, 0, 0}}});
    engine.clear_sink_events();
    engine.rules->events.clear();
    std::size_t pk = 0;
    while ((engine.table.pockets[pk].position[0] != 0.0f) == !k.corner) ++pk;
    Pocket& pocket = engine.table.pockets[pk];
    pocket.balls.clear();
    Vec3 dir = k.dir;
    for (int a = 0; a < 3; ++a)
      if (pocket.position[a] < 0.0f) dir[a] = -dir[a];
    const float expected_depth[4] = {0.165f, 0.10785f, 0.0507f, 0.0f};
    engine.rules->shot_in_progress = true;
    for (int i = 1; i <= 4; ++i) {
      Ball& b = engine.balls[i];
      b.position = pocket.position - dir * 0.05f;
      b.velocity = dir * 1.0f;
      EXPECT_EQ(engine.check_pockets_and_walls(i), -1);
      EXPECT_FALSE(b.enable_update());
      EXPECT_TRUE(engine.gametime_queue().contains("Sink " + std::to_string(i)));
      // Another pocket check does not sink it twice.
      engine.ball_sunk(i, int(pk));
      run(1.1);
      expect_vec(b.position, pocket.position + dir * expected_depth[i - 1], 2e-6f);
    }
    EXPECT_EQ(pocket.balls, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(engine.rules->pocketed_this_shot(), (std::vector<int>{1, 2, 3, 4}));
  }
}

TEST_F(Simulation, AFastBallEntersThePocketMouthFirst) {
  place({{0, {-0.5f, 0, 0}}, {5, {0, 0, 0}}});
  const Pocket& pocket = engine.table.pockets[0];
  Ball& b = engine.balls[5];
  const Vec3 dir = normalized(pocket.position);
  b.position = pocket.position - dir * 0.08f;
  b.velocity = dir * 3.0f;
  engine.rules->shot_in_progress = true;
  engine.ball_sunk(5, 0);
  // The first glide ends half a radius short of the centre, where the
  // second one starts.
  engine.gametime_queue().update(0.5, -1);
  const Vec3 corner_dir = normalized(engine.table.corner_sink_direction);
  expect_vec(b.position, pocket.position - corner_dir * (0.5f * kR), 1e-5f);
}

TEST_F(Simulation, OutOfRangeSinksAreIgnored) {
  place({{0, {0, 0, 0}}});
  for (const auto& [ball, pocket] :
       std::vector<std::pair<int, int>>{{-1, 0}, {16, 0}, {0, -1}, {0, 12}})
    engine.ball_sunk(ball, pocket);
  EXPECT_TRUE(engine.balls[0].enable_update());
  EXPECT_TRUE(engine.gametime_queue().events().empty());
}

TEST_F(Simulation, ClearingSinkEventsErasesEveryEventOfEachName) {
  place({{0, {0, 0, 0}}, {3, {0, 0, 0}}});
  engine.rules->shot_in_progress = true;
  engine.ball_sunk(3, 0);
  // A stale second fader of the same name, as an earlier rack could leave.
  Event stale("Sink 3", 0.0, 10.0, {}, {}, {}, {});
  engine.gametime_queue().add(&stale);
  engine.clear_sink_events();
  for (const char* name : {"Sink 3", "Sink 3 delayed"})
    EXPECT_FALSE(engine.gametime_queue().contains(name)) << name;
  // The balls can go now: nothing writes into them any more.
  engine.balls.clear();
  run(1.5);
}

TEST_F(Simulation, ASinkOfALargerRackIsClearedAfterTheRackShrinks) {
  place({{0, {0, 0, 0}}, {15, {0, 0, 0}}});
  engine.rules->shot_in_progress = true;
  engine.ball_sunk(15, 3);
  engine.balls.resize(4);
  engine.clear_sink_events();
  EXPECT_FALSE(engine.gametime_queue().contains("Sink 15"));
  EXPECT_FALSE(engine.gametime_queue().contains("Sink 15 delayed"));
}

// ---- The cue ball's scratch

TEST_F(Simulation, AScratchStopsTheCueBallAtThePocketAndGivesBallInHand) {
  place({{0, {0, 0, 0}}, {1, {0.3f, 0, 0}}});
  const Pocket& pocket = engine.table.pockets[2];
  Ball& cue = engine.balls[0];
  const Vec3 at = strike_into(2);
  engine.ball_sunk(0, 2);  // the breaker is a computer: the cue ball stays
  EXPECT_FALSE(cue.enable_update());
  expect_vec(cue.velocity, {0, 0, 0});
  expect_vec(cue.position, at);
  EXPECT_EQ(engine.shot_wizard.current_step().name(), "Ball in hand");
  EXPECT_TRUE(engine.shot_wizard.active());
  EXPECT_FALSE(engine.gametime_queue().contains("Sink 0"));
  EXPECT_TRUE(engine.rules->cue_ball_pocketed());
  EXPECT_TRUE(engine.rules->ball_in_hand);
  EXPECT_TRUE(pocket.balls.empty());
  run(1.0);
  expect_vec(cue.position, at);
}

TEST_F(Simulation, AHumanOpponentFindsTheCueBallOnAFreeSpotAtOnce) {
  engine.eight_ball.init_players(2, 0);
  place({{0, {0, 0, 0}}, {1, {0.3f, 0, 0}}, {2, {-0.3f, 0.1f, 0.2f}}});
  Ball& cue = engine.balls[0];
  strike_into(7, {1, 2, 3});
  engine.ball_sunk(0, 7);
  EXPECT_TRUE(cue.enable_update());  // on the table, in play
  expect_vec(cue.velocity, {0, 0, 0});
  expect_vec(cue.angular_velocity, {0, 0, 0});
  for (const Pocket& p : engine.table.pockets) EXPECT_GE(norm(cue.position - p.position), p.radius);
  for (int a = 0; a < 3; ++a)
    EXPECT_LE(std::abs(cue.position[a]), engine.table.half_extents[a] - kR) << a;
}

TEST_F(Simulation, TheCueBallIsOnAFreeSpotAtOnceWhenAHumanGetsBallInHand) {
  // A human against the computer (seat 0 the human, seat 1 the computer).
  // In a running game the shooter's opponent gets ball in hand; in a game
  // already decided, played on after "No", the player at the table keeps
  // it.
  const struct {
    const char* name;
    int at_table, winner;
    bool placed;
  } cases[] = {
      {"running game, the computer shoots", 1, -1, true},
      {"running game, the human shoots", 0, -1, false},
      {"decided game, the human at the table", 0, 1, true},
      {"decided game, the computer at the table", 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine.eight_ball.init_players(2, 1);
    place({{0, {0, 0, 0}}, {1, {0.3f, 0, 0}}});
    const Ball& cue = engine.balls[0];
    const Vec3 at = strike_into(5);
    engine.rules->current = c.at_table;
    engine.rules->winner = c.winner;
    engine.ball_sunk(0, 5);
    EXPECT_EQ(cue.enable_update(), c.placed);
    EXPECT_EQ(cue.position != at, c.placed);
    if (!c.placed) continue;
    for (const Pocket& p : engine.table.pockets)
      EXPECT_GE(norm(cue.position - p.position), p.radius);
  }
}

TEST_F(Simulation, FreeSpotsKeepClearOfBallsPocketsAndWalls) {
  rack();
  for (int k = 0; k < 200; ++k) {
    const Vec3 p = engine.random_ball_position(kR);
    for (int a = 0; a < 3; ++a) EXPECT_LE(std::abs(p[a]), engine.table.half_extents[a] - kR);
  }
  // A box full of balls: after seven tries the last draw is taken anyway.
  const Vec3 p = engine.random_ball_position(10.0);
  EXPECT_TRUE(finite(p));
}

TEST_F(Simulation, AFreeSpotTouchesNoBallWhateverTheClearance) {
  // Fifteen balls spread over the box, three rows of five.
  std::map<int, Vec3> spread{{0, {0, 0, 0}}};
  for (int k = 0; k < 15; ++k)
    spread[k + 1] = {-0.6f + 0.3f * float(k % 5), 0, -0.25f + 0.25f * float(k / 5)};
  place(spread);
  engine.spot_random.engine().seed(5);
  // "Randomize" asks for no clearance: the cue ball must still fit.
  for (int k = 0; k < 1000; ++k) {
    const Vec3 p = engine.random_ball_position(0.0);
    for (int j = 1; j < 16; ++j)
      ASSERT_GT(norm(p - engine.balls[j].position), 2 * kR) << "draw " << k << ", ball " << j;
  }
}

// ---- Ball pairs and shot events

TEST_F(Simulation, TouchingBallsCollideOnceAFrameAndOnlyTheCueBallsContactsCount) {
  place({{0, {0, 0, 0}},
         {1, {2 * kR - 0.001f, 0, 0}},
         {2, {0.3f, 0, 0}},
         {3, {0.3f + 2 * kR - 0.001f, 0, 0}}});
  strike({1.0f, 0, 0});
  engine.balls[2].velocity = {0.5f, 0, 0};
  engine.handle_collisions();
  // Equal masses head-on: the velocities are exchanged.
  expect_vec(engine.balls[0].velocity, {0, 0, 0}, 1e-5f);
  expect_vec(engine.balls[1].velocity, {1.0f, 0, 0}, 1e-5f);
  expect_vec(engine.balls[2].velocity, {0, 0, 0}, 1e-5f);
  expect_vec(engine.balls[3].velocity, {0.5f, 0, 0}, 1e-5f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(engine.balls[i].contacts, 1) << i;
  EXPECT_EQ(engine.rules->events, (std::deque<ShotEvent>{{kBallContact, 1}}));
  EXPECT_EQ(listener_updates, 1);
}

TEST_F(Simulation, BallsRestingAgainstEachOtherAreRecordedAndHeardOnceUntilTheyPart) {
  // Touching within a rounding error, which no parting pushes apart.
  place({{0, {0, 0, 0}}, {1, {2 * kR - 0.5f * ball_physics::kPartingSlop, 0, 0}}});
  strike({0, 0, 0});  // a shot that never ends, its cue ball at rest
  const std::deque<ShotEvent> once{{kBallContact, 1}};
  run(1.0);
  EXPECT_EQ(engine.rules->events, once);
  EXPECT_EQ(listener_updates, 1);  // one impact
  // A pause stops the game clock but not the step.
  for (int f = 0; f < 600; ++f) engine.simulation_step(0.0);
  EXPECT_EQ(engine.rules->events, once);
  EXPECT_EQ(listener_updates, 1);
  // Parted for a frame, then in touch again: a second contact.
  engine.balls[1].position[0] += 0.01f;
  frame();
  engine.balls[1].position[0] -= 0.01f;
  frame();
  EXPECT_EQ(engine.rules->events, (std::deque<ShotEvent>{{kBallContact, 1}, {kBallContact, 1}}));
  EXPECT_EQ(listener_updates, 2);
}

TEST_F(Simulation, BallsPressedIntoEachOtherPartToTouchingWithoutAJump) {
  // Balls left reaching into each other, as a squeeze on the break or in a
  // cluster leaves them, at rest or slow, closing or not, in the open or
  // held by walls: within a few frames every pair touches or stands apart
  // and no touching pair closes, and a pair that was pressed stands no
  // further apart than its balls drifted (parted to touching, not beyond).
  // No frame carries a ball further than it travels plus the overlaps among
  // the balls pressed together (no jump across its neighbours; a chain
  // pressed against a wall moves its outer ball by the chain's overlaps
  // added up), no energy is gained, balls at rest stay at rest and every
  // ball stays inside the box.
  const Vec3 x{1.0f, 0.0f, 0.0f};
  const Vec3 oblique = normalized(Vec3{0.4f, -0.7f, 0.6f});
  const Vec3 drift = normalized(Vec3{-0.2f, 1.0f, 0.0f}) * 0.01f;
  const Vec3& h = engine.table.half_extents;
  const float wall = h[0] - kR;
  const auto in = [](float overlap) { return 2 * kR - overlap; };
  // Where a ball leans on the +x and +y walls, half way along their edge.
  const Vec3 edge{wall, h[1] - kR, 0.0f};
  // A pair at an edge of the box, each ball leaning on a wall of its own,
  // the line of centres 30 degrees off the first wall's normal: where
  // `first` and `second` (+-1 for x, y, z) meet, away from the pockets
  // along the third axis.
  const auto at_edge = [&h, &in](Vec3 first, Vec3 second, Vec3 along, float overlap) {
    Vec3 w1, w2;
    for (int k = 0; k < 3; ++k) {
      w1[k] = first[k] * (h[k] - kR);
      w2[k] = second[k] * (h[k] - kR);
    }
    const Vec3 corner = w1 + w2 + along;
    const float c = in(overlap);
    return std::map<int, Vec3>{{1, corner - second * (c * 0.5f)},
                               {2, corner - first * (c * std::sqrt(0.75f))}};
  };
  struct Case {
    const char* name;
    std::map<int, Vec3> at, v;
  };
  const Case cases[] = {
      {"at rest, 1 mm", {{1, {0, 0, 0}}, {2, x * in(0.001f)}}, {}},
      {"at rest, 4 mm, oblique",
       {{1, {0.1f, 0.05f, 0}}, {2, Vec3{0.1f, 0.05f, 0} + oblique * in(0.004f)}},
       {}},
      {"at rest, 10 mm", {{1, {0, 0, 0}}, {2, x * in(0.01f)}}, {}},
      {"pressed between two others",
       {{1, x * -in(0.005f)}, {2, {0, 0, 0}}, {3, x * in(0.007f)}},
       {}},
      {"pressed against a wall", {{1, x * wall}, {2, x * (wall - in(0.006f))}}, {}},
      {"moving slowly apart",
       {{1, {0, 0, 0}}, {2, x * in(0.008f)}},
       {{1, x * -0.01f}, {2, x * 0.01f}}},
      {"the outer ball drifts", {{1, {0, 0, 0}}, {2, x * in(0.005f)}}, {{2, drift}}},
      {"the inner ball drifts", {{1, {0, 0, 0}}, {2, x * in(0.005f)}}, {{1, drift * -1.0f}}},
      {"both drift",
       {{1, {0, 0, 0}}, {2, x * in(0.005f)}},
       {{1, drift * -0.5f}, {2, drift * 0.5f}}},
      {"held by two walls along z, 1 mm", at_edge({1, 0, 0}, {0, 1, 0}, {0, 0, 0.2f}, 0.001f), {}},
      {"held by two walls along x, 5 mm",
       at_edge({0, -1, 0}, {0, 0, 1}, {0.4f, 0, 0}, 0.005f),
       {}},
      {"held by two walls along y, 12 mm",
       at_edge({0, 0, -1}, {-1, 0, 0}, {0, 0.05f, 0}, 0.012f),
       {}},
      {"a chain of three along a wall, pressed 6 mm each into the edge",
       {{1, edge}, {2, edge - x * in(0.006f)}, {3, edge - x * (2 * in(0.006f))}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<int, Vec3> at = c.at;
    at[0] = {-0.6f, 0.1f, 0.0f};
    place(at);
    strike({0, 0, 0});
    for (const auto& [i, v] : c.v) engine.balls[i].velocity = v;
    const auto overlap = [this](int i, int j) {
      return 2 * kR - norm(engine.balls[i].position - engine.balls[j].position);
    };
    float pressed = 0.0f;
    for (const auto& [i, p] : at)
      for (const auto& [j, q] : at)
        if (i < j) pressed += std::max(0.0f, overlap(i, j));
    double e = energy_in_play(engine.balls);
    // How far each pair may have drifted apart by its velocities.
    std::map<std::pair<int, int>, float> drifted;
    const auto relative_speed = [this](int i, int j) {
      return norm(engine.balls[i].velocity - engine.balls[j].velocity);
    };
    for (int f = 0; f < 3; ++f) {
      std::map<int, std::pair<Vec3, Vec3>> before;
      for (const auto& [i, p] : at)
        before[i] = {engine.balls[i].position, engine.balls[i].velocity};
      std::map<std::pair<int, int>, float> speeds;
      for (const auto& [i, p] : at)
        for (const auto& [j, q] : at) speeds[{i, j}] = relative_speed(i, j);
      frame();
      for (auto& [pair, speed] : speeds)
        drifted[pair] +=
            std::max(speed, relative_speed(pair.first, pair.second)) * float(kFrame);
      for (const auto& [i, was] : before) {
        const Ball& b = engine.balls[i];
        const float travel = std::max(norm(was.second), norm(b.velocity)) * float(kFrame);
        EXPECT_LE(norm(b.position - was.first), travel + pressed + 1e-6f)
            << "ball " << i << ", frame " << f;
        if (c.v.empty()) {
          EXPECT_EQ(b.velocity, (Vec3{0, 0, 0})) << "ball " << i << ", frame " << f;
        }
        for (int k = 0; k < 3; ++k)
          EXPECT_LE(std::abs(b.position[k]), h[k] - kR) << "ball " << i << ", frame " << f;
      }
      const double now = energy_in_play(engine.balls);
      EXPECT_LE(now, e) << "frame " << f;
      e = now;
    }
    for (const auto& [i, p] : at)
      for (const auto& [j, q] : at) {
        if (j <= i) continue;
        EXPECT_LE(overlap(i, j), ball_physics::kPartingSlop) << "balls " << i << " and " << j;
        if (2 * kR - norm(p - q) > ball_physics::kPartingSlop) {
          EXPECT_GE(overlap(i, j), -(drifted[{i, j}] + ball_physics::kPartingSlop))
              << "balls " << i << " and " << j << " parted beyond touching";
        }
        const Ball &a = engine.balls[i], &b = engine.balls[j];
        if (overlap(i, j) > -1e-4f) {
          EXPECT_GE(dot(b.velocity - a.velocity, b.position - a.position), 0.0f)
              << "balls " << i << " and " << j << " close";
        }
      }
  }
}

TEST(PartPair, PairsHeldByWallsPartToTouchingInsideTheBoxNoFurtherThanTheOverlap) {
  // Pairs reaching into each other against the walls, at the edges and in
  // the corners of the box, many held so that the line of centres points
  // each ball into a wall of its own: each pair is left touching (not
  // apart), inside the box, neither ball moved further than the overlap and
  // the velocities as they were.
  const Vec3 h{0.9f, 0.225f, 0.45f};
  const Vec3 wall{h[0] - kR, h[1] - kR, h[2] - kR};
  struct Case {
    std::string name;
    Vec3 p1, p2, v1, v2;
  };
  // In a corner: the first ball leans on x's wall, the second on y's and
  // z's, and the line of centres points each into its own.
  std::vector<Case> cases = {
      {"in a corner, 3 mm", wall - Vec3{0, 0.03f, 0.02f},
       wall - Vec3{std::sqrt(std::pow(2 * kR - 0.003f, 2.0f) - 0.03f * 0.03f - 0.02f * 0.02f),
                   0, 0},
       {}, {}},
      {"coincident in a corner, at rest", wall, wall, {}, {}},
      {"coincident in a corner, closing into it", wall, wall, {0.1f, 0.1f, 0.1f}, {}},
  };
  // Seeded pairs: the first ball somewhere in the box, set onto one, two or
  // three walls at random, the second in any direction 0.5 to 15 mm into it,
  // set back onto a wall where that lies beyond one.
  pcg32 random(91);
  const auto uniform = [&random](float a, float b) {
    return a + (b - a) * float(std::uint32_t(random()) * 0x1p-32);
  };
  for (int k = 0; k < 20000; ++k) {
    Vec3 p1, d;
    for (int c = 0; c < 3; ++c) {
      p1[c] = uniform(-wall[c], wall[c]);
      if (random(2) == 0) p1[c] = random(2) == 0 ? wall[c] : -wall[c];
    }
    do d = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
    while (!(norm(d) > 0.1f && norm(d) <= 1.0f));
    Vec3 p2 = p1 + normalized(d) * (2 * kR - uniform(0.0005f, 0.015f));
    for (int c = 0; c < 3; ++c) p2[c] = std::clamp(p2[c], -wall[c], wall[c]);
    if (2 * kR - norm(p1 - p2) > 2 * ball_physics::kPartingSlop)
      cases.push_back({"seeded pair " + std::to_string(k), p1, p2, {}, {0.01f, 0, -0.02f}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ball a, b;
    a.position = c.p1;
    b.position = c.p2;
    a.velocity = c.v1;
    b.velocity = c.v2;
    const float overlap = 2 * kR - norm(a.position - b.position);
    ASSERT_TRUE(ball_physics::part_pair(a, b, h));
    const float left = 2 * kR - norm(a.position - b.position);
    EXPECT_LE(left, ball_physics::kPartingSlop);
    EXPECT_GE(left, -1e-6f) << "parted beyond touching";
    for (const Ball* ball : {&a, &b})
      for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(ball->position[k]), wall[k]);
    EXPECT_LE(norm(a.position - c.p1), overlap + 1e-6f);
    EXPECT_LE(norm(b.position - c.p2), overlap + 1e-6f);
    EXPECT_EQ(a.velocity, c.v1);
    EXPECT_EQ(b.velocity, c.v2);
    if (HasFailure()) break;
  }
}

TEST_F(Simulation, ABallAWallsClampSetsIntoAnotherIsPartedInThatFrame) {
  // The first ball's pair tests find the second apart, just beyond its
  // wall; the second's own turn clamps it back onto the wall, 2 mm into
  // the first, with no contact counted in the frame. The frame parts them.
  const float wall = engine.table.half_extents[0] - kR;
  place({{0, {-0.6f, 0, 0}},
         {1, {wall - (2 * kR - 0.002f), 0.05f, 0}},
         {2, {wall + 0.003f, 0.05f, 0}}});
  strike({0, 0, 0});
  engine.balls[2].velocity = {0.2f, 0, 0};
  engine.pair_order.resize(engine.balls.size());
  std::iota(engine.pair_order.begin(), engine.pair_order.end(), 0);
  engine.wall_contacts = 0;
  engine.handle_collisions();
  EXPECT_EQ(engine.balls[2].position[0], wall);
  EXPECT_EQ(engine.balls[1].contacts + engine.balls[2].contacts, 0);
  EXPECT_LE(2 * kR - norm(engine.balls[2].position - engine.balls[1].position),
            ball_physics::kPartingSlop);
}

TEST_F(Simulation, AContactMadeOverTheLastStepIsTheElasticCollisionOfThePair) {
  // Two balls apart as a step begins and into each other as it ends: the
  // next frame of contacts gives exactly what the elastic collision of the
  // two gives, b back where they first touched and the velocities exchanged
  // along the line of centres there. Steps short enough to be one part
  // each; gaps so small that they touch right after the step began.
  struct Case {
    const char* name;
    Vec3 p2, v1, v2;
    double dt;
  };
  const float touch = 2 * kR + 1e-5f;
  for (const Case& c :
       {Case{"head-on, the second at rest", {touch, 0, 0}, {1.5f, 0, 0}, {0, 0, 0}, 1.0 / 120},
        Case{"oblique, both moving",
             normalized(Vec3{1.0f, 0.3f, -0.2f}) * touch,
             {0.9f, 0.2f, 0.1f},
             {-0.3f, 0.1f, 0.25f},
             1.0 / 120},
        Case{"fast, as on the break", {touch, 0.02f, 0.0f}, {4.0f, 0, 0}, {0, 0, 0}, 1.0 / 300},
        Case{"slow, grazing", {0.01f, touch, 0.0f}, {0.02f, 0.1f, 0.0f}, {0, 0, 0}, 1.0 / 60}}) {
    SCOPED_TRACE(c.name);
    place({{0, {-0.6f, 0, 0}}, {1, {0, 0, 0}}, {2, c.p2}});
    strike({0, 0, 0});
    engine.balls[1].velocity = c.v1;
    engine.balls[2].velocity = c.v2;
    const auto apart = [this] {
      return norm(engine.balls[1].position - engine.balls[2].position) >= 2 * kR;
    };
    for (int f = 0; f < 100 && apart(); ++f) frame(c.dt);
    ASSERT_FALSE(apart());
    Ball one, two;
    for (const auto& [obj, ball] : {std::pair{&one, &engine.balls[1]}, {&two, &engine.balls[2]}}) {
      obj->position = ball->position;
      obj->velocity = ball->velocity;
      obj->radius = ball->radius;
      obj->mass = ball->mass;
    }
    engine.handle_collisions();
    // The pair is collided by whichever of the two comes first in the order.
    const auto first = std::find_if(engine.pair_order.begin(), engine.pair_order.end(),
                                    [](int i) { return i == 1 || i == 2; });
    ASSERT_NE(first, engine.pair_order.end());
    if (*first == 1)
      BasicEngine::elastic_collision(one, two, 1.0f, false, 0.0f);
    else
      BasicEngine::elastic_collision(two, one, 1.0f, false, 0.0f);
    EXPECT_EQ(engine.balls[1].position, one.position);
    EXPECT_EQ(engine.balls[2].position, two.position);
    EXPECT_EQ(engine.balls[1].velocity, one.velocity);
    EXPECT_EQ(engine.balls[2].velocity, two.velocity);
    EXPECT_NEAR(norm(engine.balls[1].position - engine.balls[2].position), 2 * kR, 1e-6f);
  }
}

TEST_F(Simulation, ABallMetTwiceInOneFrameGoesBackAlongThePathItTook) {
  // In one step the cue ball runs head-on into ball 1 and into ball 2,
  // which rolls nearly along the cue ball's surface. The contact with
  // ball 1 stops the cue ball dead, so its velocity no longer tells the
  // path that brought it to ball 2: traced along the velocities left, ball
  // 2 would go back nearly along that surface, centimetres away. The pair
  // goes back along the path it took, to where it first touched: every
  // pair ends the frame of contacts touching or apart, and a ball put back
  // goes no further than its pair's relative travel in the step.
  const double dt = 1.0 / 90;
  const float v = 1.2f;
  const float angle = 1.2217305f;  // 70 degrees, of ball 2 from the cue ball's path
  const Vec3 n{std::cos(angle), std::sin(angle), 0.0f};
  const Vec3 along{std::sin(angle), -std::cos(angle), 0.0f};
  const Vec3 v2 = along * 1.0f - n * 0.05f;
  // Both contacts at two thirds of the step.
  const float t = 2.0f / 3.0f * float(dt);
  place({{0, {0, 0, 0}},
         {1, {2 * kR + v * t, 0, 0}},
         {2, Vec3{v * t, 0, 0} + n * (2 * kR) - v2 * t}});
  strike({v, 0, 0});
  engine.balls[2].velocity = v2;
  frame(dt);
  std::vector<Vec3> before;
  for (const Ball& b : engine.balls) before.push_back(b.position);
  ASSERT_LT(norm(before[0] - before[1]), 2 * kR);
  ASSERT_LT(norm(before[0] - before[2]), 2 * kR);
  ASSERT_GE(norm(before[1] - before[2]), 2 * kR);
  // The cue ball's contacts come first, ball 1's before ball 2's.
  std::iota(engine.pair_order.begin(), engine.pair_order.end(), 0);
  engine.wall_contacts = 0;
  engine.handle_collisions();
  const float back[3] = {0.0f, v * float(dt), norm(v2 - Vec3{v, 0, 0}) * float(dt)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_LE(norm(engine.balls[i].position - before[i]), back[i] + 1e-6f) << "ball " << i;
    for (int j = i + 1; j < 3; ++j)
      EXPECT_GE(norm(engine.balls[i].position - engine.balls[j].position), 2 * kR - 1e-6f)
          << "balls " << i << " and " << j;
  }
  EXPECT_GT(engine.balls[1].velocity[0], 0.0f);
  EXPECT_GT(dot(engine.balls[2].velocity - engine.balls[0].velocity,
                engine.balls[2].position - engine.balls[0].position),
            0.0f);
}

TEST_F(Simulation, PairsReachingIntoEachOtherPartWithoutAJump) {
  // Slow pairs 1 to 8 mm into each other, as squeezes on the break and in
  // clusters leave them, in any direction and with any velocities, at the
  // shot's first frame or later on: no frame moves a ball further than it
  // travels plus the overlap, and from the first frame on the pair reaches
  // no further into each other than it closes in a frame (a contact is met
  // once the pair has touched). Each shot follows one whose last step was
  // the longest there is, which the new shot has not taken.
  pcg32 random(2024);
  const auto uniform = [&random](float a, float b) {
    return a + (b - a) * float(std::uint32_t(random()) * 0x1p-32);
  };
  const auto direction = [&] {
    Vec3 d;
    do d = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
    while (!(norm(d) > 0.1f && norm(d) <= 1.0f));
    return normalized(d);
  };
  const Vec3 p1{0.1f, 0.0f, 0.05f};
  for (int k = 0; k < 400; ++k) {
    SCOPED_TRACE("case " + std::to_string(k));
    const float overlap = uniform(0.001f, 0.008f);
    const Vec3 p2 = p1 + direction() * (2 * kR - overlap);
    frame(PoolEngine::kMaxStep);
    place({{0, {-0.6f, 0, 0}}, {1, p1}, {2, p2}});
    strike({0, 0, 0});
    // Half the cases start moving after a frame at rest.
    if (k % 2 == 1) frame();
    Ball& b1 = engine.balls[1];
    Ball& b2 = engine.balls[2];
    b1.velocity = direction() * uniform(0.0f, 0.05f);
    b2.velocity = direction() * uniform(0.0f, 0.05f);
    for (int f = 0; f < 30; ++f) {
      const Vec3 q1 = b1.position, q2 = b2.position, u1 = b1.velocity, u2 = b2.velocity;
      const float reach = 2 * kR - norm(q1 - q2);
      frame();
      const float dt = float(kFrame);
      // How far the pair comes together in a frame: a pair that meets
      // again after it parted goes back along that path to where it first
      // touched.
      const float closing = std::max(norm(u2 - u1), norm(b2.velocity - b1.velocity)) * dt;
      const float allowed = std::max(reach, closing) + 1e-6f;
      EXPECT_LE(norm(b1.position - q1), std::max(norm(u1), norm(b1.velocity)) * dt + allowed)
          << "ball 1, frame " << f;
      EXPECT_LE(norm(b2.position - q2), std::max(norm(u2), norm(b2.velocity)) * dt + allowed)
          << "ball 2, frame " << f;
      EXPECT_LE(2 * kR - norm(b2.position - b1.position), closing + ball_physics::kPartingSlop)
          << "into each other, frame " << f;
    }
  }
}

TEST_F(Simulation, ACueBallPutOnAFreeSpotDuringTheShotIsMetByTheRollingBalls) {
  engine.eight_ball.init_players(2, 0);
  engine.spot_random.engine().seed(3);
  place({{0, {0, 0, 0}}, {1, {0.3f, 0, 0}}});
  const Pocket& pocket = engine.table.pockets[7];
  Ball& cue = engine.balls[0];
  cue.position = pocket.position - normalized(pocket.position) * 0.06f;
  strike(normalized(pocket.position) * 0.7f);
  engine.ball_sunk(0, 7);
  // Ball 1 rolls at the cue ball from the side of the table's centre.
  const Vec3 towards{cue.position[0] > 0.0f ? 1.0f : -1.0f, 0, 0};
  Ball& ball = engine.balls[1];
  ball.position = cue.position - towards * 0.15f;
  ball.velocity = towards * 0.5f;
  float closest = 1.0f;
  for (int f = 0; f < 30; ++f) {
    frame();
    closest = std::min(closest, norm(ball.position - cue.position));
  }
  EXPECT_GT(closest, 1.5f * kR);  // at most a part of a frame late
  EXPECT_GT(dot(cue.velocity, towards), 0.3f);
  EXPECT_LT(dot(ball.velocity, towards), 0.1f);
}

TEST_F(Simulation, AFastHeadOnHitAtTheLongestStepStillPassesTheBlowOn) {
  // At the 1/30 s step these speeds carry a ball more than a radius between
  // two frames, so the hit would otherwise depend on where the frames fall.
  for (const float v : {2.5f, 5.0f}) {
    for (int phase = 0; phase < 10; ++phase) {
      // Run to a little after the hit, before ball 1 reaches a wall.
      place({{0, {-0.5f - 0.005f * float(phase), 0, 0}}, {1, {0.0f, 0, 0}}});
      strike({v, 0, 0});
      run(0.5 / v + 0.05, PoolEngine::kMaxStep);
      const Ball& cue = engine.balls[0];
      const Ball& hit = engine.balls[1];
      EXPECT_GT(hit.velocity[0], 0.8f * v) << v << " m/s, phase " << phase;
      EXPECT_LT(std::abs(cue.velocity[0]), 0.1f * v) << v << " m/s, phase " << phase;
      EXPECT_GT(hit.position[0] - cue.position[0], 2 * kR - 1e-4f) << v << " m/s, phase " << phase;
    }
  }
}

TEST_F(Simulation, OnlyTheCueBallsWallBouncesAreShotEvents) {
  const float h = engine.table.half_extents[1] - kR;
  place({{0, {0, h + 0.001f, 0}}, {1, {0.4f, -h - 0.001f, 0}}});
  strike({0, 0.5f, 0.1f});
  engine.balls[1].velocity = {0, -0.5f, 0.1f};
  engine.handle_collisions();
  EXPECT_EQ(engine.rules->events, (std::deque<ShotEvent>{{kRailContact, 1}}));
  EXPECT_EQ(engine.wall_contacts, 2);
}

TEST_F(Simulation, ABallSunkThisFrameKnocksNoOtherBall) {
  const Pocket& pocket = engine.table.pockets[0];
  const Vec3 dir = normalized(pocket.position);
  const Vec3 at = pocket.position - dir * 0.07f;
  place({{0, {0, 0, 0}}, {1, at}, {2, at - dir * (2 * kR - 0.002f)}});
  strike({0.1f, 0, 0});
  engine.balls[1].velocity = dir * -1.0f;
  engine.pair_order = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  engine.handle_collisions();
  EXPECT_FALSE(engine.balls[1].enable_update());
  expect_vec(engine.balls[2].velocity, {0, 0, 0});
  EXPECT_EQ(engine.balls[2].contacts, 0);
}

// ---- The frame, the rest test and the end of the shot

TEST_F(Simulation, WithoutRulesTheStepDoesNothing) {
  place({{0, {0, 0, 0}}});
  strike({1, 0, 0});
  engine.rules = nullptr;
  frame();
  expect_vec(engine.balls[0].position, {0, 0, 0});
}

TEST_F(Simulation, BetweenShotsOnlyAComputerTurnMovesBalls) {
  place({{0, {0, 0, 0}}});
  engine.balls[0].velocity = {1, 0, 0};
  engine.eight_ball.init_players(2, 0);  // a human to play: no integration
  frame();
  expect_vec(engine.balls[0].position, {0, 0, 0});
  engine.eight_ball.init_players(2, 2);  // a computer: integrated, no drag
  frame();
  expect_vec(engine.balls[0].position, {float(kFrame), 0, 0});
  expect_vec(engine.balls[0].velocity, {1, 0, 0});
}

TEST_F(Simulation, NoBallStopsInTheFirstTwoSecondsThenSlowOnesAreZeroed) {
  place({{0, {0, 0, 0}}, {1, {0.3f, 0.1f, 0}}});
  strike({0.0005f, 0, 0});
  engine.balls[1].velocity = {0.3f, 0, 0};
  run(2.0 - kFrame / 2);
  EXPECT_GT(norm(engine.balls[0].velocity), 0.0f);
  EXPECT_TRUE(engine.rules->shot_in_progress);
  frame();
  frame();
  expect_vec(engine.balls[0].velocity, {0, 0, 0});
  EXPECT_GT(norm(engine.balls[1].velocity), 0.0f);
  EXPECT_TRUE(engine.rules->shot_in_progress);
}

TEST_F(Simulation, AStoppedBallKeepsNoForceAndStaysPutOnAComputersTurn) {
  place({{0, {0, 0, 0}}, {1, {0.3f, 0.1f, 0}}});
  strike({0.0005f, 0, 0});
  engine.balls[1].velocity = {0.0008f, 0, 0};
  run(2.0 + 2 * kFrame);
  ASSERT_FALSE(engine.rules->shot_in_progress);
  for (const Ball& b : engine.balls) {
    expect_vec(b.force, {0, 0, 0}, 0.0f);
    expect_vec(b.torque, {0, 0, 0}, 0.0f);
  }
  // Between shots a computer's turn integrates the balls in play.
  const Vec3 at = engine.balls[1].position;
  run(10.0);
  expect_vec(engine.balls[1].position, at, 0.0f);
}

TEST_F(Simulation, AShotOfSlowBallsEndsInTheFirstFrameAfterTwoSeconds) {
  place({{0, {0, 0, 0}}, {1, {0.3f, 0.1f, 0}}});
  strike({0.0005f, 0, 0});
  engine.table.pockets[4].highlighted = 1;
  run(2.0 - kFrame / 2);
  EXPECT_TRUE(engine.rules->shot_in_progress);
  frame();
  frame();
  EXPECT_FALSE(engine.rules->shot_in_progress);  // the verdict is in
  EXPECT_EQ(engine.shot_speed, 0.0f);
  EXPECT_EQ(engine.table.pockets[4].highlighted, 0);
}

TEST_F(Simulation, TheInstalledStepRunsAfterEachFrameWithItsGameStepCapped) {
  double clock_now = 10.0;
  FrameClock clock([&clock_now] { return clock_now; });
  engine.frame_clock(&clock);
  engine.install_callbacks();
  place({{0, {0, 0, 0}}});
  engine.idle();  // the game clock starts: step 0
  strike({1.0f, 0, 0});
  clock_now += 0.5;  // a slow frame
  engine.idle();
  EXPECT_EQ(engine.game_step(), 0.5);
  // One step of 1/30 s under the drag -0.25 v.
  const double dt = PoolEngine::kMaxStep;
  EXPECT_NEAR(engine.balls[0].position[0], dt - 0.125 * dt * dt, 1e-6);
}

TEST_F(Simulation, TheGameSpeedIntegratesSeveralTimesAFrame) {
  place({{0, {0, 0, 0}}});
  strike({1.0f, 0, 0});
  engine.game_speed_steps(3);
  frame();
  // Three steps under the drag of the frame's start, -0.25 v.
  EXPECT_NEAR(engine.balls[0].position[0], 3 * kFrame - 4.5 * 0.25 * kFrame * kFrame, 1e-6);
}

// ---- Random shots

// What one seeded shot ends with.
struct ShotRecord {
  std::vector<Vec3> positions;
  std::deque<ShotEvent> events;
};

// A shot from a seed: the break with a random cue (every other seed), or the
// balls spread at random with random velocities and spins. Played for
// `seconds` (or to its end) at a fixed step, checking every frame: no NaN,
// every ball in play inside the box (it may overshoot a wall by what it
// travels in the two frames before its bounce) or sunk into a pocket, and
// the energy in play never growing beyond rounding.
class RandomShots : public ::testing::Test {
 protected:
  // A shot on the engine of the last one, or with `fresh` on an engine of
  // its own, so that a replay starts from the same clocks.
  ShotRecord play(std::uint64_t seed, double seconds, bool fresh = false) {
    if (fresh || !shot) shot = std::make_unique<Harness>();
    PoolEngine& engine = shot->engine;
    engine.clear_sink_events();
    engine.pair_order.clear();
    engine.wall_contacts = 0;
    engine.eight_ball.init_players(2, 2);
    pcg32 rng(seed);
    auto uniform = [&rng](float a, float b) {
      return a + (b - a) * float(std::uniform_real_distribution<double>(0.0, 1.0)(rng));
    };
    auto direction = [&] {
      Vec3 d;
      do d = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
      while (dot(d, d) > 1.0f || dot(d, d) < 1e-4f);
      return normalized(d);
    };
    engine.pair_order_random.engine().seed(seed);
    // A scratch puts the cue ball back on a free spot at the next turn.
    engine.spot_random.engine().seed(seed);
    const Vec3& h = engine.table.half_extents;
    shot->rack(uniform(0.001f, 0.005f), uniform(0, 0.003f), uniform(0, 0.003f));
    if (seed % 2 == 1) {
      for (Ball& b : engine.balls) {
        for (int a = 0; a < 3; ++a) b.position[a] = uniform(-h[a] + kR, h[a] - kR);
        b.velocity = direction() * uniform(0.0f, 2.5f);
        b.angular_velocity = direction() * uniform(0.0f, 80.0f);
      }
      // Overlapping pairs are left as drawn: the contacts must cope.
    }
    shot->strike(direction() * uniform(0.3f, 4.0f), direction() * uniform(0.0f, 0.1f));

    double previous = energy_in_play(engine.balls);
    float fastest = 0.0f;
    const int frames = int(seconds / kFrame);
    for (int f = 0; f < frames && engine.rules->shot_in_progress; ++f) {
      for (const Ball& b : engine.balls) fastest = std::max(fastest, norm(b.velocity));
      shot->frame();
      const double e = energy_in_play(engine.balls);
      if (!(e <= previous * (1.0 + 1e-5) + 1e-9)) {
        ADD_FAILURE() << "seed " << seed << " frame " << f << ": energy " << previous << " -> "
                      << e;
        break;
      }
      previous = e;
      for (int i = 0; i < 16; ++i) {
        const Ball& b = engine.balls[i];
        if (!finite(b.position) || !finite(b.velocity) || !finite(b.angular_velocity)) {
          ADD_FAILURE() << "seed " << seed << " frame " << f << ": ball " << i << " not finite";
          return {};
        }
        if (b.enable_update()) {
          const float overshoot = 2.0f * fastest * float(kFrame) + 1e-5f;
          for (int a = 0; a < 3; ++a)
            if (std::abs(b.position[a]) > h[a] - kR + overshoot) {
              ADD_FAILURE() << "seed " << seed << " frame " << f << ": ball " << i
                            << " outside on axis " << a;
              return {};
            }
        } else if (i > 0) {
          const bool held = std::any_of(
              engine.table.pockets.begin(), engine.table.pockets.end(), [&](const Pocket& p) {
                return std::count(p.balls.begin(), p.balls.end(), i) == 1 &&
                       norm(b.position - p.position) < 0.2f;
              });
          if (!held) {
            ADD_FAILURE() << "seed " << seed << " frame " << f << ": ball " << i
                          << " out of play but in no pocket";
            return {};
          }
        }
      }
    }
    ShotRecord record;
    for (const Ball& b : engine.balls) record.positions.push_back(b.position);
    record.events = engine.rules->events;
    return record;
  }

  std::unique_ptr<Harness> shot;
};

TEST_F(RandomShots, ThousandsOfShotsStayFiniteInsideTheBoxAndNeverGainEnergy) {
  std::size_t sunk = 0;
  for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
    play(seed, 2.5);
    if (HasFailure()) return;
    sunk += shot->engine.rules->pocketed_this_shot().size();
  }
  // The shots did reach the pockets.
  EXPECT_GT(sunk, 200u);
}

TEST_F(RandomShots, ShotsPlayedToTheEndComeToRest) {
  for (std::uint64_t seed = 101; seed <= 106; ++seed) {
    play(seed, 120.0);
    if (HasFailure()) return;
    EXPECT_FALSE(shot->engine.rules->shot_in_progress) << seed;
    for (const Ball& b : shot->engine.balls) {
      expect_vec(b.velocity, {0, 0, 0}, 0.0f);
      expect_vec(b.force, {0, 0, 0}, 0.0f);
      expect_vec(b.torque, {0, 0, 0}, 0.0f);
    }
  }
}

TEST_F(RandomShots, TheSameSeedReplaysTheSameShot) {
  for (const std::uint64_t seed : {7u, 8u, 1234u}) {
    const ShotRecord first = play(seed, 6.0, true);
    const ShotRecord again = play(seed, 6.0, true);
    ASSERT_EQ(first.positions.size(), again.positions.size());
    for (std::size_t i = 0; i < first.positions.size(); ++i)
      EXPECT_EQ(first.positions[i], again.positions[i]) << "seed " << seed << " ball " << i;
    EXPECT_EQ(first.events, again.events) << seed;
  }
}

}  // namespace
