// The whole game as a player meets it: the real program on the generated
// data folder, on an X server of its own, watched through screenshots and
// its own output from its intro to a game of two computers and a
// computer's aim, a new game against the computer whose break is played
// with Enter alone, then quit with the keys a player presses; and a human's
// shot taken back step by step with Delete, then quit the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "datagen/data_folder.h"
#include "game/program_output.h"
#include "game/screen_panels.h"
#include "support/child_process.h"
#include "support/data_root.h"
#include "support/gl/own_display.h"
#include "support/gl/screenshot.h"
#include "support/gl/x_windows.h"
#include "support/leak_checked_run.h"
#include "support/time_limit.h"

namespace {

using screen_panels::Panel;
using screen_panels::selected_panel;
using testing_support::ChildProcess;
using testing_support::Image;
using testing_support::seconds_left;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void sleep_for(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The colours the test looks for, as the screen shows them. The intro's
// fades darken the whole view evenly, so a colour is told by its hue and
// not by its brightness: the gold of the product logo's name, the white of
// the maker logo's name and "presents" (grey where dimmed: no hue) and the
// table's green felt.
bool gold(std::uint32_t p) {
  const int r = testing_support::red(p), g = testing_support::green(p),
            b = testing_support::blue(p);
  return r >= 100 && g >= 0.7 * r && g <= 0.95 * r && b <= 0.5 * r;
}
bool white(std::uint32_t p) {
  const int r = testing_support::red(p), g = testing_support::green(p),
            b = testing_support::blue(p);
  const int high = std::max({r, g, b}), low = std::min({r, g, b});
  return high >= 90 && high - low <= 0.12 * high + 6;
}
bool felt(std::uint32_t p) {
  const int r = testing_support::red(p), g = testing_support::green(p),
            b = testing_support::blue(p);
  return g >= 50 && g >= r + 30 && g >= b + 20;
}
// How many lines of the text start with the prefix.
int count_lines(const std::string& text, const std::string& prefix) {
  int n = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, prefix.size(), prefix) == 0) ++n;
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return n;
}

// The share of pixels in strokes of white, as letters have (white with a
// pixel of another colour three to the left or right): the room's white
// walls behind the names count only at their edges.
double white_strokes(const Image& image) {
  if (image.width < 7) return 0.0;
  std::size_t n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 3; x + 3 < image.width; ++x)
      n += white(image.at(x, y)) && (!white(image.at(x - 3, y)) || !white(image.at(x + 3, y)));
  return double(n) / double(image.width * image.height);
}

// A screenshot of the program's window with the seconds since the window
// showed: when its capture ended, and when it began (the screen was read at
// some moment between the two).
struct Frame {
  double at = 0.0;
  Image image;
  double from = 0.0;
};

// What the test reads off the middle of the window (three tenths each
// way): its mean luma, the shares of gold and of white strokes where the
// logos' names show (a band just above the window's middle) and the share
// of felt.
struct Stats {
  double from = 0.0, at = 0.0;  // the capture's start and end
  double luma = 0.0;            // 0 to 255
  double gold = 0.0, white = 0.0, felt = 0.0;
};

Stats stats(const Frame& f) {
  Stats s;
  s.from = f.from;
  s.at = f.at;
  const Image& middle = f.image;
  if (middle.pixels.empty()) return s;
  double sum = 0.0;
  for (const std::uint32_t p : middle.pixels) sum += testing_support::luma(p);
  s.luma = sum / double(middle.pixels.size());
  // 44% to 62% of the window's width, 40% to 54% of its height.
  const Image names = middle.crop(middle.width * 3 / 10, middle.height / 6, middle.width * 6 / 10,
                                  middle.height * 7 / 15);
  s.gold = testing_support::share(names, gold);
  s.white = white_strokes(names);
  s.felt = testing_support::share(middle, felt);
  return s;
}

