// The running program's models in its frames. Their hand-over: the loaders'
// workers read into models of their own while the passes draw the room, the
// table, the cue and the furniture from the first frame, and a pass sees a
// model once its completion has run on the main thread (under
// ThreadSanitizer, make tsan, a worker that wrote into a model a pass reads
// would be reported as a data race). Their materials: a model whose material
// file is missing draws in the default material, and so do the faces whose
// material a file that was read lacks (the room's invisible volumes, after a
// cut room.mtl).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "running_program.h"
#include "support/time_limit.h"

namespace {

using running_program::kFrame;

// A file whose reader waits until the test lets it go on. Until open(), the
// path is a pipe (mkfifo) without a writer: a reader's opening it, as the
// check that the file exists does, blocks. open() puts a regular file with
// the text in its place and opens the pipe, under a second name, for
// writing, which lets a reader held on it go on; the pipe stays open until
// the gate goes, so that a reader already on its way to the pipe is not held
// either. A test whose main thread waits for the reader (a fault) would
// never open the gate: at the test's time limit a watchdog opens it, so that
// the fault fails the test instead of hanging it.
class FileGate {
 public:
  FileGate(std::string path, std::string text)
      : path_(std::move(path)), pipe_(path_ + ".pipe"), text_(std::move(text)) {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    std::filesystem::remove(pipe_, ignored);
    made_ = ::mkfifo(pipe_.c_str(), 0600) == 0 && ::link(pipe_.c_str(), path_.c_str()) == 0;
    watchdog_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(mutex_);
      const std::chrono::duration<double> left(testing_support::seconds_left());
      if (cv_.wait_for(lock, left, [this] { return opened_; })) return;
      by_watchdog_ = true;
      open_locked();
    });
  }
  ~FileGate() {
    open();
    watchdog_.join();
    if (writer_ >= 0) ::close(writer_);
    std::error_code ignored;
    std::filesystem::remove(pipe_, ignored);
    std::filesystem::remove(path_, ignored);
  }
  FileGate(const FileGate&) = delete;
  FileGate& operator=(const FileGate&) = delete;

  bool made() const { return made_; }
  void open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_locked();
  }
  bool opened_by_watchdog() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return by_watchdog_;
  }

 private:
  void open_locked() {
    if (opened_) return;
    opened_ = true;
    const std::string written = path_ + ".text";
    std::ofstream(written) << text_;
    std::error_code ignored;
    std::filesystem::rename(written, path_, ignored);
    // Read and write: a pipe opened so does not wait for a reader.
    writer_ = ::open(pipe_.c_str(), O_RDWR | O_CLOEXEC);
    cv_.notify_all();
  }

  const std::string path_, pipe_, text_;
  bool made_ = false;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool opened_ = false;
  bool by_watchdog_ = false;
  int writer_ = -1;
  std::thread watchdog_;
};

// Besides the generated data folder, a model of many faces: a small grid, as
// the section "extra_objects" names it under "grid", in the material of
// grid.mtl, which a test may make a gate that holds the grid's worker.
class ModelHandOver : public running_program::RunningProgram {
 protected:
  ModelHandOver() : RunningProgram(320, 180) {}

