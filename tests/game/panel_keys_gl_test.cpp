// The panels of a game worked with the keyboard as a player does, on the
// generated data folder: every item of the shot wizard's dialogs and of the
// end-of-shot prompts runs with Down and Enter, the first Enter on a panel
// just shown included; the prompts show alone; and an open menu stays in
// front of the viewer while the view moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/vector_math.h"
#include "datagen/data_folder.h"
#include "game/app/pool_engine.h"
#include "input/frame_clock.h"
#include "support/gl/gl_test.h"
#include "support/pool_play.h"
#include "ui/dialog.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kEnter = 13, kEsc = 27, kDelete = 127, kRight = 102, kDown = 103;

// The text of the item under the dialog's cursor ("" for none).
std::string highlighted(const Dialog* d) {
  const int i = d->cursor_data().index;
  if (i < 0 || static_cast<std::size_t>(i) >= d->children().size()) return "";
  const auto* line = dynamic_cast<const TextFrame*>(d->children()[static_cast<std::size_t>(i)]);
  return line ? line->text() : "";
}

class PanelKeys : public datagen_test::DataFolderFixture<testing_support::GLTest> {
 protected:
  PanelKeys() {
    engine.settings().root(root());
    testing_support::ready_for_play(engine, clock);
    engine.bind_keys();
    // A stroke waits a second of game time after the last one.
    run(1.5);
  }
  ~PanelKeys() override { std::cout.rdbuf(old_out_); }

  // A frame: the engine's step, then every dialog shown laid out as its
  // drawing does.
  void frame() {
    testing_support::play_frame(engine, now, kFrame);
    for (Dialog* d : engine.dialogs())
      if (d && d->enabled()) d->arrange_children();
  }
  void run(double seconds) {
    for (double t = 0.0; t < seconds; t += kFrame) frame();
  }
  bool run_until(const std::function<bool()>& done, double seconds) {
    return testing_support::frames_until([this] { frame(); }, kFrame, done, seconds);
  }
  // Keys as freeglut hands them over.
  void key(int k) {
    engine.keyboard_callback(k, 1, 0, 0, 0);
    engine.keyboard_callback(k, 0, 0, 0, 0);
  }
  void arrow(int k) {
    engine.special_key(k, 1, 0, 0, 0);
    engine.special_key_up(k, 0, 0, 0);
  }
  void down() { arrow(kDown); }

  std::string step() const { return engine.shot_wizard.current_step().name(); }
  Dialog* wizard(const std::string& name) { return engine.menus.wizard_dialogs.at(name); }
  // The open menus, by name.
  std::vector<std::string> open_menus() const {
    std::vector<std::string> open;
    for (const auto& [name, menu] : engine.menus.menus)
      if (menu->enabled()) open.push_back(name);
    return open;
  }

  // A human's shot, that one of the game (0: the break), touching a ball
  // or none and dropping the balls given (the cue ball scratches), come to
  // rest: its verdict is next.
  void shot_ends(std::uint64_t shot, bool touched, const std::vector<int>& dropped) {
    GameRules& game = *engine.rules;
    game.turn_count = game.shot_count = shot;
    game.begin_shot();
    if (touched) game.events.push_back({kBallContact, 1});
    for (const int b : dropped) {
      game.ball_pocketed(b);
      engine.balls[static_cast<std::size_t>(b)].enable_update(false);
    }
    engine.end_shot();
    frame();
  }
  void break_shot(const std::vector<int>& dropped) { shot_ends(0, true, dropped); }
  // From "Choose ball" with a ball chosen, Enter walks to "Shoot" and,
  // once the cue has glided into its aim, strikes.
  void enter_to_the_stroke() {
    frame();
    key(kEnter);
    ASSERT_EQ(step(), "Choose pocket");
    frame();
    key(kEnter);
    ASSERT_EQ(step(), "Shoot");
    ASSERT_TRUE(run_until([this] { return !engine.aim_settling(); }, 8.0));
    key(kEnter);
    EXPECT_TRUE(run_until([this] { return engine.rules->shot_in_progress; }, 8.0))
        << "no stroke";
  }
  // A new game on a seeded rack whose break dropped nothing: the second
  // seat is at the table.
  void new_game_after_the_break(int humans, int computers) {
    engine.rack_random.engine().seed(7);
    engine.spot_random.engine().seed(8);
    engine.pair_order_random.engine().seed(9);
    engine.new_game(humans, computers);
    frame();
    break_shot({});
  }

