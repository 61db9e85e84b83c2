/*
 * Checks EngineSettings against a temporary data root: its default names, how root() picks the
 * folder named by an environment variable over a stored root, how find_* look up files, and how
 * sections are built, loaded, merged and saved. It also checks how the async loaders hand file
 * contents to callbacks on a worker thread. Each test makes its TempDataRoot before the settings
 * object, then reads and writes relative paths such as cfg/controls.ini as files of that root.
 * ScopedEnv sets a variable for one block only, and OutputCapture collects printed text so
 * messages can be compared word for word.
 */
#include "core/engine_settings.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "platform/package.h"
#include "support/capture.h"
#include "support/child_work.h"
#include "support/data_root.h"

using testing_support::OutputCapture;
using testing_support::ScopedEnv;
using testing_support::TempDataRoot;

// A fresh object holds the default folder names, no sections and an empty stored root. With no
// root variable set, root() gives that empty root; set_evar only swaps which variable root()
// consults.
TEST(EngineSettings, FieldsAfterConstruction) {
  TempDataRoot data;
  EngineSettings s;
  EXPECT_EQ(s.env_var(), "TALVORIN_ROOT");
  EXPECT_EQ(s.models_folder(), "models");
  EXPECT_EQ(s.textures_folder(), "textures");
  EXPECT_EQ(s.cfg_folder(), "cfg");
  EXPECT_EQ(s.sounds_folder(), "sounds");
  EXPECT_EQ(s.extension(), ".ini");
  EXPECT_EQ(s.default_file(), "cfg/basic_engine.ini");
  EXPECT_TRUE(s.settings().empty());
  EXPECT_EQ(s.root(), "");
  s.set_evar("OTHER_ROOT");
  EXPECT_EQ(s.env_var(), "OTHER_ROOT");
}

TEST(EngineSettings, RootFromPackageElseStoredRoot) {
  TempDataRoot data;
  EngineSettings s;
  // Each pair is a value passed to root(given) and what root() then returns: a missing separator
  // is added as '/', so "data" becomes "data/"; a trailing '/' or '\\' is kept; an empty root
  // stays empty.
  const std::pair<std::string, std::string> stored[] = {
      {"data", "data/"}, {"data/", "data/"}, {"data\\", "data\\"}, {"", ""}};
  for (const auto& [given, root] : stored) {
    s.root(given);
    EXPECT_EQ(s.root(), root) << given;
  }

  // The package folder (on Linux: the folder the root variable names) wins.
  s.root("data");
  {
    // When the variable names an existing folder, root() returns that folder with one '/'
    // appended, and a trailing '/' already in the variable is not doubled.
    ScopedEnv env("TALVORIN_ROOT", data.path().string());
    EXPECT_EQ(s.root(), data.path().string() + "/");
    ScopedEnv trailing("TALVORIN_ROOT", data.path().string() + "/");
    EXPECT_EQ(s.root(), data.path().string() + "/");
  }
  {
    // A variable naming a folder that does not exist is passed over, so root() falls back to the
    // stored "data/".
    ScopedEnv env("TALVORIN_ROOT", (data.path() / "no_such_folder").string());
    EXPECT_EQ(s.root(), "data/");
  }
  {
    // OTHER_ROOT has no effect until set_evar points the object at it; from then on its folder
    // wins over the stored root.
    ScopedEnv env("OTHER_ROOT", (data.path() / "models").string());
    EXPECT_EQ(s.root(), "data/");
    s.set_evar("OTHER_ROOT");
    EXPECT_EQ(s.root(), (data.path() / "models").string() + "/");
  }
}

TEST(PackagePath, FollowsTheQueryProtocol) {
  TempDataRoot data;
  // The value 99 shows that PackagePath writes the error even when it finds nothing; a null error
  // pointer is also accepted and still gives an empty path.
  unsigned int error = 99;
  EXPECT_EQ(PackagePath(&error), L"");
  EXPECT_EQ(error, static_cast<unsigned int>(platform::kNoPackage));
  EXPECT_EQ(PackagePath(nullptr), L"");

  ScopedEnv env("TALVORIN_ROOT", data.path().string());
  error = 99;
  // Once the variable names the root, the folder comes back as wide text and the error is 0.
  EXPECT_EQ(PackagePath(&error), data.path().wstring());
  EXPECT_EQ(error, 0u);

  unsigned int length = 0;
  // Called with a null buffer, current_package_path reports kInsufficientBuffer and the length
  // needed including the terminator, e.g. 21 for a 20-character path.
  EXPECT_EQ(platform::current_package_path(&length, nullptr, "TALVORIN_ROOT"),
            platform::kInsufficientBuffer);
  EXPECT_EQ(length, data.path().string().size() + 1);

  // A folder name that is no UTF-8 cannot travel as wide text.
  const std::filesystem::path raw = data.path() / "\xFF";
  std::filesystem::create_directory(raw);
  ScopedEnv not_utf8("TALVORIN_ROOT", raw.string());
  EXPECT_EQ(PackagePath(&error), L"");
  EXPECT_EQ(error, static_cast<unsigned int>(platform::kNoPackage));
}

