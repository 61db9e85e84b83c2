// A new game chosen from the menu while a shot is under way starts as a
// fresh one, whatever moment of the shot the choice meets: the cue gliding
// into its aim, the stroke, the strike, the balls rolling, the balls coming
// to rest, and the turn after the shot. The last game's verdict was a foul,
// its shot is played for real frame by frame, by a human through the
// wizard's dialogs or by the computer, and the player picks the pairing
// either at once or with the main menu held open first (the game paused).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "game/app/pool_engine.h"
#include "input/frame_clock.h"
#include "support/capture.h"
#include "support/data_root.h"
#include "support/pool_play.h"
#include "ui/dialog.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr std::uint64_t kNone = ~std::uint64_t(0);

enum class Moment { kGlide, kStroke, kStrike, kRoll, kRest, kNextTurn };
enum class Shooter { kHuman, kComputer };

const char* name(Moment m) {
  constexpr const char* kNames[] = {"Glide", "Stroke", "Strike", "Roll", "Rest", "NextTurn"};
  return kNames[static_cast<int>(m)];
}

using Case = std::tuple<Shooter, Moment, bool>;  // the last bool: menu held open first

class FreshGame : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    testing_support::ready_for_play(engine, clock);
    engine.rack_random.engine().seed(11);
    engine.spot_random.engine().seed(12);
    engine.pair_order_random.engine().seed(13);
    engine.difficulty.level = 2;  // the computer aims without error
  }

  void frame() { testing_support::play_frame(engine, now, kFrame); }
  bool run_until(const std::function<bool()>& done, double seconds) {
    return testing_support::frames_until([this] { frame(); }, kFrame, done, seconds);
  }

  // Lays the dialog out as a drawing would, then presses and releases its
  // highlighted item: 0 when an action ran.
  static int press(Dialog* d) {
    d->arrange_children();
    d->click(1, false);
    return d->click(0, false);
  }
  Dialog* wizard(const std::string& dialog) {
    const auto found = engine.menus.wizard_dialogs.find(dialog);
    EXPECT_NE(found, engine.menus.wizard_dialogs.end()) << dialog;
    return found == engine.menus.wizard_dialogs.end() ? nullptr : found->second;
  }
  bool step_is(const char* step) const { return engine.shot_wizard.current_step().name() == step; }

  // The seat at the table fouls on a shot after the break: it touches
  // nothing, and the end of the shot judges it as any other. The other seat
  // has ball in hand.
  void last_verdict_a_foul(int humans, int computers) {
    engine.new_game(humans, computers);
    GameRules& game = *engine.rules;
    game.turn_count = game.shot_count = 3;
    game.events.clear();
    game.shot_in_progress = true;
    engine.end_shot();
    ASSERT_TRUE(game.foul);
    ASSERT_EQ(game.current, 1);
  }

  // The human at the table places the cue ball, takes the suggestion and
  // asks for the stroke once the strike gate opens.
  void human_shoots() {
    ASSERT_TRUE(step_is("Ball in hand"));
    ASSERT_EQ(press(wizard("ball in hand")), 0);  // "Place here"
    ASSERT_TRUE(step_is("Choose ball"));
    ASSERT_EQ(press(wizard("ball")), 0);
    ASSERT_EQ(press(wizard("pocket")), 0);
    ASSERT_TRUE(step_is("Shoot"));
    ASSERT_TRUE(shoot_when_allowed());
  }

  // Presses "Shoot" each frame until it takes: the strike gate opens a
  // second after the last strike.
  bool shoot_when_allowed() {
    return run_until(
        [this] {
          press(wizard("shoot"));
          return !wizard("shoot")->enabled();
        },
        2.0);
  }

  // Whether the moment has come, seen at the start of a frame.
  bool reached(Moment m) {
    const GameRules& game = *engine.rules;
    const double since_strike = engine.gametime_queue().time() - engine.shot_start_time;
    switch (m) {
      case Moment::kGlide:
        return !game.shot_in_progress && engine.cue_animation_running() &&
               (step_is("Shoot") || game.current_player().computer);
      case Moment::kStroke:
        return engine.stroke_pending() && !game.shot_in_progress;
      case Moment::kStrike:
        return game.shot_in_progress;
      case Moment::kRoll:
        return game.shot_in_progress && since_strike > 1.0;
      case Moment::kRest: {
        if (!game.shot_in_progress || !(since_strike > PoolEngine::kRestTestDelay)) return false;
        for (const Ball& b : engine.balls)
          if (b.enable_update() && (double(norm(b.velocity)) >= 2.0 * engine.stop_speed ||
                                    double(norm(b.angular_velocity)) >= 2.0 * engine.stop_spin))
            return false;
        return true;
      }
      case Moment::kNextTurn:
        return !game.shot_in_progress && game.shot_count == 5;
    }
    return false;
  }

  // Esc opens the main menu (the game pauses), "New game" shows the
  // pairings, and "Human vs. Computer" is clicked: each inside the real-time
  // queue's walk, where the menus' keys and clicks run.
  void open_pairings() {
    engine.set_menu(true);
    engine.menus.show_menu(engine.menus.new_game_type_menu(), true);
  }
  void pick_pairing() {
    Dialog* pairings = engine.menus.new_game_type_menu();
    ASSERT_TRUE(pairings->enabled());
    for (Frame* f : pairings->children()) {
      auto* t = dynamic_cast<TextFrame*>(f);
      if (t && t->text() == "Human vs. Computer" && t->callback()) {
        t->callback()();
        return;
      }
    }
    ADD_FAILURE() << "no pairing \"Human vs. Computer\"";
  }

  // Listed on either queue and not stopped.
  bool waiting(const char* event) const {
    for (const EventQueue* queue : {&engine.gametime_queue(), &engine.realtime_queue()})
      for (const Event* e : queue->events())
        if (e && e->name() == event && !e->stop_called()) return true;
    return false;
  }

  testing_support::OutputCapture quiet;  // the rules' and the computer's lines
  testing_support::TempDataRoot root;
  double now = 100.0;
  FrameClock clock{[this] { return now; }};
  PoolEngine engine;
};

