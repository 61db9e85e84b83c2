// Whole games of two computers through the engine's frame step on the
// generated data folder, watched every frame for what a player would see go
// wrong: a stroke under the cue's glide, balls that creep or overlap, one
// ball passing through another, and the shot's contact records piling up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "datagen/data_folder.h"
#include "game/app/pool_engine.h"
#include "input/frame_clock.h"
#include "support/pool_play.h"

namespace {

constexpr double kFrame = 1.0 / 30.0;
// A game takes about 10 to 35 shots.
constexpr int kShotCap = 400;
// A shot records its drops and the cue ball's bounces and first touches:
// a few dozen at most, whatever rests against what for however long.
constexpr std::size_t kRecordBound = 100;
// How far two balls may reach into each other during a shot beyond what
// they travel toward each other in a frame: a contact is resolved a part of
// a frame late. A ball put onto another reaches much deeper.
constexpr float kOverlap = 0.01f;
// Between shots, with every ball at rest, pairs pressed into each other have
// been parted to touching.
constexpr float kRestOverlap = 0.0001f;
// Games in one test, one after the other, each on an engine of its own.
constexpr int kGamesPerTest = 8;

bool active(const EventQueue& queue, const char* name) {
  for (const Event* e : queue.events())
    if (e && e->name() == name && e->active()) return true;
  return false;
}

bool zero(const Vec3& v) {
  return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f;
}

// The least distance between two points that move on straight lines from
// a0 to a1 and from b0 to b1 over the same time.
float closest_approach(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1) {
  const Vec3 d0 = a0 - b0;
  const Vec3 dd = (a1 - b1) - d0;
  const float len2 = dot(dd, dd);
  const float t = len2 > 0.0f ? std::clamp(-dot(d0, dd) / len2, 0.0f, 1.0f) : 0.0f;
  return norm(d0 + dd * t);
}

// What the check of a frame needs of the frame before.
struct Snapshot {
  std::vector<Vec3> position;
  std::vector<char> on_table;
  bool shot = false;
  // How many of the shot's records there were.
  std::size_t records = 0;
};

class ComputerGames : public datagen_test::DataFolderTest {
 protected:
  // A game's own engine on its own clock, so that nothing of an earlier
  // game (the pair order, the clock's time) reaches it.
  struct Table {
    double now = 100.0;
    FrameClock clock{[this] { return now; }};
    PoolEngine engine;
  };

  void frame() { testing_support::play_frame(engine(), table_->now, kFrame); }
  PoolEngine& engine() { return table_->engine; }
  const PoolEngine& engine() const { return table_->engine; }

  // In play, or the cue ball held out of the pockets (ball in hand).
  bool on_table(std::size_t i) const {
    const Ball& b = engine().balls[i];
    if (b.enable_update()) return true;
    if (i != 0) return false;
    for (const Pocket& p : engine().table.pockets)
      if (norm(b.position - p.position) < p.radius) return false;
    return true;
  }

  Snapshot snapshot() const {
    Snapshot s;
    for (std::size_t i = 0; i < engine().balls.size(); ++i) {
      s.position.push_back(engine().balls[i].position);
      s.on_table.push_back(on_table(i));
    }
    s.shot = engine().rules->shot_in_progress;
    s.records = engine().rules->events.size();
    return s;
  }

  // Whether the rules recorded ball i dropping into a pocket during the
  // frame after `before`. From its drop on, a ball is the rules': the sink
  // glides it into the pocket, and a cue ball goes to ball in hand, put on
  // a free spot by the next turn (a computer's in the same frame when the
  // drop ends the shot) or at once (a human's). Its move over that frame is
  // no path physics drove it along. A stroke clears the records.
  bool dropped(const Snapshot& before, std::size_t i) const {
    const std::deque<ShotEvent>& records = engine().rules->events;
    const bool struck = engine().rules->shot_in_progress && !before.shot;
    for (std::size_t k = struck ? 0 : before.records; k < records.size(); ++k)
      if (records[k].first == kPocketed && records[k].second == static_cast<int>(i)) return true;
    return false;
  }

  // Whether physics alone moved ball i over the frame after `before`: on
  // the table before and after, and not dropped on the way.
  bool in_play_throughout(const Snapshot& before, std::size_t i) const {
    return before.on_table[i] && on_table(i) && !dropped(before, i);
  }

  // The ball's state for a message: whether it is updated, its speed and
  // how far it went in the frame.
  std::string state(const Snapshot& before, std::size_t i) const {
    const Ball& b = engine().balls[i];
    std::ostringstream out;
    out << "ball " << i << (b.enable_update() ? " updated" : " not updated") << ", speed "
        << norm(b.velocity) << " m/s, moved " << norm(b.position - before.position[i]) << " m";
    return out.str();
  }