// The frames seen, one line each, for a failure's message.
std::string timeline(const std::vector<Stats>& seen) {
  std::string text =
      "frames (s from and to, mean luma, gold and white strokes of the names, felt in the "
      "middle):\n";
  char line[128];
  for (const Stats& s : seen) {
    std::snprintf(line, sizeof line, "%7.2f %7.2f %6.1f %.4f %.4f %.4f\n", s.from, s.at, s.luma,
                  s.gold, s.white, s.felt);
    text += line;
  }
  return text;
}

// Seconds of frames kept after a computer's aim (the camera glides with the
// cue for 3 s, times 1.25).
constexpr double kAimGlide = 5.0;

// A share of changed pixels that shows balls or the cue moving: a ball far
// down the table covers a few hundred pixels of the window.
constexpr double kMoving = 0.0002;

// The share of pixels whose luma differs by more than a tenth between two
// screenshots of the same size (1 when the sizes differ).
double changed(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 1.0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    n += std::abs(testing_support::luma(a.pixels[i]) - testing_support::luma(b.pixels[i])) > 25.0;
  return double(n) / double(a.pixels.size());
}

// The frames the program has drawn so far (its buffer swaps), from the
// swap counter's file.
std::uint64_t swaps_in(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::uint64_t count = 0;
  in.read(reinterpret_cast<char*>(&count), sizeof count);
  return in ? count : 0;
}

// When the program's frames came, as a thread of the test's sees them: it
// reads the swap counter's file every 10 ms while the object lives. A
// loaded machine that runs the thread late sees the frames further apart
// than they came, never closer.
class FrameTimes {
 public:
  explicit FrameTimes(std::filesystem::path file)
      : file_(std::move(file)), thread_([this] { watch(); }) {}
  ~FrameTimes() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  FrameTimes(const FrameTimes&) = delete;
  FrameTimes& operator=(const FrameTimes&) = delete;

  // The longest stretch between `from` and `to` in which no new frame was
  // seen: the whole stretch when none was.
  double longest_gap(Clock::time_point from, Clock::time_point to) const {
    std::lock_guard<std::mutex> lock(mutex_);
    double longest = 0.0;
    Clock::time_point last = from;
    for (const Clock::time_point t : seen_) {
      if (t <= from) continue;
      if (t >= to) break;
      longest = std::max(longest, std::chrono::duration<double>(t - last).count());
      last = t;
    }
    return std::max(longest, std::chrono::duration<double>(to - last).count());
  }

 private:
  void watch() {
    std::uint64_t count = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
      lock.unlock();
      const std::uint64_t now = swaps_in(file_);
      lock.lock();
      if (now != count) {
        count = now;
        seen_.push_back(Clock::now());
      }
      wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; });
    }
  }

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::vector<Clock::time_point> seen_;
  std::thread thread_;
};

// The intro in real seconds from its start: the maker's logo clears in
// over the first 2.5 s and darkens over the next, the product logo does
// the same from 5 to 10 s, and the computers' game starts at 10 s; its
// first aim, a line of the output, comes a frame or two later.
constexpr double kIntroToTheAim = 10.0;
// Each logo shows clearly enough to be told by its colours for about 2 s
// of its 5 (the middle of its fades). Screenshots of the intro and frames
// of the program that are together less than this far apart catch it:
// some frame drawn in those 2 s stays on the screen until a screenshot
// reads it.
constexpr double kSureToCatchALogo = 1.5;

class GamePlay : public datagen_test::DataFolderTest {
 protected:
  // The window's title.
  static constexpr const char* kTitle = "Talvorin 1.1.1";
  // A key sent again when its effect has not shown within these seconds
  // (it may come before the program takes keys).
  static constexpr double kResendSeconds = 30.0;

  void SetUp() override {
    ASSERT_EQ(testing_support::missing_commands({"Xvfb", "xwd", "xdotool"}), "")
        << "missing (scripts/deps.sh installs them)";
    // A screen that just holds the window at the size "video_settings"
    // stores, 1280x720, where freeglut puts it: less to dump per
    // screenshot.
    display_ = std::make_unique<testing_support::OwnDisplay>(1300, 740);
    ASSERT_NE(display_->name(), "") << "no X server";
  }