  // A left click as the mouse callback queues it, handed to the dialogs as
  // their update does (the pointer at rest: the highlighted items take it).
  void click() {
    engine.mouse_button(0, 0, 0, 0, 0);
    engine.mouse_button(0, 1, 0, 0, 0);
    engine.update_dialogs();
  }

  // Where the item of that text stands, in the scene.
  static Vec3 item_position(const Dialog* d, const std::string& text) {
    for (const Frame* f : d->children()) {
      const auto* line = dynamic_cast<const TextFrame*>(f);
      if (line && line->text() == text)
        return d->frame().coord_sys().local2global(line->coord_sys().position());
    }
    ADD_FAILURE() << "no item " << text;
    return {};
  }
  // The pointer from the eye at that point, as the mouse's pose is when the
  // mouse moved just now; the dialogs' updates of the next frames test it.
  void point_at(const Vec3& target) {
    pointer.look_at(engine.walking().position(), target);
    std::vector<CoordinateSystem*>& poses = engine.pointer_coordsys();
    if (std::find(poses.begin(), poses.end(), &pointer) == poses.end()) poses.push_back(&pointer);
    engine.last_mouse_time(engine.real_time());
    for (int i = 0; i < 3; ++i) frame();
  }

  double now = 100.0;
  FrameClock clock{[this] { return now; }};
  PoolEngine engine;
  CoordinateSystem pointer;

 private:
  std::ostringstream out_;
  std::streambuf* old_out_ = std::cout.rdbuf(out_.rdbuf());
};

TEST_F(PanelKeys, EnterRunsEachStepOfTheShotAndTheFirstEnterOnShootStrikes) {
  engine.new_game(1, 1);
  frame();
  ASSERT_EQ(step(), "Choose ball");
  key(kEnter);
  EXPECT_EQ(step(), "Choose pocket");
  frame();
  key(kEnter);
  EXPECT_EQ(step(), "Shoot");
  frame();
  Dialog* shoot = wizard("shoot");
  EXPECT_TRUE(shoot->enabled());
  EXPECT_EQ(highlighted(shoot), "Shoot");
  // Placed above the cue ball, not carried off by its first turn to the
  // viewer, and drawn over the table.
  run(0.5);
  EXPECT_LT(norm(shoot->frame().coord_sys().position() -
                 (engine.cue_ball->position + Vec3{0.0f, 0.1f, 0.0f})),
            1e-5f);
  EXPECT_FALSE(shoot->depth_test());
  key(kEnter);
  EXPECT_FALSE(shoot->enabled());
  EXPECT_TRUE(run_until([this] { return engine.rules->shot_in_progress; }, 8.0));
}

TEST_F(PanelKeys, EnterWhileTheStrokeIsOnItsWayLeavesTheShootPanelHidden) {
  engine.new_game(1, 1);
  frame();
  key(kEnter);
  frame();
  key(kEnter);
  frame();
  // "Shoot" while the cue still glides into the aim of "Choose pocket": the
  // stroke waits for the glide, and Enter pressed meanwhile shows nothing.
  ASSERT_TRUE(engine.aim_settling());
  Dialog* shoot = wizard("shoot");
  key(kEnter);
  ASSERT_FALSE(shoot->enabled());
  // A key held over a few frames, as a player's is.
  for (int f = 0; f < 600 && !engine.rules->shot_in_progress; ++f) {
    if (f % 10 == 0) engine.keyboard_callback(kEnter, 1, 0, 0, 0);
    frame();
    ASSERT_FALSE(shoot->enabled()) << "frame " << f;
    if (f % 10 == 2) engine.keyboard_callback(kEnter, 0, 0, 0, 0);
  }
  EXPECT_TRUE(engine.rules->shot_in_progress);
}