// A bare name such as "controls" finds the .ini file, and a name that already carries its ending
// is found as given. Each find_* looks only in its own folder, so a texture is not found as a
// sound, and a miss gives an empty string.
TEST(EngineSettings, FindsFilesUnderTheRoot) {
  TempDataRoot data;
  data.write("cfg/controls.ini", "a = 1\n");
  data.write("cfg/room.ini", "");
  data.write("cfg/a.ini.bak", "");
  data.write("models/room.obj", "");
  data.write("textures/wood.png", "");
  data.write("sounds/hit.wav", "");
  EngineSettings s;
  EXPECT_EQ(s.find_cfg("controls"), "cfg/controls.ini");
  EXPECT_EQ(s.find_cfg("room.ini"), "cfg/room.ini");
  EXPECT_EQ(s.find_cfg("a.ini.bak"), "cfg/a.ini.bak");
  EXPECT_EQ(s.find_cfg("missing"), "");
  EXPECT_EQ(s.find_model("room.obj"), "models/room.obj");
  EXPECT_EQ(s.find_texture("wood.png"), "textures/wood.png");
  EXPECT_EQ(s.find_sound("hit.wav"), "sounds/hit.wav");
  EXPECT_EQ(s.find_sound("wood.png"), "");
  EXPECT_EQ(s.find_file("models"), "");  // a folder is no file

  // With the root variable set, results carry the absolute root in front instead of a relative
  // path.
  ScopedEnv env("TALVORIN_ROOT", data.path().string());
  EXPECT_EQ(s.find_model("room.obj"), data.path().string() + "/models/room.obj");
}

TEST(EngineSettings, SectionsAndContains) {
  EngineSettings s;
  EXPECT_FALSE(s.has_section("video"));
  s.new_section("video");
  EXPECT_TRUE(s.has_section("video"));
  s["video"]["fullscreen"] = 1;
  // new_section on a section that exists keeps its fields; fullscreen is still there afterwards.
  s.new_section("video");
  EXPECT_EQ(s["video"]["fullscreen"].str(), "1");

  // On a const object, operator[] for an unknown section returns one shared empty section without
  // adding it, so two different unknown names give the same address.
  const EngineSettings& c = s;
  EXPECT_EQ(c["audio"].fields().size(), 0u);
  EXPECT_FALSE(s.has_section("audio"));
  EXPECT_EQ(&c["audio"], &c["other"]);

  // contains returns 1 or 0; an empty section name finds the key in video without naming that
  // section.
  EXPECT_EQ(s.contains("fullscreen", ""), 1);
  EXPECT_EQ(s.contains("fullscreen", "video"), 1);
  EXPECT_EQ(s.contains("fullscreen", "audio"), 0);
  EXPECT_EQ(s.contains("width", ""), 0);
  // Key first, section second.
  EXPECT_EQ(s.contains("video", "fullscreen"), 0);
  // Calling the object with no arguments returns the same map as settings().
  EXPECT_EQ(&s.settings(), &s());
}

TEST(EngineSettings, LoadSectionMergesTheFile) {
  TempDataRoot data;
  data.write("cfg/controls.ini", "look_speed = 1\nwalk_accel = 3\n");
  EngineSettings s;
  OutputCapture capture;
  // load_section reads cfg/<name>.ini. A missing file returns -1 and adds no section.
  EXPECT_EQ(s.load_section("missing"), -1);
  EXPECT_FALSE(s.has_section("missing"));
  s["controls"]["look_speed"] = 2;
  s["controls"]["memory_only"] = "m";
  // Values from the file replace those in memory, keys held only in memory stay, and a clean load
  // prints nothing.
  EXPECT_EQ(s.load_section("controls"), 0);
  EXPECT_EQ(s["controls"]["look_speed"].str(), "1");
  EXPECT_EQ(s["controls"]["walk_accel"].str(), "3");
  EXPECT_EQ(s["controls"]["memory_only"].str(), "m");
  EXPECT_EQ(capture.out() + capture.err(), "");
}