  void TearDown() override {
    if (HasFailure())
      for (const auto& [name, frame] : kept_) {
        const std::string path =
            (std::filesystem::temp_directory_path() / ("talvorin_play_" + name + ".ppm")).string();
        if (testing_support::write_ppm(frame.image, path)) std::cerr << "saw " << path << "\n";
      }
    // The program before its display.
    game_.reset();
    display_.reset();
  }

  // Frames until the intro has ended: 2.5 s after the computers' game
  // starts behind it (their first aim, a line of the output), with room
  // for a slow frame.
  bool past_intro(unsigned long window) {
    std::optional<Clock::time_point> aimed;
    return watch(window, seconds_left(), [&](const Frame&) {
      if (!aimed && count_lines(game_->out(), "x err = ") >= 1) aimed = Clock::now();
      return aimed && seconds_since(*aimed) > 4.0;
    });
  }

  // The program with its leaks checked and its frames counted by the
  // preloaded swap counter.
  void start_game() {
    ChildProcess::Environment environment = testing_support::leak_checked_environment();
    environment.insert(environment.end(), {{"TALVORIN_ROOT", root()},
                                           {"ALSOFT_DRIVERS", "null"},
                                           {"DISPLAY", display_->name()},
                                           {"SWAP_COUNTER_FILE", swaps_file().string()}});
    game_ = std::make_unique<ChildProcess>(std::vector<std::string>{TALVORIN_PROGRAM}, environment);
  }

  // The moment the seconds after the window showed.
  Clock::time_point since_shown(double seconds) const {
    return shown_ +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }

  // The swap counter's file, and the frames the program has drawn so far.
  std::filesystem::path swaps_file() const { return swaps_.path() / "swaps"; }
  std::uint64_t swaps() const { return swaps_in(swaps_file()); }

  // Two different frames of the window (the swap counter tells them apart)
  // that show the same picture, nothing moving on the screen: the later of
  // the two, or nothing when the screen still moved at the test's time
  // limit or the program ended.
  std::optional<Image> still_frame(unsigned long window) {
    while (seconds_left() > 0.0 && game_->running()) {
      auto frames = two_frames(window);
      if (!frames) return std::nullopt;
      keep(Frame{seconds_since(shown_), frames->second}, "still");
      if (changed(frames->first, frames->second) < kMoving) return std::move(frames->second);
    }
    return std::nullopt;
  }

  // Whether the program drew the frames after the count `since` of its
  // swaps, within the test's time limit: an event sent before that count
  // was taken has been handled, and its effect drawn, by then.
  bool frames_after(std::uint64_t since, std::uint64_t frames) {
    while (swaps() < since + frames && game_->running() && seconds_left() > 0.0) sleep_for(0.05);
    return swaps() >= since + frames;
  }

  // A screenshot of the window, and another of a later frame: at least two
  // swaps after the first was taken, so the two show different frames.
  std::optional<std::pair<Image, Image>> two_frames(unsigned long window) {
    std::optional<Image> first = testing_support::window_screenshot(window);
    const std::uint64_t after_first = swaps();
    if (!first || !frames_after(after_first, 2)) return std::nullopt;
    std::optional<Image> second = testing_support::window_screenshot(window);
    if (!second) return std::nullopt;
    return std::make_pair(std::move(*first), std::move(*second));
  }

  // The selected panel of the latest screenshot (none when the program
  // ended or no shot could be taken).
  Panel panel_now(unsigned long window) {
    const std::optional<Image> shot = testing_support::window_screenshot(window);
    return shot ? selected_panel(*shot) : Panel{};
  }