TEST_P(FreshGame, ANewGameChosenDuringAShotStartsFresh) {
  const auto [shooter, moment, menu_first] = GetParam();
  if (shooter == Shooter::kHuman) {
    last_verdict_a_foul(2, 0);
    human_shoots();
  } else {
    last_verdict_a_foul(1, 1);
  }
  ASSERT_FALSE(HasFatalFailure());
  GameRules& game = *engine.rules;
  const std::uint64_t last_game = game.game_number;

  // The watcher runs in the real-time queue's walk, where the menu's clicks
  // run, before the aiming and the simulation of the same frame.
  int held = -1;
  bool asked = false;
  bool shot_running = false;
  engine.realtime_queue().run_periodically(
      [&] {
        if (asked) return;
        if (held < 0 && reached(moment)) {
          shot_running = game.shot_in_progress;
          held = 0;
          open_pairings();
        }
        if (held >= 0 && (!menu_first || ++held > 10)) {
          asked = true;
          pick_pairing();
        }
      },
      0.0, [&] { return asked; }, "player");
  ASSERT_TRUE(run_until([&] { return game.game_number != last_game; }, 120.0))
      << name(moment) << " never came";
  if (moment == Moment::kStrike || moment == Moment::kRoll || moment == Moment::kRest) {
    EXPECT_TRUE(shot_running) << "the choice came after the shot";
  }

  // Nothing of the last game's shot or verdict is left.
  EXPECT_EQ(game.game_number, last_game + 1);
  EXPECT_EQ(game.shot_count, kNone);
  EXPECT_EQ(game.turn_count, kNone);
  EXPECT_FALSE(game.shot_in_progress);
  EXPECT_FALSE(game.foul);
  EXPECT_FALSE(game.ball_in_hand);
  EXPECT_FALSE(game.turn_passed);
  EXPECT_EQ(game.winner, -1);
  EXPECT_TRUE(game.events.empty());
  EXPECT_EQ(game.current, 0);
  EXPECT_FALSE(game.current_player().computer);
  EXPECT_TRUE(step_is("Choose ball"));
  EXPECT_FALSE(engine.paused());
  EXPECT_FALSE(engine.menu_enabled());
  for (const auto& [menu_name, menu] : engine.menus.menus)
    EXPECT_FALSE(menu->enabled()) << menu_name;
  for (std::size_t i = 1; i < engine.balls.size(); ++i) {
    EXPECT_TRUE(engine.balls[i].enable_update()) << i;
    EXPECT_EQ(engine.balls[i].velocity, (Vec3{0, 0, 0})) << i;
  }
  // The next frame ends what the new game called off, and the board reads
  // as at any start: whose turn, what the suggestion aims at.
  frame();
  for (const char* stroke : {PoolEngine::kStrokeEvent, PoolEngine::kShootRequestEvent})
    EXPECT_FALSE(waiting(stroke)) << stroke;
  EXPECT_FALSE(game.shot_in_progress);
  EXPECT_TRUE(step_is("Choose ball"));
  ASSERT_GE(engine.selected_ball, 1);
  EXPECT_EQ(engine.turn_text_frame->text(), "Player's turn (no teams).");
  EXPECT_EQ(engine.aim_text_frame->text(),
            " Aiming for the " + std::to_string(engine.selected_ball) + " ball.");
  EXPECT_EQ(engine.sunk_text_frame->text(), " ");

  // The human's first stroke is the break, and is judged as shot 1.
  ASSERT_EQ(press(wizard("ball")), 0);
  ASSERT_EQ(press(wizard("pocket")), 0);
  ASSERT_TRUE(shoot_when_allowed());
  ASSERT_TRUE(run_until([&] { return game.shot_in_progress; }, 6.0));
  EXPECT_EQ(game.shot_count, 0u);
  ASSERT_TRUE(run_until([&] { return !game.shot_in_progress; }, 120.0));
  EXPECT_EQ(game.game_number, last_game + 1);
  EXPECT_EQ(game.shot_count, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    EachMoment, FreshGame,
    ::testing::Combine(::testing::Values(Shooter::kHuman, Shooter::kComputer),
                       ::testing::Values(Moment::kGlide, Moment::kStroke, Moment::kStrike,
                                         Moment::kRoll, Moment::kRest, Moment::kNextTurn),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<Case>& info) {
      return std::string(std::get<0>(info.param) == Shooter::kHuman ? "Human" : "Computer") +
             name(std::get<1>(info.param)) +
             (std::get<2>(info.param) ? "FromTheMainMenu" : "AtOnce");
    });

}  // namespace