  void prepare(PoolEngine&) override {
    if (std::filesystem::exists(root() + "models/grid.obj")) return;
    std::ofstream(root() + "cfg/extra_objects.ini") << "grid = grid.ini\n";
    std::ofstream(root() + "cfg/grid.ini") << "obj_file = grid.obj\n";
    std::ofstream grid(root() + "models/grid.obj");
    grid << "mtllib grid.mtl\nusemtl grid\n";
    constexpr int kSide = 300;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) grid << "v " << x * 1e-4 << " " << y * 1e-4 << " 0\n";
    for (int y = 0; y + 1 < kSide; ++y)
      for (int x = 0; x + 1 < kSide; ++x) {
        const int corner = y * kSide + x + 1;
        grid << "f " << corner << " " << corner + 1 << " " << corner + kSide + 1 << "\nf " << corner
             << " " << corner + kSide + 1 << " " << corner + kSide << "\n";
      }
  }

  // The test runs the frames from the first on.
  void started() override {}

  // The models the passes draw, by name.
  std::vector<std::pair<std::string, const OBJRenderer*>> drawn_models() const {
    PoolEngine& e = *engine_;
    std::vector<std::pair<std::string, const OBJRenderer*>> drawn = {
        {"room", &e.models["room"]}, {"table", &e.table.model}, {"cue", &e.cue.model}};
    for (const auto& [key, model] : e.furniture) drawn.emplace_back(key, &model);
    return drawn;
  }

  bool loading() const { return engine_->loads_in_flight() + engine_->loads_handed_over() > 0; }

  // grid.mtl as a gate: a worker reading the grid stops at its material file
  // until the test opens the gate.
  FileGate& hold_grid_materials() {
    gate_.emplace(root() + "models/grid.mtl", "newmtl grid\nKd 0.2 0.6 0.3\n");
    return *gate_;
  }

  // A worker held at the gate would keep the engine's teardown waiting.
  void TearDown() override {
    if (gate_) gate_->open();
    RunningProgram::TearDown();
    gate_.reset();
  }

 private:
  std::optional<FileGate> gate_;
};

// The pixels of two frames that differ by more than a rounding.
std::size_t differing_pixels(const std::vector<unsigned char>& a,
                             const std::vector<unsigned char>& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3) {
    bool off = false;
    for (std::size_t c = 0; c < 3; ++c) off = off || std::abs(int(a[i + c]) - int(b[i + c])) > 8;
    n += off;
  }
  return n;
}

// The generated data folder without the table's material file, and with
// room.mtl cut before its last material, the invisible one of the player
// volumes.
class ModelMaterials : public running_program::RunningProgram {
 protected:
  ModelMaterials() : RunningProgram(320, 180) {}

  void prepare(PoolEngine&) override {
    std::filesystem::remove(root() + "models/table.mtl");
    const std::string room = root() + "models/room.mtl";
    std::stringstream text;
    text << std::ifstream(room).rdbuf();
    const std::string whole = text.str();
    const std::size_t cut = whole.find("newmtl player_volume");
    if (cut != std::string::npos) std::ofstream(room) << whole.substr(0, cut);
  }

  // Frames until the intro has handed the game over, then the frame drawn
  // again with the clock standing: what it shows.
  std::vector<unsigned char> frame_after_intro() {
    past_intro();
    return frame_now();
  }
  std::vector<unsigned char> frame_now() {
    program_->display();
    return shown_frame();
  }
};

}  // namespace

TEST_F(ModelHandOver, AModelItsWorkerHasReadIsDrawnOnlyOnceHandedOver) {
  engine_->wait_for_loads();
  ASSERT_EQ(drawn_models().size(), 6u);
  // Every worker has read its model; the passes draw the models as they
  // were, empty, also in the frame that takes the completions.
  for (int frame = 0; frame < 2; ++frame) {
    if (frame > 0) frames(kFrame);
    for (const auto& [name, model] : drawn_models()) {
      SCOPED_TRACE(name);
      EXPECT_TRUE(model->faces().empty());
      EXPECT_TRUE(model->materials().empty());
      EXPECT_TRUE(model->opaque_material_names().empty() && model->opaque_vaos().empty());
    }
  }
  // The next frame runs them: each model is whole, in vertex arrays.
  frames(kFrame);
  EXPECT_FALSE(loading());
  for (const auto& [name, model] : drawn_models()) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(model->faces().empty());
    EXPECT_FALSE(model->opaque_vaos().empty());
    EXPECT_EQ(model->opaque_vaos().size(), model->opaque_material_names().size());
  }
}