  // Sends the key and waits until the screen shows its effect: one selected
  // panel, with the Enter key's picture beside it, other than the one shown
  // before (appeared, moved or resized), and then until what the key set
  // moving (the view, the cue's glide into the aim) has come to rest, so
  // that the next key starts from a settled screen. A key that came before
  // the program took keys is sent again after kResendSeconds, up to `sends`
  // times; the last send is watched until the test's time limit. The panel
  // shown at rest, or nothing when none showed or the screen never settled.
  std::optional<Panel> key_shows(unsigned long window, const char* key, const char* name,
                                 int sends = 1) {
    for (int sent = 0; sent < sends; ++sent) {
      const Panel before = panel_now(window);
      if (!testing_support::send_keys(window, key)) return std::nullopt;
      const double seconds =
          sent + 1 < sends ? std::min(kResendSeconds, seconds_left()) : seconds_left();
      if (watch(window, seconds, [&](const Frame& f) {
            keep(f, name);
            const Panel seen = selected_panel(f.image);
            return seen.one() && seen.key_picture && seen.differs_from(before);
          }))
        return settled(window);
    }
    return std::nullopt;
  }

  // Sends a key that changes what the selected item shows but not which
  // item it is (Right on the power slider): the panel at rest once the
  // program has drawn frames after it.
  std::optional<Panel> key_settles(unsigned long window, const char* key, const char* name) {
    if (!testing_support::send_keys(window, key) || !frames_after(swaps(), 5)) return std::nullopt;
    watch(window, 0.5, [&](const Frame& f) {
      keep(f, name);
      return true;
    });
    return settled(window);
  }

  // The selected panel, with the Enter key's picture beside it, once the
  // screen stands still; nothing when it still moves at the test's time
  // limit (the sanitized build draws a few frames a second, and below 30
  // frames a second the cue's glide takes longer than its 3 s) or no such
  // panel shows at rest.
  std::optional<Panel> settled(unsigned long window) {
    const std::optional<Image> still = still_frame(window);
    if (!still) return std::nullopt;
    const Panel panel = selected_panel(*still);
    if (!panel.one() || !panel.key_picture) return std::nullopt;
    return panel;
  }

  // The program started and past its intro, then from the main menu, by
  // its keys, "New game", each key once the one before it shows: the
  // window, and the panel of the pairings with "Human vs. Computer"
  // selected.
  void to_the_pairings(unsigned long& window, std::optional<Panel>& pairings) {
    start_game();
    window = testing_support::wait_for_window(kTitle, seconds_left());
    ASSERT_NE(window, 0u) << game_->err();
    shown_ = Clock::now();
    ASSERT_TRUE(past_intro(window)) << game_->err();
    ASSERT_TRUE(key_shows(window, "Escape", "main_menu", 3)) << "Esc shows no menu";
    ASSERT_TRUE(key_shows(window, "Down", "new_game_selected")) << "Down shows no \"New game\"";
    pairings = key_shows(window, "Return", "new_game_type");
    ASSERT_TRUE(pairings) << "Enter shows no pairings";
  }

  // From the main menu's keys, as a player quits during a game: Esc, down
  // from "Resume" to "Quit", one key at a time, Enter for the confirmation
  // in the menu's place and Enter on its "Yes"; then the exit code 0, which
  // only the menus' Quit gives, with no OpenGL error, missing data or
  // sanitizer report (leaks included) in the output.
  void quit_from_the_main_menu(unsigned long window) {
    ASSERT_TRUE(key_shows(window, "Escape", "main_menu_to_quit")) << "Esc shows no menu";
    for (const char* name : {"new_game_in_menu", "options", "about", "quit"})
      ASSERT_TRUE(key_shows(window, "Down", name)) << "Down shows no " << name;
    ASSERT_TRUE(key_shows(window, "Return", "confirm_quit"))
        << "Enter on \"Quit\" shows no question";
    ASSERT_TRUE(testing_support::send_keys(window, "Return"));
    const std::optional<int> code = game_->wait(seconds_left());
    ASSERT_TRUE(code) << game_->err();
    EXPECT_EQ(*code, 0) << game_->err();
    const std::string out = game_->out(), err = game_->err();
    EXPECT_EQ(program_output::gl_error_lines(err), "");
    EXPECT_EQ(program_output::missing_data_lines(out + err), "");
    EXPECT_EQ(program_output::sanitizer_lines(err), "");
  }