TEST_F(PanelKeys, AfterDeleteTheStepsPanelIsHighlightedAndTakesTheFirstEnter) {
  engine.new_game(2, 0);
  frame();
  key(kEnter);
  frame();
  key(kEnter);
  run(0.5);
  ASSERT_EQ(step(), "Shoot");
  // Back one step, then two, from "Shoot": the step's panel alone, its
  // button highlighted and taking the arrow keys. Its choice is cleared:
  // Enter confirms nothing until an arrow has chosen, then runs it.
  const struct {
    int deletes;
    const char *step, *panel, *button, *next;
  } cases[] = {{1, "Choose pocket", "pocket", "Choose pocket", "Shoot"},
               {2, "Choose ball", "ball", "Choose ball", "Choose pocket"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    for (int i = 0; i < 4 && step() != "Shoot"; ++i) {
      if (!engine.selected_pocket_object()) arrow(kRight);
      key(kEnter);
      frame();
    }
    ASSERT_EQ(step(), "Shoot");
    for (int i = 0; i < c.deletes; ++i) {
      key(kDelete);
      frame();
    }
    ASSERT_EQ(step(), c.step);
    Dialog* panel = wizard(c.panel);
    for (const auto& [name, d] : engine.menus.wizard_dialogs)
      EXPECT_EQ(d->enabled(), d == panel) << name;
    EXPECT_EQ(highlighted(panel), c.button);
    EXPECT_EQ(engine.selected_dialog(), panel);
    key(kEnter);
    EXPECT_EQ(step(), c.step);
    arrow(kRight);
    frame();
    EXPECT_EQ(highlighted(panel), c.button);
    key(kEnter);
    EXPECT_EQ(step(), c.next);
    frame();
  }
}

TEST_F(PanelKeys, DownAndEnterOnThePowerSliderStrikesToo) {
  engine.new_game(1, 1);
  frame();
  key(kEnter);
  frame();
  key(kEnter);
  run(0.5);
  Dialog* shoot = wizard("shoot");
  down();
  EXPECT_EQ(shoot->cursor_data().index, 1);  // the slider
  EXPECT_EQ(step(), "Shoot");
  key(kEnter);
  EXPECT_FALSE(shoot->enabled());
  EXPECT_TRUE(run_until([this] { return engine.rules->shot_in_progress; }, 8.0));
}

TEST_F(PanelKeys, EachTimeTheShootPanelShowsDownReachesThePowerSliderAndRightRaisesThePower) {
  // Enter on each step's panel up to "Shoot", an arrow first choosing what
  // a step taken back cleared.
  const auto to_shoot = [this] {
    for (int i = 0; i < 6 && step() != "Shoot"; ++i) {
      if (!engine.selected_pocket_object()) arrow(kRight);
      key(kEnter);
      frame();
    }
    ASSERT_EQ(step(), "Shoot");
  };
  // The panel opens on "Shoot"; Down, while the cue still glides into the
  // aim, selects the slider and Right raises the power on it.
  const auto down_then_right = [this] {
    Dialog* shoot = wizard("shoot");
    ASSERT_TRUE(shoot->enabled());
    EXPECT_TRUE(engine.aim_settling());
    EXPECT_EQ(highlighted(shoot), "Shoot");
    const float power = engine.shot_power();
    down();
    frame();
    EXPECT_EQ(shoot->cursor_data().index, 1);  // the slider
    arrow(kRight);
    frame();
    EXPECT_EQ(step(), "Shoot");
    EXPECT_EQ(shoot->cursor_data().index, 1);
    EXPECT_GT(engine.shot_power(), power);
  };
  // The panel shows again after a step taken back from the slider, and on
  // the next turn after a stroke struck from it.
  for (const bool strike : {false, true}) {
    SCOPED_TRACE(strike ? "the next turn after a stroke struck from the slider"
                        : "\"Choose pocket\" again after a step taken back from the slider");
    // The rack seeded: a break that scratches would raise its prompt in
    // place of the next turn's panels.
    engine.rack_random.engine().seed(7);
    engine.spot_random.engine().seed(8);
    engine.pair_order_random.engine().seed(9);
    engine.new_game(2, 0);
    frame();
    to_shoot();
    down_then_right();
    if (strike) {
      ASSERT_TRUE(run_until([this] { return !engine.aim_settling(); }, 8.0));
      key(kEnter);
      ASSERT_TRUE(run_until([this] { return engine.rules->shot_in_progress; }, 8.0));
      ASSERT_TRUE(run_until(
          [this] { return !engine.rules->shot_in_progress && engine.awaiting_human_input(); },
          300.0));
      ASSERT_EQ(open_menus(), std::vector<std::string>{});
    } else {
      key(kDelete);
      frame();
      ASSERT_EQ(step(), "Choose pocket");
    }
    to_shoot();
    down_then_right();
  }
}

TEST_F(PanelKeys, EnterPlacesTheCueBallAndDownEnterRandomizesIt) {
  engine.new_game(1, 1);
  engine.shot_wizard.set_step("Ball in hand");
  engine.menus.ball_in_hand();
  frame();
  Dialog* in_hand = wizard("ball in hand");
  ASSERT_TRUE(in_hand->enabled());
  EXPECT_EQ(highlighted(in_hand), "Place here");
  down();
  EXPECT_EQ(highlighted(in_hand), "Randomize");
  const Vec3 from = engine.cue_ball->position;
  key(kEnter);
  const Vec3 to = engine.cue_ball->position;
  EXPECT_NE(to, from);
  for (std::size_t j = 1; j < engine.balls.size(); ++j)
    EXPECT_GT(norm(to - engine.balls[j].position), 2.0f * Ball::kRadius) << j;
  EXPECT_EQ(step(), "Ball in hand");
  EXPECT_TRUE(in_hand->enabled());
  // The highlight stays where the keys put it, frame after frame.
  run(0.5);
  EXPECT_EQ(highlighted(in_hand), "Randomize");
  down();  // round to "Place here"
  EXPECT_EQ(highlighted(in_hand), "Place here");
  key(kEnter);
  EXPECT_EQ(step(), "Choose ball");
  EXPECT_FALSE(in_hand->enabled());
}

TEST_F(PanelKeys, TheTeamChoiceShowsAloneAndEnterOrDownEnterChoosesTheTeam) {
  for (const int team : {1, 2}) {
    SCOPED_TRACE(team);
    engine.new_game(1, 1);
    frame();
    break_shot({3, 10});
    Dialog* choice = engine.menus.menu("choose_team");
    EXPECT_EQ(open_menus(), std::vector<std::string>{"choose_team"});
    EXPECT_TRUE(engine.paused());
    EXPECT_EQ(engine.selected_dialog(), choice);
    // Esc leaves a question that must be answered open.
    key(kEsc);
    frame();
    EXPECT_EQ(open_menus(), std::vector<std::string>{"choose_team"});
    if (team == 2) down();
    key(kEnter);
    EXPECT_EQ(engine.rules->players[0].team, team);
    EXPECT_TRUE(open_menus().empty());
    EXPECT_FALSE(engine.paused());
  }
  // The main menu is still Esc's.
  frame();
  key(kEsc);
  EXPECT_EQ(open_menus(), std::vector<std::string>{"main_menu"});
}

TEST_F(PanelKeys, TheScratchOnTheBreakShowsAloneAndEnterOrDownEnterAnswersIt) {
  engine.new_game(2, 0);
  frame();
  const std::uint64_t game_number = engine.rules->game_number;
  break_shot({0});
  EXPECT_EQ(open_menus(), std::vector<std::string>{"scratched_on_break"});
  EXPECT_TRUE(engine.paused());
  key(kEnter);  // "Yes": the break again
  run(0.1);
  EXPECT_EQ(engine.rules->game_number, game_number + 1);
  EXPECT_TRUE(open_menus().empty());

  break_shot({0});
  EXPECT_EQ(open_menus(), std::vector<std::string>{"scratched_on_break"});
  down();
  key(kEnter);  // "No": the opponent plays with ball in hand
  EXPECT_TRUE(open_menus().empty());
  EXPECT_FALSE(engine.paused());
  EXPECT_EQ(engine.rules->current, 1);
  EXPECT_EQ(step(), "Ball in hand");
}

TEST_F(PanelKeys, EnterOrDownEnterAnswersThePlayAgainQuestion) {
  engine.new_game(1, 1);
  GameRules& game = *engine.rules;
  game.assign_teams(2);
  game.winner = 0;
  engine.next_turn();
  frame();
  Dialog* question = engine.menus.menu("play_again");
  EXPECT_EQ(open_menus(), std::vector<std::string>{"play_again"});
  down();
  key(kEnter);  // "No"
  EXPECT_FALSE(question->enabled());
  EXPECT_TRUE(game.has_winner());

  const std::uint64_t game_number = game.game_number;
  engine.next_turn();
  frame();
  key(kEnter);  // "Yes"
  run(0.1);
  EXPECT_EQ(game.game_number, game_number + 1);
  EXPECT_FALSE(question->enabled());
}

TEST_F(PanelKeys, AfterNoToPlayAgainThePlayerAtTheTablePlaysOn) {
  // The shot after the break: its shooter, without a team, drops the eight
  // (in one case the cue ball too), which hands the game to the other
  // player, who is at the table.
  const struct {
    const char* what;
    int humans, computers, shooter;
    std::vector<int> dropped;
    bool by_click;
    const char *step, *aim_line;
  } cases[] = {
      {"two humans, No by a click", 2, 0, 0, {8}, true, "Choose ball", " Aiming for the"},
      {"two humans, the cue ball dropped too, No by Esc", 2, 0, 0, {8, 0}, false, "Ball in hand",
       "Ball-in-hand for Player 2 (no teams)."},
      {"the human won against the computer, No by Esc", 1, 1, 1, {8}, false, "Choose ball",
       " Aiming for the"},
      {"the computer won and is at the table, No by a click", 1, 1, 0, {8}, true, "Choose ball",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    new_game_after_the_break(c.humans, c.computers);
    engine.rules->current = c.shooter;
    engine.selected_ball = engine.selected_pocket = -1;  // as a stroke leaves them
    shot_ends(1, true, c.dropped);
    Dialog* question = engine.menus.menu("play_again");
    ASSERT_EQ(open_menus(), std::vector<std::string>{"play_again"});
    const int other = 1 - c.shooter;
    ASSERT_EQ(engine.rules->winner, other);
    ASSERT_EQ(engine.rules->current, other);
    // "No", highlighted by Down.
    down();
    ASSERT_EQ(highlighted(question), "No");
    if (c.by_click)
      click();
    else
      key(kEsc);
    frame();
    EXPECT_EQ(open_menus(), std::vector<std::string>{});
    EXPECT_FALSE(engine.paused());
    EXPECT_EQ(step(), c.step);

    if (engine.rules->current_player().computer) {
      // The computer plays its turn, and its shot ends with the question.
      EXPECT_TRUE(run_until([this] { return engine.rules->shot_in_progress; }, 20.0))
          << "the computer did not strike";
    } else {
      // The turn was made ready as any other, the computer's suggestion
      // chosen; the step's panel, with its hints, and the board, as in a
      // running game.
      EXPECT_NE(engine.selected_ball_object(), nullptr);
      run(0.2);
      EXPECT_TRUE(engine.awaiting_human_input());
      engine.update_key_hints();
      const std::string line = engine.aim_text_frame->text();
      EXPECT_EQ(line.rfind(c.aim_line, 0), 0u) << line;
      if (step() == "Ball in hand") {
        Dialog* in_hand = wizard("ball in hand");
        EXPECT_TRUE(in_hand->enabled());
        EXPECT_TRUE(engine.menus.hint("keyboard_Enter").visible);
        EXPECT_EQ(highlighted(in_hand), "Place here");
        // The arrows move in the panel, also while the spot held (here far
        // out of the box) is taken and the ball stays.
        const Vec3 held = engine.placement_offset;
        engine.placement_offset = {0.0f, 0.0f, -10.0f};
        frame();
        EXPECT_TRUE(engine.placement_marker_shown());
        down();
        EXPECT_EQ(highlighted(in_hand), "Randomize");
        down();
        ASSERT_EQ(highlighted(in_hand), "Place here");
        key(kEnter);
        engine.placement_offset = held;
        frame();
      }
      ASSERT_EQ(step(), "Choose ball");
      engine.update_key_hints();
      Dialog* ball = wizard("ball");
      EXPECT_TRUE(ball->enabled());
      EXPECT_TRUE(engine.menus.hint("keyboard_Enter").visible);
      // Enter confirms the suggestion at once; Delete takes it back, and
      // an arrow chooses again.
      key(kEnter);
      EXPECT_EQ(step(), "Choose pocket");
      frame();
      key(kDelete);
      ASSERT_EQ(step(), "Choose ball");
      frame();
      const int chosen = engine.selected_ball;
      for (const int k : {kRight, 100, 101, kDown})
        if (engine.selected_ball == chosen) arrow(k);
      EXPECT_NE(engine.selected_ball, chosen);
      enter_to_the_stroke();
    }
    EXPECT_TRUE(run_until([this] { return !engine.rules->shot_in_progress; }, 300.0));
    frame();
    EXPECT_EQ(open_menus(), std::vector<std::string>{"play_again"}) << "no question again";
    EXPECT_TRUE(engine.rules->has_winner());
    engine.set_menu(false);
  }
}

TEST_F(PanelKeys, ADecidedGamePlayedOnAimsAtBallsOnTheTableAndNamesWhoScratched) {
  // The seat at the table has cleared the stripes and drops the eight: it
  // wins, and the eight is gone. The other seat has dropped the 1 before.
  // After "No" the winner plays on: its suggestion or its own choice is a
  // ball on the table, and so is what the arrows choose. Then it scratches,
  // and the board names it. With the solids dropped too, nothing is left on
  // the table to aim at: nothing is suggested or chosen, and nobody strikes.
  const struct {
    const char* what;
    int humans, computers, winner;
    bool cleared;
    const char* scratched;
  } cases[] = {
      {"two humans, Player 2 won", 2, 0, 1, false, "Player 2 scratched!"},
      {"the computer won", 1, 1, 1, false, "Computer scratched!"},
      {"two humans, Player 2 won and the table is cleared", 2, 0, 1, true, nullptr},
      {"the computer won and the table is cleared", 1, 1, 1, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    new_game_after_the_break(c.humans, c.computers);
    GameRules& game = *engine.rules;
    game.current = c.winner;
    game.assign_teams(2);
    const auto put_away = [&](int seat, int b) {
      game.players[static_cast<std::size_t>(seat)].pocketed.push_back(b);
      engine.balls[static_cast<std::size_t>(b)].enable_update(false);
      engine.balls[static_cast<std::size_t>(b)].position = engine.table.pockets[3].position;
    };
    for (int b = 1; b <= (c.cleared ? 7 : 1); ++b) put_away(1 - c.winner, b);
    for (int b = 9; b <= 15; ++b) put_away(c.winner, b);
    engine.selected_ball = engine.selected_pocket = -1;  // as a stroke leaves them
    shot_ends(2, true, {8});
    ASSERT_EQ(game.winner, c.winner);
    ASSERT_EQ(game.current, c.winner);
    ASSERT_EQ(open_menus(), std::vector<std::string>{"play_again"});
    const auto on_table = [this](int b) {
      return b > 0 && b < static_cast<int>(engine.balls.size()) &&
             engine.balls[static_cast<std::size_t>(b)].enable_update();
    };
    down();
    key(kEsc);  // "No"
    frame();
    ASSERT_EQ(open_menus(), std::vector<std::string>{});
    if (c.cleared) {
      EXPECT_EQ(engine.selected_ball_object(), nullptr);
      if (!game.current_player().computer) {
        for (const int k : {kRight, 100, 101, kDown}) arrow(k);
        EXPECT_EQ(engine.selected_ball_object(), nullptr);
        for (int k = 0; k < 3; ++k) {
          key(kEnter);
          frame();
        }
        EXPECT_EQ(step(), "Choose ball");
      }
      EXPECT_FALSE(run_until([&] { return game.shot_in_progress; }, 10.0))
          << "struck at ball " << engine.selected_ball;
      continue;
    }

    int aimed = -1;
    if (game.current_player().computer) {
      // Its choice, as the stroke finds it.
      EXPECT_TRUE(run_until(
          [&] {
            if (!game.shot_in_progress) aimed = engine.selected_ball;
            return game.shot_in_progress;
          },
          20.0))
          << "the computer did not strike";
      EXPECT_TRUE(on_table(aimed)) << "aimed at ball " << aimed;
    } else {
      EXPECT_TRUE(on_table(engine.selected_ball)) << "suggested ball " << engine.selected_ball;
      key(kEnter);
      frame();
      key(kDelete);
      ASSERT_EQ(step(), "Choose ball");
      EXPECT_EQ(engine.selected_ball, -1);
      frame();
      for (const int k : {kRight, 100, 101, kDown})
        if (engine.selected_ball < 0) arrow(k);
      aimed = engine.selected_ball;
      EXPECT_TRUE(on_table(aimed)) << "the arrows chose ball " << aimed;
      enter_to_the_stroke();
    }
    ASSERT_TRUE(run_until([&] { return !game.shot_in_progress; }, 300.0));
    // Struck at the balls on the table (the solids 2 to 7): the cue ball
    // went to them, not through the frame to a pocket.
    const auto first = std::find_if(game.events.begin(), game.events.end(),
                                    [](const ShotEvent& e) { return e.first == kBallContact; });
    ASSERT_NE(first, game.events.end()) << "the cue ball touched no ball";
    EXPECT_TRUE(first->second >= 2 && first->second <= 7) << "first touched " << first->second;
    frame();
    EXPECT_EQ(open_menus(), std::vector<std::string>{"play_again"});
    engine.set_menu(false);

    // The player at the table scratches; the turn stays, and the board
    // names who erred.
    shot_ends(3, true, {0});
    EXPECT_EQ(game.current, c.winner);
    EXPECT_EQ(engine.turn_text(), c.scratched);
    engine.set_menu(false);
  }
}

TEST_F(PanelKeys, AClickAnswersTheOpenMenuOrPromptAloneAndThePanelBesideKeepsItsStep) {
  // Each case leaves a menu or a prompt open beside a step's panel, with
  // the answer highlighted.
  const struct {
    const char* what;
    std::function<void()> open;
    const char *menu, *answer, *panel, *step;
  } cases[] = {
      {"ball in hand after the opponent's foul, Esc, Resume",
       [this] {
         engine.new_game(2, 0);
         frame();
         shot_ends(3, false, {});  // no ball touched: a foul
         key(kEsc);
         frame();
       },
       "main_menu", "Resume", "ball in hand", "Ball in hand"},
      {"the break drops the cue ball, No",
       [this] {
         engine.new_game(2, 0);
         frame();
         break_shot({0});
         down();
       },
       "scratched_on_break", "No", "ball in hand", "Ball in hand"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    ASSERT_EQ(open_menus(), std::vector<std::string>{c.menu});
    Dialog* menu = engine.menus.menu(c.menu);
    ASSERT_EQ(highlighted(menu), c.answer);
    Dialog* panel = wizard(c.panel);
    ASSERT_TRUE(panel->enabled()) << "no panel beside the menu";
    ASSERT_EQ(step(), c.step);
    const Vec3 cue = engine.cue_ball->position;
    click();
    EXPECT_TRUE(open_menus().empty());
    EXPECT_FALSE(engine.paused());
    EXPECT_EQ(step(), c.step);
    EXPECT_EQ(engine.cue_ball->position, cue);
    for (const auto& [name, d] : engine.menus.wizard_dialogs)
      EXPECT_EQ(d->enabled(), d == panel) << name;
    if (c.step == std::string("Ball in hand")) {
      // The panel alone takes the next click: "Place here".
      frame();
      ASSERT_EQ(highlighted(panel), "Place here");
      click();
      EXPECT_EQ(step(), "Choose ball");
      EXPECT_EQ(engine.cue_ball->position, cue);
    }
  }
}

TEST_F(PanelKeys, AnOpenMenuTakesThePointerThroughAStepPanelStandingInFrontOfIt) {
  // The dialogs' update as start-up queues it: the pointer tests, then the
  // clicks.
  engine.update_dialogs_periodically(kFrame);
  engine.new_game(1, 1);
  frame();
  ASSERT_EQ(step(), "Choose ball");
  Dialog* panel = wizard("ball");
  ASSERT_TRUE(panel->enabled());

  // No menu open: the panel takes the pointer.
  engine.selected_dialog() = nullptr;
  panel->cursor_data({-1, 0.0f}, false);
  point_at(panel->frame().coord_sys().position());
  EXPECT_EQ(engine.selected_dialog(), panel);
  EXPECT_EQ(highlighted(panel), "Choose ball");
  run(1.0);  // the mouse rests: the pointer is tested no more

  // Esc, then "Options", which opens on "Gameplay".
  key(kEsc);
  frame();
  down();
  down();
  key(kEnter);
  ASSERT_EQ(open_menus(), std::vector<std::string>{"options"});
  run(1.0);  // its placement in front of the viewer ends
  Dialog* options = engine.menus.menu("options");
  ASSERT_EQ(highlighted(options), "Gameplay");
  // The step's panel stands halfway between the eye and "Audio", facing
  // the viewer as the menu does, and on the pointer's way to it.
  const Vec3 eye = engine.walking().position();
  const Vec3 audio = item_position(options, "Audio");
  CoordinateSystem& at = panel->frame().coord_sys();
  at = options->frame().coord_sys();
  at.position() = eye + (audio - eye) * 0.5f;
  ASSERT_TRUE(panel->enabled());

  point_at(audio);
  EXPECT_EQ(highlighted(options), "Audio");
  EXPECT_EQ(engine.selected_dialog(), options);
  click();
  EXPECT_EQ(open_menus(), std::vector<std::string>{"audio"});
  EXPECT_EQ(step(), "Choose ball");
  EXPECT_TRUE(panel->enabled());
}

TEST_F(PanelKeys, TheFirstEnterOnAMenuJustOpenedRunsItsHighlightedItem) {
  engine.new_game(1, 1);
  frame();
  const std::uint64_t game_number = engine.rules->game_number;
  key(kEsc);
  frame();
  down();  // "New game"
  key(kEnter);
  EXPECT_EQ(open_menus(), std::vector<std::string>{"new_game"});
  frame();
  down();  // "Human vs. Human"
  key(kEnter);
  run(0.1);
  EXPECT_TRUE(open_menus().empty());
  EXPECT_EQ(engine.rules->game_number, game_number + 1);
  EXPECT_FALSE(engine.rules->players.at(1).computer);
}

TEST_F(PanelKeys, AnOpenMenuStaysInFrontOfTheViewAndPausedKeysLeaveTheViewAlone) {
  engine.new_game(1, 1);
  frame();
  key(kEsc);
  Dialog* main = engine.menus.menu("main_menu");
  ASSERT_TRUE(main->enabled());
  // The view rests high above the table, as a computer's shot camera may
  // leave it: the keys that work the menu do not stand the walker up.
  Vec3& body = engine.walking().position();
  body[1] = 0.9f;
  run(1.0);
  EXPECT_FLOAT_EQ(body[1], 0.9f);
  // Whatever moves the view, the menu follows it.
  CoordinateSystem& view = engine.mouse_look().coord_sys();
  for (const Vec3& shift : {Vec3{0.0f, -0.6f, 0.0f}, Vec3{0.5f, 0.0f, 0.3f}}) {
    view.position() = view.position() + shift;
    run(0.5);
    const Vec3 to_menu = main->frame().coord_sys().position() - view.position();
    EXPECT_NEAR(norm(to_menu), main->distance, 0.01f);
    EXPECT_GT(dot(normalized(to_menu), view.zhat(true)), 0.99f);
  }
}

TEST_F(PanelKeys, TheBallInHandPanelStaysInSightWhenTheKeysStandTheViewerUp) {
  engine.new_game(1, 1);
  engine.rules->current = 0;
  engine.shot_wizard.set_step("Ball in hand");
  engine.menus.ball_in_hand();
  frame();
  Dialog* in_hand = wizard("ball in hand");
  ASSERT_TRUE(in_hand->enabled());
  // The view a computer's shot camera leaves: the viewer carried high above
  // the table's corner, looking steeply down at the balls. The keys of the
  // human's turn stand the viewer up and keep the tilt, so that the view
  // drops under the table's edge.
  engine.walking().position() = {1.25f, 1.1f, 0.5f};
  engine.mouse_look().coord_sys().look_at(engine.walking().position(), Vec3{0.6f, 0.0f, 0.3f});
  // Whether a point lies well inside the picture of the view as the frame
  // draws it: from the viewer, inside both fields of view.
  const auto in_sight = [this](const Vec3& p) {
    CoordinateSystem view = engine.mouse_look().coord_sys();
    view.position() = engine.walking().position();
    const Vec3 local = view.global2local(p);
    const std::array<float, 2> fov = engine.camera().fov();
    const float ahead = -local[2];
    return ahead > 0.0f &&
           std::abs(local[0]) < 0.9f * ahead * std::tan(fov[0] * kDegToRad / 2.0f) &&
           std::abs(local[1]) < 0.9f * ahead * std::tan(fov[1] * kDegToRad / 2.0f);
  };
  down();
  ASSERT_EQ(highlighted(in_hand), "Randomize");
  for (int press = 0; press < 6; ++press) {
    SCOPED_TRACE(press);
    key(kEnter);
    ASSERT_TRUE(in_hand->enabled());
    for (int f = 0; f < 45; ++f) {
      frame();
      ASSERT_TRUE(in_sight(in_hand->frame().coord_sys().position())) << "frame " << f;
    }
    EXPECT_EQ(highlighted(in_hand), "Randomize");
  }
  // The viewer stood up: the view dropped under the table's edge.
  EXPECT_FLOAT_EQ(engine.walking().position()[1], engine.walking().stand_height);
  EXPECT_EQ(step(), "Ball in hand");
  // Turned back to the ball left on the table, the view finds the panel
  // over it again.
  const Vec3 ball = engine.cue_ball->position;
  engine.mouse_look().coord_sys().look_at(engine.walking().position(), ball);
  frame();
  EXPECT_EQ(engine.cue_ball->position, ball);
  // Over the ball, on the line of sight, no nearer than a menu stands.
  const Vec3 eye = engine.walking().position();
  const Vec3 over = ball + Vec3{0.0f, 0.1f, 0.0f};
  const float distance = norm(over - eye);
  const Vec3 expected = distance >= Dialog::kPlacedDistance
                            ? over
                            : eye + (over - eye) * (Dialog::kPlacedDistance / distance);
  EXPECT_LT(norm(in_hand->frame().coord_sys().position() - expected), 1e-5f);
}

}  // namespace