// The frames run from the first, while the workers read; then, while a
// worker reads the grid into a piece of furniture, which the furniture pass
// draws from the frame it is added in (the start-up's workers may be done
// before the first frame draws). The grid's worker is held at its material
// file, so the frames run while it reads however fast it is; it goes on once
// the test opens the gate.
TEST_F(ModelHandOver, TheFramesDrawTheModelsWhileTheirWorkersReadThem) {
  while (loading() && testing_support::seconds_left() > 0.0) frames(kFrame);
  EXPECT_FALSE(loading());
  FileGate& gate = hold_grid_materials();
  ASSERT_TRUE(gate.made());
  const OBJRenderer& extra = engine_->furniture["extra"];
  ASSERT_EQ(engine_->load_obj_async(engine_->furniture["extra"], "grid", "extra_objects", true, {}),
            0);
  constexpr int kHeld = 3;
  for (int frame = 0; frame < kHeld; ++frame) {
    ASSERT_TRUE(loading()) << "the grid's load ended before frame " << frame
                           << " while the gate held its worker; the watchdog opened it: "
                           << gate.opened_by_watchdog();
    frames(kFrame);
    EXPECT_TRUE(extra.faces().empty());
  }
  EXPECT_FALSE(gate.opened_by_watchdog()) << "the frames waited for the held worker";
  gate.open();
  engine_->wait_for_loads();
  // What the last completions queued runs in the next frames.
  frames(0.2);
  EXPECT_FALSE(loading());
  for (const auto& [name, model] : drawn_models()) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(model->opaque_vaos().empty());
  }
  EXPECT_EQ(extra.faces().size(), 2u * 299 * 299);
  // The material the gate let through.
  EXPECT_TRUE(std::any_of(extra.materials().begin(), extra.materials().end(),
                          [](const WavefrontMTL& m) { return m.name() == "grid"; }));
  EXPECT_TRUE(extra.missing_materials().empty());
  EXPECT_FALSE(engine_->models["screen"].opaque_vaos().empty());
  EXPECT_FALSE(engine_->player_volumes().empty());
}

TEST_F(ModelMaterials, TheTableWithoutItsFileAndTheVolumesACutFileLacksDrawInTheDefaultMaterial) {
  const std::vector<unsigned char> shown = frame_after_intro();
  ASSERT_EQ(differing_pixels(frame_now(), shown), 0u) << "the frame is not the same again";
  const std::size_t some = shown.size() / 3 / 50;

  // The room's invisible volumes, whose material the cut file lacks, draw in
  // the default material: the frame differs from the one the whole file
  // gives, where their material, of alpha 0, puts them among the
  // transparent parts, which leave no trace.
  OBJRenderer& room = engine_->models["room"];
  EXPECT_EQ(room.missing_materials(), std::vector<std::string>{"player_volume"});
  WavefrontMTL volume;
  volume.rename("player_volume");
  volume.material().set_alpha(0.0f);
  room.materials().push_back(volume);
  room.opaque2transparent({"player_volume"});
  const std::vector<unsigned char> whole_file = frame_now();
  EXPECT_GT(differing_pixels(whole_file, shown), some);

  // The table's stand-in material is the default one; the table is in the
  // frame of the whole room file, drawn in it.
  OBJRenderer& table = engine_->table.model;
  ASSERT_EQ(table.materials().size(), 1u);
  EXPECT_TRUE(table.missing_materials().empty());
  const OBJRenderer drawn = table;
  table.clear_vaos();
  EXPECT_GT(differing_pixels(frame_now(), whole_file), some);
  table = drawn;

  room.transparent2opaque({"player_volume"});
  room.materials().pop_back();
  EXPECT_EQ(differing_pixels(frame_now(), shown), 0u);
  // The lookup named the material once over all the frames since the
  // start-up.
  EXPECT_EQ(
      testing_support::count_of(quiet_.err(), "OBJRenderer::material() not found: player_volume\n"),
      1u)
      << quiet_.err();
}