  // Screenshots of the window until the test holds for one (true) or the
  // seconds passed or the program ended (false); each one is passed to the
  // test.
  // With `middle`, only the window's middle three tenths each way are read,
  // which takes a tenth of the time: the intro's phases last a few seconds,
  // and a loaded machine reads its frames slowly.
  bool watch(unsigned long window, double seconds, const std::function<bool(const Frame&)>& test,
             bool middle = false) {
    const Clock::time_point start = Clock::now();
    while (seconds_since(start) < seconds && game_->running()) {
      // As often as the screen can be dumped.
      const double from = seconds_since(shown_);
      std::optional<Image> shot;
      if (!middle) {
        shot = testing_support::window_screenshot(window);
      } else if (const auto rect = testing_support::window_rect(window)) {
        shot = testing_support::screenshot(rect->x + rect->width * 35 / 100,
                                           rect->y + rect->height * 35 / 100, rect->width * 3 / 10,
                                           rect->height * 3 / 10);
      }
      if (shot) {
        if (test(Frame{seconds_since(shown_), std::move(*shot), from})) return true;
      } else {
        sleep_for(0.1);
      }
    }
    return false;
  }

  // A frame to look at when the test fails (the latest of each name):
  // written to the temporary folder then.
  void keep(const Frame& frame, const std::string& name) {
    for (auto& [kept_name, kept_frame] : kept_)
      if (kept_name == name) {
        kept_frame = frame;
        return;
      }
    kept_.emplace_back(name, frame);
  }

  std::unique_ptr<testing_support::OwnDisplay> display_;
  // The swap counter's file.
  testing_support::TempDataRoot swaps_;
  std::unique_ptr<ChildProcess> game_;
  Clock::time_point shown_;

 private:
  std::vector<std::pair<std::string, Frame>> kept_;
};