// A value that is no number ("nan") stays in the section as written, and
// reading it as a number keeps the default; a line without a key is left
// out. Each is named once.
TEST(EngineSettings, ASectionLineThatCannotBeReadIsNamedOnceAndTheDefaultStays) {
  TempDataRoot data;
  data.write("cfg/audio_settings.ini",
             "effects_volume = nan\nmusic_volume = 0.25\nthis is no setting\n");
  EngineSettings s;
  s["audio_settings"]["effects_volume"] = "1";
  OutputCapture capture;
  EXPECT_EQ(s.load_section("audio_settings"), 0);
  EXPECT_EQ(s["audio_settings"]["effects_volume"].str(), "nan");
  EXPECT_EQ(s["audio_settings"]["music_volume"].str(), "0.25");
  constexpr std::array<float, 2> kVolumes = {0.0f, 1.0f};
  float volume = 1.0f;
  // read() with the two-value kVolumes array rejects the "nan" text, returns false and leaves
  // volume at its 1.0 default.
  EXPECT_FALSE(s["audio_settings"].read("effects_volume", &volume, kVolumes));
  EXPECT_EQ(volume, 1.0f);
  const std::string report =
      "Settings file cfg/audio_settings.ini, line 3: \"this is no setting\" left out: not a key = "
      "value line\n"
      "Settings file cfg/audio_settings.ini, line 1: \"effects_volume = nan\" left out: not a "
      "number; the default is used\n";
  EXPECT_EQ(capture.err(), report);
  // Loaded again, and merged from disk by a save, the file is not named again.
  EXPECT_EQ(s.load_section("audio_settings"), 0);
  EXPECT_FALSE(s["audio_settings"].read("effects_volume", &volume, kVolumes));
  EXPECT_EQ(capture.err(), report);
  capture.reset();
  // With merge true the file is read again and every key is written as "key \t = \t value" in key
  // order. The keyless line does not survive the save, and the nan line causes no new message.
  EXPECT_EQ(s.save_section("audio_settings", true), 0);
  EXPECT_EQ(capture.err(),
            "EngineSettings::save_section(audio_settings): success. File: "
            "cfg/audio_settings.ini\n");
  EXPECT_EQ(data.read("cfg/audio_settings.ini"),
            "effects_volume \t = \t nan\nmusic_volume \t = \t 0.25\n");
}

TEST(EngineSettings, SaveSectionMemoryWinsAndDiskOnlyKeysSurvive) {
  TempDataRoot data;
  data.write("cfg/controls.ini", "look_speed = 1\nwalk_accel = 3\n");
  EngineSettings s;
  // When merging, memory beats the file (look_speed 2 over 1). The disk-only walk_accel is written
  // back and also added to memory.
  s["controls"]["look_speed"] = 2;
  OutputCapture capture;
  EXPECT_EQ(s.save_section("controls", true), 0);
  EXPECT_EQ(data.read("cfg/controls.ini"), "look_speed \t = \t 2\nwalk_accel \t = \t 3\n");
  EXPECT_EQ(s["controls"]["walk_accel"].str(), "3");
  EXPECT_EQ(capture.err(),
            "EngineSettings::save_section(controls): success. File: cfg/controls.ini\n");
}

TEST(EngineSettings, SaveSectionNamesAndNewSections) {
  TempDataRoot data;
  data.write("cfg/room.ini", "a = 1\n");
  EngineSettings s;
  OutputCapture capture;
  // The section name is used as written, so "room.ini" saves to cfg/room.ini.ini and leaves
  // cfg/room.ini untouched; merge false ignores any file on disk.
  s["room.ini"]["b"] = "2";
  EXPECT_EQ(s.save_section("room.ini", false), 0);
  EXPECT_EQ(data.read("cfg/room.ini.ini"), "b \t = \t 2\n");
  EXPECT_EQ(data.read("cfg/room.ini"), "a = 1\n");

  // Saving an unknown section creates it in memory and writes an empty file.
  EXPECT_EQ(s.save_section("fresh", false), 0);
  EXPECT_TRUE(s.has_section("fresh"));
  EXPECT_TRUE(std::filesystem::exists(data.path() / "cfg/fresh.ini"));
  EXPECT_EQ(data.read("cfg/fresh.ini"), "");
}

