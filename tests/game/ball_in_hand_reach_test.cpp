// Ball in hand from where the generated room lets the player stand: the cue
// ball, held in front of the view, reaches nearly every place of the box
// from somewhere a player can stand, and a player who walks up to the table
// holds it over a free spot and places it there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/vector_math.h"
#include "datagen/data_folder.h"
#include "game/app/pool_engine.h"
#include "input/frame_clock.h"
#include "support/pool_play.h"
#include "ui/dialog.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kCell = 0.05f;

class BallInHandReach : public datagen_test::DataFolderFixture<::testing::Test> {
 protected:
  void SetUp() override {
    testing_support::ready_for_play(engine, clock);
    engine.bind_keys();
    const std::string room_file = cfg("pool_objects")["room_model"].str();
    OBJRenderer room = load_model(room_file);
    ProgramCfg section = cfg(room_file);
    ASSERT_EQ(engine.load_player_volume(room, section), 0);
  }

  void frame() { testing_support::play_frame(engine, now, kFrame); }
  void run(double seconds) {
    for (double t = 0.0; t < seconds; t += kFrame) frame();
  }
  void key(unsigned char k) {
    engine.keyboard_callback(k, 1, 0, 0, 0);
    engine.keyboard_callback(k, 0, 0, 0, 0);
  }
  std::string step() const { return engine.shot_wizard.current_step().name(); }

  // Where the cue ball in hand is held, from the eye, for the view pitched
  // down by `degrees` and turned toward -z.
  Vec3 held_at_pitch(float degrees) const {
    const float a = degrees * kDegToRad;
    CoordinateSystem view;
    view.look_at(Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, -std::sin(a), -std::cos(a)});
    return view.local2global(engine.placement_offset);
  }

  double now = 100.0;
  FrameClock clock{[this] { return now; }};
  PoolEngine engine;
};

}  // namespace

TEST_F(BallInHandReach, FromWhereThePlayerCanStandTheCueBallReachesNearlyAllOfTheBox) {
  const Vec3& h = engine.table.half_extents;
  const float r = Ball::kRadius;
  const float eye = engine.walking().stand_height;
  // The pitches the mouse look allows that hold the ball between the box's
  // floor and ceiling, by how far ahead of the eye they hold it.
  std::vector<float> reaches;
  for (float pitch = 0.0f; pitch <= -engine.mouse_look().min_elevation(); pitch += 1.0f) {
    const Vec3 held = held_at_pitch(pitch);
    if (std::abs(eye + held[1]) <= h[1] - r) reaches.push_back(-held[2]);
  }
  ASSERT_FALSE(reaches.empty());
  const float farthest = *std::max_element(reaches.begin(), reaches.end());

  // Every place of the box's floor plan in 5 cm cells where the ball's
  // centre may lie: reached when some pitch and turn of the view from a
  // point where the player can stand holds the ball over it.
  int cells = 0, reached = 0;
  std::string missed_by_a_wall;
  for (int i = -100; i <= 100; ++i) {
    for (int j = -100; j <= 100; ++j) {
      const float x = i * kCell, z = j * kCell;
      if (std::abs(x) > h[0] - r || std::abs(z) > h[2] - r) continue;
      ++cells;
      bool reachable = false;
      for (std::size_t k = 0; k < reaches.size() && !reachable; ++k) {
        for (int turn = 0; turn < 360 && !reachable; turn += 5) {
          const float a = turn * kDegToRad;
          const Vec3 stand{x - reaches[k] * std::cos(a), eye, z - reaches[k] * std::sin(a)};
          reachable = engine.in_player_volume(stand);
        }
      }
      if (reachable) {
        ++reached;
      } else {
        // Only a strip along the middle, out of reach from every wall, may
        // stay out of reach.
        const float to_wall = std::min(h[0] - std::abs(x), h[2] - std::abs(z));
        if (to_wall <= farthest - 0.02f)
          missed_by_a_wall += " (" + std::to_string(x) + ", " + std::to_string(z) + ")";
      }
    }
  }
  ASSERT_EQ(cells, 595);
  EXPECT_EQ(missed_by_a_wall, "") << "out of reach by a wall";
  EXPECT_GE(reached, 0.85 * cells) << reached << " of " << cells << " cells reached";
  std::cout << reached << " of " << cells << " cells reached (" << 100.0 * reached / cells
            << "%), the ball held up to " << farthest << " m ahead\n";
}

TEST_F(BallInHandReach, APlayerWhoWalksUpToTheTableHoldsTheCueBallOverAFreeSpotAndPlacesIt) {
  engine.new_game(1, 1);
  engine.shot_wizard.set_step("Ball in hand");
  engine.menus.ball_in_hand();
  frame();
  const Vec3 from = engine.cue_ball->position;

  // From the start, forward toward the table's centre until the room holds
  // the walker: at the side of the table, leaning over its frame.
  engine.keyboard_callback('w', 1, 0, 0, 0);
  float last = engine.walking().position()[2];
  for (int f = 0; f < 60 * 10; ++f) {
    frame();
    const Vec3& p = engine.walking().position();
    ASSERT_TRUE(engine.in_player_volume(p)) << p[0] << " " << p[2];
    if (f > 30 && std::abs(p[2] - last) < 1e-6f) break;
    last = p[2];
  }
  engine.keyboard_callback('w', 0, 0, 0, 0);
  run(0.5);
  const Vec3 body = engine.walking().position();
  EXPECT_GT(body[2], engine.table.half_extents[2]);
  EXPECT_LT(body[2], engine.table.half_extents[2] + 0.05f);

  // Looking down at the table: the cue ball follows the view to a free spot
  // inside the box, and the marker stays hidden.
  const Vec3 eye = engine.walking().position();
  const Vec3 ahead{0.0f, -std::sin(20.0f * kDegToRad), -std::cos(20.0f * kDegToRad)};
  engine.mouse_look().coord_sys().look_at(eye, eye + ahead);
  run(0.2);
  CoordinateSystem view = engine.mouse_look().coord_sys();
  view.position() = eye;
  const Vec3 held = view.local2global(engine.placement_offset);
  for (int a = 0; a < 3; ++a) ASSERT_LT(std::abs(held[a]), engine.table.half_extents[a]) << a;
  EXPECT_LT(norm(engine.cue_ball->position - held), 1e-5f);
  EXPECT_GT(norm(engine.cue_ball->position - from), 0.1f);
  EXPECT_FALSE(engine.menus.placement_marker.enabled());
  EXPECT_EQ(step(), "Ball in hand");

  // "Place here" leaves it there.
  Dialog* in_hand = engine.menus.wizard_dialogs.at("ball in hand");
  ASSERT_TRUE(in_hand->enabled());
  key(13);
  EXPECT_EQ(step(), "Choose ball");
  run(0.5);
  EXPECT_LT(norm(engine.cue_ball->position - held), 1e-5f);
}