TEST_F(GamePlay, IntroComputersThenAHumansBreakWithEnterAloneThenQuitFromTheMainMenu) {
  start_game();
  const unsigned long window = testing_support::wait_for_window(kTitle, seconds_left());
  ASSERT_NE(window, 0u) << game_->err();
  shown_ = Clock::now();

  // The intro: black until its start, then the view clears on the maker's
  // logo, darkens and clears on the product logo, and darkens and clears
  // on the table once the computers' game has started behind it (its first
  // aim is a line of the output). Each part is told by what it shows, on
  // a loaded machine in as few frames as it draws: before the product's
  // gold name (with little white: its small subtitle, the walls' edges),
  // the maker's white name and "presents" (with some gold: the eclipse's
  // corona, the table's brass); the frame that shows each best is kept.
  // Before the logos the scene shows only as the view fades in.
  //
  // Only the intro's frames are read for the logos: those whose capture
  // ended before the aim showed (the logos are gone by the time the game
  // starts). The table is read from captures begun once the intro is over.
  struct Seen {
    Frame frame;
    Stats stats;
  };
  std::vector<Stats> seen;
  // How many of them are the intro's; and when the last capture that showed
  // the view still black, before any that did not, began: the intro cannot
  // have been far in by then.
  std::size_t intro_frames = 0;
  std::optional<double> still_black;
  bool lit = false;
  std::optional<Seen> maker, product, table, scene_before_logo;
  // When the aim showed, in seconds since the window did.
  std::optional<double> aimed;
  const auto best = [](std::optional<Seen>& slot, const Seen& f, double Stats::*share) {
    if (!slot || slot->stats.*share < f.stats.*share) slot = f;
  };
  const FrameTimes frame_times(swaps_file());
  watch(
      window, seconds_left(),
      [&](const Frame& frame) {
        if (!aimed && count_lines(game_->out(), "x err = ") >= 1) aimed = seconds_since(shown_);
        const Seen f{frame, stats(frame)};
        const Stats& s = f.stats;
        seen.push_back(s);
        if (!aimed) {
          ++intro_frames;
          lit = lit || s.luma >= 0.5;
          if (!lit) still_black = frame.from;
          if (s.gold > 0.02 && s.white < 1.5 * s.gold) {
            best(product, f, &Stats::gold);
          } else if (!product && s.white > 0.01 && s.white > 2.0 * s.gold) {
            best(maker, f, &Stats::white);
          } else if (!maker && !product && s.felt > 0.25) {
            best(scene_before_logo, f, &Stats::luma);
          }
          return false;
        }
        // The intro ends 2.5 s after the aim, the overlay cleared.
        if (frame.from < *aimed + 3.0) return false;
        if (s.felt > 0.25 && s.gold < 0.01) table = f;
        return table.has_value();
      },
      true);
  SCOPED_TRACE(timeline(seen));
  if (maker) keep(maker->frame, "maker_logo");
  if (product) keep(product->frame, "product_logo");
  if (table) keep(table->frame, "table");
  if (scene_before_logo) keep(scene_before_logo->frame, "scene_before_logo");
  ASSERT_TRUE(aimed) << "no aim of the computers' game";
  ASSERT_TRUE(table) << "no table after the intro";
  const Stats& t = table->stats;
  EXPECT_LT(t.gold, 0.01);
  EXPECT_GT(t.felt, 0.25);

  // A logo missed is the game's fault only where the test could not have
  // missed it: over the intro before the aim the screen was read, and the
  // program drew, often enough that a logo that showed was caught. A
  // loaded machine may read the screen seconds apart, and draw the intro
  // in a few frames: the test then says what it could not tell, and why.
  // The stretch read starts at the last black screenshot, when the intro
  // had hardly begun. Without one it starts 2 s before kIntroToTheAim
  // ahead of the aim: the intro began at least kIntroToTheAim before the
  // aim showed, and less than 2 s before that where screenshots and frames
  // are close enough to be sure of a logo (the aim lags the game's start
  // by a frame or two, and is seen a screenshot later).
  const double intro_from = still_black && lit ? *still_black : *aimed - kIntroToTheAim - 2.0;
  double screenshots_apart = 0.0;
  double last_from = intro_from;
  for (std::size_t i = 0; i < intro_frames; ++i) {
    const Stats& s = seen[i];
    if (s.at < intro_from) continue;
    screenshots_apart = std::max(screenshots_apart, s.at - std::max(last_from, intro_from));
    last_from = s.from;
  }
  screenshots_apart = std::max(screenshots_apart, *aimed - last_from);
  const double frames_apart = frame_times.longest_gap(since_shown(intro_from), since_shown(*aimed));
  char reading[256];
  std::snprintf(reading, sizeof reading,
                "over the intro the screenshots were up to %.1f s apart and the program's frames "
                "up to %.1f s, and a logo is caught for sure under %.1f s together",
                screenshots_apart, frames_apart, kSureToCatchALogo);
  const bool could_miss = screenshots_apart + frames_apart >= kSureToCatchALogo;
  const auto missed = [&](const char* what) {
    if (could_miss) {
      std::cout << "not checked: " << what << ", which the test may have missed: " << reading
                << "\n";
    } else {
      ADD_FAILURE() << what << ", though " << reading;
    }
  };
  if (!maker) missed("no frame of the maker's logo before the product's");
  if (!product) missed("no frame of the product logo");
  // The maker's white letters, the product's gold name, and then the
  // table's felt all over the middle with no name.
  if (maker) {
    EXPECT_GT(maker->stats.white, 0.01);
  }
  if (product) {
    EXPECT_GT(product->stats.gold, 0.02);
  }
  // The view fades in onto the maker's logo: what shows of the scene before
  // it (without the logo's letters, so with the overlay still half dark at
  // least) stays well below the lit table's brightness. Without a frame of
  // the maker's logo there is no telling which frames came before it.
  if (maker && scene_before_logo) {
    EXPECT_LT(scene_before_logo->stats.luma, 0.75 * t.luma)
        << "the scene showed before the maker's logo";
  }

  // The computers play: each shot of a computer starts with its aim, one
  // line of the aim's error on the output. (Waiting for evaluated shots
  // would take many minutes here: below 30 frames a second the balls roll
  // slower than real time, and the sanitized build on a software renderer
  // draws a few frames a second.)
  while (count_lines(game_->out(), "x err = ") < 1 && game_->running() && seconds_left() > 0.0)
    sleep_for(0.5);
  ASSERT_GE(count_lines(game_->out(), "x err = "), 1) << game_->out() << game_->err();
  // A few frames of the game in play, to look at when the test fails.
  watch(window, kAimGlide, [&](const Frame& f) {
    keep(f, "playing");
    return false;
  });

  // Esc opens the main menu (the menus take keys once the intro is over).
  // The menu shows in front of the viewer wherever the camera of the
  // computer's shot has carried the view: its highlighted item in green
  // with the Enter key's picture beside it. Each key waits for the one
  // before it to show.
  ASSERT_TRUE(key_shows(window, "Escape", "main_menu", 3))
      << "Esc in the computers' game shows no menu";

  // "New game", "Human vs. Computer": the human breaks. Enter on each step
  // of the shot: "Choose ball", "Choose pocket", and the first Enter on
  // "Shoot" strikes.
  const struct {
    const char* key;
    const char* name;  // what it leads to, for a failure's frames
  } to_the_break[] = {{"Down", "new_game_selected"},
                      {"Return", "new_game_type"},
                      {"Return", "choose_ball"},
                      {"Return", "choose_pocket"},
                      {"Return", "shoot"}};
  for (const auto& step : to_the_break)
    ASSERT_TRUE(key_shows(window, step.key, step.name)) << step.key << " shows no " << step.name;
  // Once the cue has glided into the aim the human's turn stands still on
  // the screen: two different frames of it show the same picture. The
  // stroke and the break move it, screenshot after screenshot.
  ASSERT_TRUE(still_frame(window)) << "the human's turn does not stand still";
  ASSERT_TRUE(testing_support::send_keys(window, "Return"));
  int moving = 0;
  std::string shares;
  std::optional<Frame> last;
  watch(window, seconds_left(), [&](const Frame& f) {
    if (last) {
      const double c = changed(last->image, f.image);
      shares += std::to_string(c) + " ";
      if (c > kMoving) ++moving;
    }
    last = f;
    keep(f, "struck");
    return moving >= 4;
  });
  EXPECT_GE(moving, 4) << "Enter on \"Shoot\" did not strike: " << shares;

  // Esc during the shot, and out through the menu.
  quit_from_the_main_menu(window);
}

