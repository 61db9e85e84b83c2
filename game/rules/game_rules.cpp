// Players, turns and the scans over the shot's events.
#include "game/rules/game_rules.h"

#include <algorithm>
#include <atomic>
#include <iostream>

namespace {

// One count for the whole process; each init_players takes the next value, so the first game is
// number 1.
std::atomic<std::uint64_t> game_counter{0};

}  // namespace

void GameRules::init_players(int num_players, int computers) {
  num_players = std::max(num_players, 0);
  // Seats beyond max_players come off the computer count first, then that count is held between 0
  // and the seat count: 3 seats, 2 computers and max 2 give 1 computer, with seats 0 and 1 human.
  if (num_players > max_players) computers -= num_players - max_players;
  computers = std::clamp(computers, 0, num_players);
  game_number = ++game_counter;
  const int humans = num_players - computers;
  players.assign(static_cast<std::size_t>(num_players), Player());
  for (int i = 0; i < num_players; ++i) {
    Player& p = players[static_cast<std::size_t>(i)];
    p.computer = i >= humans;
    // A lone computer is "Computer", several are "Computer 1", "Computer 2"; humans are "Player
    // <seat + 1>" unless only one.
    if (p.computer)
      p.name = computers >= 2 ? "Computer " + std::to_string(i + 1 - humans) : "Computer";
    else
      p.name = humans >= 2 ? "Player " + std::to_string(i + 1) : "Player";
  }
  // The old winner index is checked against the new seat list before it is cleared, so the last
  // game's winner breaks.
  if (valid_seat(winner)) {
    current = winner;
  } else {
    current = players.empty() ? -1 : 0;
    if (players.empty())
      std::cout << "GameRules::init_players(): warning current player = " << current << std::endl;
  }
  winner = -1;
  // All bits mean no stroke yet; begin_shot turns them to 0.
  shot_count = ~std::uint64_t(0);
  turn_count = ~std::uint64_t(0);
  events.clear();
  ball_in_hand = false;
  shot_in_progress = false;
  // No verdict yet: the last game's foul would show on the new game's
  // board as a scratch and a ball in hand nobody has.
  foul = false;
  turn_passed = false;
  shooter = -1;
}

Player& GameRules::current_player() {
  if (valid_seat(current)) return players[static_cast<std::size_t>(current)];
  // Whatever a caller wrote into the default record last time is dropped.
  fallback_ = Player();
  return fallback_;
}

const Player& GameRules::current_player() const {
  // The const form hands out one shared default record that is never reset.
  static const Player fallback;
  if (valid_seat(current)) return players[static_cast<std::size_t>(current)];
  return fallback;
}

Player& GameRules::previous_player() {
  const int n = static_cast<int>(players.size());
  if (n == 0) {
    fallback_ = Player();
    return fallback_;
  }
  // Adding n before the second modulo keeps the index non-negative: current 0 with 2 seats gives
  // (-1 + 2) % 2 = 1.
  const int i = ((current - 1) % n + n) % n;
  return players[static_cast<std::size_t>(i)];
}

Player& GameRules::ball_in_hand_player() {
  return has_winner() ? current_player() : previous_player();
}

bool GameRules::has_winner() const {
  return valid_seat(winner);
}

int GameRules::num_computer_players() const {
  return static_cast<int>(
      std::count_if(players.begin(), players.end(), [](const Player& p) { return p.computer; }));
}

int GameRules::next_seat() const {
  const int n = static_cast<int>(players.size());
  if (n == 0) return -1;
  // Current 1 of 2 seats gives 0; a current of -1 gives seat 0.
  return ((current + 1) % n + n) % n;
}

void GameRules::assign_teams(int team) {
  if ((team != 1 && team != 2) || !valid_seat(current)) return;
  const int other = team == 1 ? 2 : 1;
  // With eight_ball 8, team 1 gets 1–7 and team 2 gets 9–15, ascending.
  auto group = [this](int t) {
    std::vector<int> balls;
    if (t == 1)
      for (int b = 1; b < eight_ball; ++b) balls.push_back(b);
    else
      for (int b = eight_ball + 1; b < 2 * eight_ball; ++b) balls.push_back(b);
    return balls;
  };
  Player& shooter = players[static_cast<std::size_t>(current)];
  shooter.targets = group(team);
  shooter.team = team;
  // With two seats the opponent is first forced onto the other team; left on the shooter's team
  // from before, it would be handed the shooter's group by the loop below.
  if (players.size() == 2) players[static_cast<std::size_t>((current + 1) % 2)].team = other;
  for (int i = 0; i < static_cast<int>(players.size()); ++i) {
    if (i == current) continue;
    Player& p = players[static_cast<std::size_t>(i)];
    // Seats already on the shooter's team share its group; every other seat, team-less ones
    // included, joins the other team.
    if (p.team == team) {
      p.targets = shooter.targets;
    } else {
      p.targets = group(other);
      p.team = other;
    }
  }
}