TEST(EngineSettings, SaveSectionWithoutACfgFolderChangesNothing) {
  TempDataRoot data;
  // Replacing the cfg folder with a plain file makes every write fail. save_section returns 1 and
  // prints two lines, and memory stays as it was: controls keeps its one key and absent is not
  // created.
  std::filesystem::remove(data.path() / "cfg");
  data.write("cfg", "not a folder");
  EngineSettings s;
  s["controls"]["look_speed"] = 2;
  OutputCapture capture;
  EXPECT_EQ(s.save_section("controls", true), 1);
  EXPECT_EQ(s.save_section("absent", true), 1);
  EXPECT_EQ(capture.err(),
            "Error writing cfg/controls.ini\n"
            "EngineSettings::save_section(controls): error 1\n"
            "Error writing cfg/absent.ini\n"
            "EngineSettings::save_section(absent): error 1\n");
  EXPECT_EQ(s["controls"].fields().size(), 1u);
  EXPECT_FALSE(s.has_section("absent"));
}

// Saved by a process that file permissions bind (as root, a child that has
// dropped to "nobody"), into a folder that takes no new file: a read-only
// file is not saved, and the keys read from it before the failed write do not
// reach memory either; a writable file is saved where it is, merged.
TEST(EngineSettings, SaveSectionIntoAReadOnlyFolderSavesOnlyAWritableFileInPlace) {
  // One case per file permission; content is what the file must hold once the child is done.
  struct Case {
    bool file_writable;
    std::string answer;  // the result, then what memory holds, then the messages
    std::string content;
  };
  const Case cases[] = {
      {false,
       "1 look_speed\n"
       "Error writing cfg/controls.ini\n"
       "EngineSettings::save_section(controls): error 1\n",
       "walk_accel = 3\n"},
      {true,
       "0 look_speed walk_accel\n"
       "EngineSettings::save_section(controls): success. File: cfg/controls.ini\n",
       "look_speed \t = \t 2\nwalk_accel \t = \t 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_writable ? "writable file" : "read-only file");
    TempDataRoot data;
    data.write("cfg/controls.ini", "walk_accel = 3\n");
    namespace fs = std::filesystem;
    // Write bits come off the cfg folder so no new file can be made there; in the read-only case
    // they come off the file too.
    const fs::perms write =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(data.path() / "cfg", write, fs::perm_options::remove);
    if (!c.file_writable)
      fs::permissions(data.path() / "cfg/controls.ini", write, fs::perm_options::remove);
    // The lambda runs in the unprivileged child and packs the result code, the section's keys and
    // the captured error text into one string that the parent compares.
    const std::string answer = testing_support::run_unprivileged(data.path(), [] {
      EngineSettings s;
      s["controls"]["look_speed"] = 2;
      OutputCapture capture;
      std::string held = std::to_string(s.save_section("controls", true));
      for (const auto& [key, field] : s["controls"].fields()) held += " " + key;
      return held + "\n" + capture.err();
    });
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(data.read("cfg/controls.ini"), c.content);
  }
}

// A section file that a read takes whole is saved over; one that goes on a
// byte past the bound a read takes is not: what the read did not reach
// stays in the file, and memory takes nothing from it.
TEST(EngineSettings, SaveSectionNeverSavesOverAFileReadOnlyInPart) {
  // whole is exactly kMaxTextBytes bytes: head, then kMaxTextBytes - head.size() - 1 x's, then the
  // newline. The second case adds one byte, 'z', past that bound.
  const std::string head = "walk_accel = 3\nfiller = ";
  const std::string xs(ProgramCfg::kMaxTextBytes - head.size() - 1, 'x');
  const std::string whole = head + xs + "\n";
  struct Case {
    std::string content;
    int result;
    std::string messages;
    std::string saved;
  };
  const Case cases[] = {
      {whole, 0, "EngineSettings::save_section(controls): success. File: cfg/controls.ini\n",
       "filler \t = \t " + xs + "\nlook_speed \t = \t 2\nwalk_accel \t = \t 3\n"},
      {whole + "z", EngineSettings::kReadInPart,
       "Settings file cfg/controls.ini, line 3: \"\" left out: the text goes on past 1048576 "
       "bytes; the rest is not read\n"
       "Not saving over cfg/controls.ini: it goes on past the 1048576 bytes a read takes\n"
       "EngineSettings::save_section(controls): error 3\n",
       whole + "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.size());
    TempDataRoot data;
    data.write("cfg/controls.ini", c.content);
    EngineSettings s;
    s["controls"]["look_speed"] = 2;
    OutputCapture capture;
    EXPECT_EQ(s.save_section("controls", true), c.result);
    EXPECT_EQ(capture.err(), c.messages);
    // EXPECT_TRUE on == prints no operands on failure, and here those operands are about a
    // megabyte long.
    EXPECT_TRUE(data.read("cfg/controls.ini") == c.saved);
    // A merged save leaves filler, look_speed and walk_accel in memory; a refused one leaves only
    // look_speed.
    EXPECT_EQ(s["controls"].fields().size(), c.result == 0 ? 3u : 1u);
  }
}

TEST(EngineSettings, AsyncReadsReportWhetherAWorkerStarted) {
  TempDataRoot data;
  EngineSettings s;
  // An empty std::function or a null stream callback returns -2, whether or not the file exists.
  EXPECT_EQ(s.load_file_async("cfg/missing.ini", std::function<void(const std::string&)>()), -2);
  EXPECT_EQ(s.load_file_async("cfg/missing.ini",
                              std::function<void(const std::vector<unsigned char>&)>()),
            -2);
  EXPECT_EQ(s.load_file_async_stream("cfg/missing.ini", nullptr), -2);
  bool called = false;
  // A real callback on a missing file returns -1 and is never called; 0 means a worker started.
  EXPECT_EQ(s.load_file_async("cfg/missing.ini", [&](const std::string&) { called = true; }), -1);
  EXPECT_EQ(s.load_file_async_stream("cfg/missing.ini", [&](std::istream&) { called = true; }), -1);
  EXPECT_FALSE(called);
}

// The callbacks make their promises ready only when the worker thread ends, so
// nothing of the test is touched by a worker after the test has moved on.
TEST(EngineSettings, AsyncReadsDeliverOnAWorkerThread) {
  TempDataRoot data;
  // Eleven bytes with an embedded NUL and a CR LF, so a text-mode read or a cut at the NUL would
  // change what arrives.
  const std::string bytes("text\0\r\nmore", 11);
  data.write("cfg/data.bin", bytes);
  EngineSettings s;
  const std::thread::id main_thread = std::this_thread::get_id();

  std::promise<std::pair<std::string, std::thread::id>> text;
  ASSERT_EQ(s.load_file_async("cfg/data.bin",
                              [&](const std::string& t) {
                                text.set_value_at_thread_exit({t, std::this_thread::get_id()});
                              }),
            0);
  std::promise<std::vector<unsigned char>> raw;
  ASSERT_EQ(s.load_file_async(
                "cfg/data.bin",
                [&](const std::vector<unsigned char>& b) { raw.set_value_at_thread_exit(b); }),
            0);
  // The stream callback hands its result over under the mutex. The wait predicate covers a notify
  // that comes before the wait starts, and spurious wakeups.
  std::mutex m;
  std::condition_variable cv;
  std::string streamed;
  bool stream_done = false;
  ASSERT_EQ(s.load_file_async_stream("cfg/data.bin",
                                     [&](std::istream& in) {
                                       std::string all((std::istreambuf_iterator<char>(in)),
                                                       std::istreambuf_iterator<char>());
                                       std::lock_guard<std::mutex> lock(m);
                                       streamed = all;
                                       stream_done = true;
                                       cv.notify_one();
                                     }),
            0);

  // get() blocks until the worker thread exits; the recorded thread id shows the callback ran off
  // the main thread.
  const auto [got_text, worker] = text.get_future().get();
  EXPECT_EQ(got_text, bytes);
  EXPECT_NE(worker, main_thread);
  const std::vector<unsigned char> got_raw = raw.get_future().get();
  EXPECT_EQ(std::string(got_raw.begin(), got_raw.end()), bytes);
  std::unique_lock<std::mutex> lock(m);
  cv.wait(lock, [&] { return stream_done; });
  EXPECT_EQ(streamed, bytes);
}

// An empty file still starts a worker, returning 0. Each callback is called once, with an empty
// string or a zero-length vector; otherwise its promise would never become ready.
TEST(EngineSettings, AsyncReadOfAnEmptyFileDeliversNothing) {
  TempDataRoot data;
  data.write("cfg/empty.ini", "");
  EngineSettings s;
  std::promise<std::string> text;
  std::promise<size_t> raw;
  ASSERT_EQ(s.load_file_async("cfg/empty.ini",
                              [&](const std::string& t) { text.set_value_at_thread_exit(t); }),
            0);
  ASSERT_EQ(s.load_file_async("cfg/empty.ini",
                              [&](const std::vector<unsigned char>& b) {
                                raw.set_value_at_thread_exit(b.size());
                              }),
            0);
  EXPECT_EQ(text.get_future().get(), "");
  EXPECT_EQ(raw.get_future().get(), 0u);
}