TEST_F(GamePlay, DeleteAtEachStepOfAHumansShotLeavesOnePanelThatTakesEnter) {
  unsigned long window = 0;
  std::optional<Panel> menu;
  ASSERT_NO_FATAL_FAILURE(to_the_pairings(window, menu));

  // The human's turn shows one panel, its button selected and the Enter
  // picture beside it. Each key is checked for what it did: a key that
  // changes the step shows a panel other than the last one; a key that
  // leaves the panel where it is is looked at only once the program has
  // drawn frames after it, so its effect, or its lack of one, shows. Then
  // the screen must come to rest on one panel, and a step gone back to
  // shows its panel where that step's panel first stood.
  enum Step { ball, pocket, shoot };
  std::optional<Panel> first[3];
  Panel last = *menu;
  const auto step_shows = [&](const char* key, const char* name, Step step, bool moves, bool back) {
    if (!testing_support::send_keys(window, key)) {
      ADD_FAILURE() << "xdotool sent no " << key;
      return false;
    }
    if (moves) {
      const bool shown = watch(window, seconds_left(), [&](const Frame& f) {
        keep(f, name);
        const Panel seen = selected_panel(f.image);
        return seen.one() && seen.key_picture && seen.differs_from(last);
      });
      if (!shown) {
        ADD_FAILURE() << key << " shows no panel other than the last one";
        return false;
      }
    } else if (!frames_after(swaps(), 5)) {
      ADD_FAILURE() << "no frames drawn after " << key;
      return false;
    }
    const std::optional<Panel> rest = settled(window);
    if (!rest) {
      ADD_FAILURE() << "after " << key
                    << " the screen does not come to rest on one panel with the Enter picture";
      return false;
    }
    if (back && first[step] && rest->differs_from(*first[step])) {
      ADD_FAILURE() << "after " << key << " the panel stands elsewhere than its step's did";
      return false;
    }
    if (!first[step]) first[step] = *rest;
    last = *rest;
    return true;
  };
  ASSERT_TRUE(step_shows("Return", "choose_ball", ball, true, false)) << game_->out();
  // Forward to "Shoot", then Delete back at each step: each undone step
  // clears its choice, and its panel goes back to where it stood. Delete at
  // "Choose ball", where the turn began, changes nothing; back there nothing
  // is chosen: an arrow chooses, and Enter goes on.
  const struct {
    const char* key;
    const char* name;  // the step it leads to, for a failure's frames
    Step step;
    bool moves;
    bool back;
  } steps[] = {
      {"Return", "choose_pocket", pocket, true, false},
      {"Return", "shoot", shoot, true, false},
      {"Delete", "choose_pocket_from_shoot", pocket, true, true},
      {"Delete", "choose_ball_from_choose_pocket", ball, true, true},
      {"Delete", "choose_ball_kept", ball, false, true},
      {"Right", "choose_ball_again", ball, false, false},
      {"Return", "choose_pocket_again", pocket, true, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(step_shows(step.key, step.name, step.step, step.moves, step.back));
  }

  // The player quits as players do, and the run ends clean.
  quit_from_the_main_menu(window);
}

TEST_F(GamePlay, DownOnTheShootPanelReachesThePowerSliderEachTimeThePanelShows) {
  // "Human vs. Computer", and on to the human's "Shoot" panel.
  unsigned long window = 0;
  std::optional<Panel> pairings;
  ASSERT_NO_FATAL_FAILURE(to_the_pairings(window, pairings));
  for (const char* name : {"choose_ball", "choose_pocket"})
    ASSERT_TRUE(key_shows(window, "Return", name)) << "Enter shows no " << name;

  // The panel opens on "Shoot"; Down selects the power slider under it (the
  // Enter picture moves down beside it) and Right raises the power: more
  // of the slider lit, in the same place.
  const auto down_then_right = [&](const std::optional<Panel>& shoot, const char* round,
                                   Panel& raised) {
    ASSERT_TRUE(shoot) << round << ": no \"Shoot\" panel";
    const std::optional<Panel> slider = key_shows(window, "Down", "slider");
    ASSERT_TRUE(slider) << round << ": Down selects nothing else";
    EXPECT_GT(slider->centre_y(), shoot->centre_y() + 10)
        << round << ": Down selected no item under \"Shoot\"";
    const std::optional<Panel> more = key_settles(window, "Right", "raised");
    ASSERT_TRUE(more) << round << ": after Right the screen shows no selected item at rest";
    EXPECT_FALSE(more->differs_from(*slider))
        << round << ": Right left the slider (back to \"Choose ball\")";
    EXPECT_GT(more->green, slider->green + 20) << round << ": Right raised no power";
    raised = *more;
  };
  const std::optional<Panel> shoot = key_shows(window, "Return", "shoot");
  Panel raised;
  down_then_right(shoot, "first showing", raised);
  if (HasFatalFailure()) return;

  // A step back from the slider to "Choose pocket", which clears the
  // pocket, an arrow to choose one and on again: the panel shows as it
  // first did, on "Shoot", and Down and Right work it as before.
  ASSERT_TRUE(key_shows(window, "Delete", "choose_pocket_again")) << "Delete shows no pocket panel";
  ASSERT_TRUE(key_shows(window, "Right", "other_pocket")) << "Right chooses no pocket";
  const std::optional<Panel> again = key_shows(window, "Return", "shoot_again");
  ASSERT_TRUE(again) << "Enter shows no \"Shoot\" panel again";
  EXPECT_FALSE(again->differs_from(*shoot))
      << "the panel shows again on another item than \"Shoot\"";
  Panel raised_again;
  down_then_right(again, "second showing", raised_again);
  if (HasFatalFailure()) return;

  quit_from_the_main_menu(window);
}

}  // namespace