  // Everything that must hold after a frame that followed `before` in the
  // same game.
  void check_frame(const Snapshot& before, const std::string& at) {
    const EventQueue& q = engine().gametime_queue();
    if (active(q, PoolEngine::kStrokeEvent) &&
        (active(q, PoolEngine::kGlideEvents[0]) || active(q, PoolEngine::kGlideEvents[1])))
      ADD_FAILURE() << at << ": the stroke runs under the cue's glide";
    if (engine().rules->events.size() > kRecordBound)
      ADD_FAILURE() << at << ": " << engine().rules->events.size() << " contact records";
    const bool between_shots = !before.shot && !engine().rules->shot_in_progress;
    const std::size_t n = engine().balls.size();
    std::vector<char> stays(n);
    bool at_rest = between_shots;
    for (std::size_t i = 0; i < n; ++i) {
      stays[i] = in_play_throughout(before, i);
      if (on_table(i) && !zero(engine().balls[i].velocity)) at_rest = false;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const Ball& a = engine().balls[i];
      if (!on_table(i)) continue;
      if (zero(a.velocity) && zero(a.angular_velocity) && (!zero(a.force) || !zero(a.torque)))
        ADD_FAILURE() << at << ": ball " << i << " at rest under a force or torque";
      if (stays[i] && between_shots && a.position != before.position[i])
        ADD_FAILURE() << at << ": ball " << i << " moved " << norm(a.position - before.position[i])
                      << " m between shots";
      for (std::size_t j = i + 1; j < n; ++j) {
        if (!on_table(j)) continue;
        const Ball& b = engine().balls[j];
        const float contact = a.radius + b.radius;
        const float overlap = contact - norm(a.position - b.position);
        const float allowed = at_rest
                                  ? kRestOverlap
                                  : kOverlap + 2.0f * norm(a.velocity - b.velocity) * float(kFrame);
        if (at_rest)
          deepest_at_rest_ = std::max(deepest_at_rest_, overlap);
        else
          deepest_moving_ = std::max(deepest_moving_, overlap);
        if (overlap > allowed)
          ADD_FAILURE() << at << ": balls " << i << " and " << j << " " << overlap
                        << " m into each other";
        if (!stays[i] || !stays[j]) continue;
        const float least =
            closest_approach(before.position[i], a.position, before.position[j], b.position);
        if (least < 0.5f * contact)
          ADD_FAILURE() << at << ": ball " << i << " passed through ball " << j << " (centres "
                        << least << " m apart; " << state(before, i) << "; " << state(before, j)
                        << "; shot " << (before.shot ? "running" : "not running") << " before, "
                        << (engine().rules->shot_in_progress ? "running" : "not running")
                        << " after)";
      }
    }
  }

  // One game from the rack to its winner (or a scratch on the break, which
  // racks again), every random draw of it seeded: the rack, the free spots,
  // the pair order, the computer's ball and pocket on the break and its aim
  // errors. A seed replays its game; a failure names the seed, the shot and
  // the state of the balls involved.
  void play(std::uint64_t seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    table_ = std::make_unique<Table>();
    testing_support::ready_for_play(engine(), table_->clock);
    engine().rack_random.engine().seed(seed);
    engine().spot_random.engine().seed(seed + 1);
    engine().pair_order_random.engine().seed(seed + 2);
    GameRules::break_random().engine().seed(seed + 3);
    engine().difficulty.aim_random.seed(seed + 4);
    engine().difficulty.level = static_cast<int>(seed % 3);
    engine().new_game(0, 2);
    frame();
    const GameRules& game = *engine().rules;
    const std::uint64_t game_number = game.game_number;
    int shots = 0;
    Snapshot before = snapshot();
    while (shots < kShotCap && !HasFailure()) {
      frame();
      if (game.game_number != game_number) break;
      if (game.shot_in_progress && !before.shot) ++shots;
      check_frame(before, "shot " + std::to_string(shots));
      before = snapshot();
    }
    EXPECT_LT(shots, kShotCap);
  }

  std::unique_ptr<Table> table_;
  // The deepest two balls on the table reached into each other after a
  // frame with every ball at rest between shots, for a hunt's summary.
  float deepest_at_rest_ = 0.0f;
  float deepest_moving_ = 0.0f;
};

// The games of one test: COMPUTER_GAMES="<first seed> <count>" plays those
// instead, for a longer hunt (each test then plays the same games).
std::pair<std::uint64_t, int> seed_range(std::uint64_t first, int count) {
  if (const char* range = std::getenv("COMPUTER_GAMES")) {
    std::istringstream in(range);
    std::uint64_t from = 0;
    int n = 0;
    if (in >> from >> n && n > 0) return {from, n};
  }
  return {first, count};
}

class ComputerGamesUnderASeed : public ComputerGames,
                                public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(ComputerGamesUnderASeed, NoEarlyStrokeNoCreepingOverlappingOrGhostBallsAndBoundedRecords) {
  std::ostringstream chatter;
  std::streambuf* old = std::cout.rdbuf(chatter.rdbuf());
  const auto [first, count] = seed_range(GetParam(), kGamesPerTest);
  int played = 0;
  for (; played < count && !HasFailure(); ++played)
    play(first + static_cast<std::uint64_t>(played));
  std::cout.rdbuf(old);
  std::cerr << played << " games from seed " << first << ", deepest overlap at rest "
            << deepest_at_rest_ << " m, moving " << deepest_moving_ << " m\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ComputerGamesUnderASeed,
                         ::testing::Values(11u, 11u + kGamesPerTest, 11u + 2 * kGamesPerTest,
                                           11u + 3 * kGamesPerTest));

}  // namespace