std::string GameRules::display_name() const {
  const Player& p = current_player();
  // Without a valid seat this is the default record: "Player 1" with team -1, named by the rule
  // set's team_name.
  return p.name + " (" + team_name(p.team, false) + ")";
}

std::string GameRules::winner_text() const {
  if (!has_winner()) return "";
  const Player& p = players[static_cast<std::size_t>(winner)];
  return p.name + " (" + team_name(p.team, false) + ")" + " wins!";
}

std::vector<int> GameRules::pocketed_this_shot() const {
  std::vector<int> balls;
  for (const ShotEvent& e : events)
    if (e.first == kPocketed && e.second != 0 && e.second != eight_ball) balls.push_back(e.second);
  return balls;
}

std::vector<int> GameRules::all_pocketed() const {
  std::vector<int> balls;
  for (const Player& p : players)
    for (int b : p.pocketed)
      if (b != 0 && !holds(balls, b)) balls.push_back(b);
  return balls;
}

std::vector<int> GameRules::balls_on_table() const {
  const std::vector<int> gone = all_pocketed();
  std::vector<int> balls;
  for (int b = 1; b <= num_object_balls(); ++b)
    if (!holds(gone, b)) balls.push_back(b);
  return balls;
}

// Of player only its validity is used; the team check and each ball's verdict come from
// current_player and legal_target, which judge the seat at current.
std::vector<int> GameRules::legal_targets(int player) const {
  if (player == -1) player = current;
  if (!valid_seat(player)) return {};
  // A decided game played on after "No" has no groups left to keep to.
  if (has_winner()) return balls_on_table();
  if (!current_player().has_team()) return {};
  const std::vector<int> gone = all_pocketed();
  std::vector<int> balls;
  for (int b = 1; b <= num_object_balls(); ++b)
    if (!holds(gone, b) && legal_target(b, false)) balls.push_back(b);
  return balls;
}

void GameRules::begin_shot() {
  // All bits set: no stroke yet in this game.
  constexpr std::uint64_t kNone = ~std::uint64_t(0);
  // Once set, turn_count keeps running across shots; shot_count is raised by evaluate_shot.
  if (turn_count == kNone) turn_count = 0;
  if (shot_count == kNone) shot_count = 0;
  events.clear();
  ball_in_hand = false;
  shot_in_progress = true;
  shooter = current;
}

Player& GameRules::erring_player() {
  if (has_winner() && valid_seat(shooter)) return players[static_cast<std::size_t>(shooter)];
  return previous_player();
}

void GameRules::pass_turn() {
  if (players.empty()) return;
  turn_passed = true;
  current = next_seat();
  ++turn_count;
}

bool GameRules::ball_pocketed_this_shot(int ball) const {
  return std::any_of(events.begin(), events.end(), [ball](const ShotEvent& e) {
    return e.first == kPocketed && e.second == ball;
  });
}

bool GameRules::own_ball_pocketed_this_shot() const {
  // Reads the current seat's targets, so it must run before pass_turn moves the turn on, as
  // evaluate_shot does.
  const Player& p = current_player();
  if (!p.has_team()) return false;
  return std::any_of(events.begin(), events.end(), [&p](const ShotEvent& e) {
    return e.first == kPocketed && holds(p.targets, e.second);
  });
}

bool GameRules::any_ball_pocketed() const {
  return std::any_of(events.begin(), events.end(),
                     [](const ShotEvent& e) { return e.first == kPocketed; });
}

bool GameRules::cue_ball_pocketed() const {
  return ball_pocketed_this_shot(0);
}

bool GameRules::any_ball_contact() const {
  return std::any_of(events.begin(), events.end(),
                     [](const ShotEvent& e) { return e.first == kBallContact; });
}

int GameRules::rail_contact_count() const {
  // Every wall touch counts, the same wall twice included.
  return static_cast<int>(std::count_if(
      events.begin(), events.end(), [](const ShotEvent& e) { return e.first == kRailContact; }));
}
