// The generated data folder: every file loads through the engine's readers
// without a warning, and holds the names, keys and sizes the game relies on.
#include "datagen/data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "audio/waveform.h"
#include "core/strings.h"
#include "core/vector_math.h"
#include "datagen/icosphere.h"
#include "render/texture.h"

namespace datagen_test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file into a string. Binary mode keeps every byte as stored, so the WAV header
// checks and the byte-for-byte comparison of two generator runs see exactly what is on disk.
std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// vertices() is one flat float array with three floats per vertex, so vertex i is read from
// elements 3i, 3i+1 and 3i+2. For example, i = 2 reads elements 6, 7 and 8. Nothing checks the
// range, so i must be below num_vertices().
Vec3 vertex(const OBJRenderer& m, unsigned long long i) {
  return {m.vertices()[3 * i], m.vertices()[3 * i + 1], m.vertices()[3 * i + 2]};
}

// Points spread over every triangle of the model's faces (corners, edge
// midpoints and inner points), for tests of where a model reaches.
std::vector<Vec3> surface_samples(const OBJRenderer& m, OBJRenderer::FaceList faces = {}) {
  // An empty list is replaced by what default_face_indices returns for an empty argument, so
  // callers may leave the list out.
  if (faces.empty()) faces = m.default_face_indices({});
  std::vector<Vec3> out;
  // Each triangle is sampled on a barycentric grid with n steps per edge. The points (i, j) with i
  // + j ≤ n number (n+1)(n+2)/2, which is 28 for n = 6, and include the corners, points along the
  // edges and inner points.
  const int n = 6;
  for (unsigned long long f : faces) {
    const OBJFace& face = m.faces()[f];
    // Each polygon is cut as a fan from its first corner: corners v0..v(m-1) give the triangles
    // (v0, vk, vk+1) for k = 1..m-2. A quad gives two triangles and a triangle gives one.
    for (std::size_t k = 1; k + 1 < face.v.size(); ++k) {
      const Vec3 a = vertex(m, face.v[0]), b = vertex(m, face.v[k]), c = vertex(m, face.v[k + 1]);
      for (int i = 0; i <= n; ++i)
        for (int j = 0; i + j <= n; ++j) {
          // s and t are weights along the edges ab and ac. Since both are at least 0 and s + t ≤
          // 1, the point stays in the triangle. For example, i = j = 3 gives s = t = 0.5, the
          // midpoint of bc.
          const float s = static_cast<float>(i) / n, t = static_cast<float>(j) / n;
          out.push_back(a + (b - a) * s + (c - a) * t);
        }
    }
  }
  // Corners and edges shared by neighbouring triangles appear once for each triangle. This does no
  // harm to the reach and clearance tests that use these points.
  return out;
}

// ---- Settings

TEST_F(DataFolderTest, SettingsSectionsLoadWithTheKeysTheGameReads) {
  // One expected setting. Only the section and key are required to exist; the value is compared
  // only when it is given.
  struct Entry {
    const char* section;
    const char* key;
    const char* value;  // nullptr: any non-empty value
  };
  const Entry entries[] = {
      {"basic_engine", "autostart_newgame", "1"},
      {"basic_engine", "autostart_human_players", "0"},
      {"basic_engine", "autostart_ai_players", "2"},
      {"video_settings", "fullscreen", "0"},
      {"video_settings", "resolution", "1280x720"},
      {"controls", "look_sensitivity", nullptr},
      {"controls", "look_inversion", "0 0 0"},
      {"controls", "walk_accel", nullptr},
      {"controls", "show_control_hints", "1"},
      {"controls", "gamepad_model", "gamepad.ini"},
      {"controls", "gamepad_offset", "0 -0.1 -0.4"},
      {"audio_settings", "side_hit_files", "sidehit.wav"},
      {"audio_settings", "pocket_files", "pocket.wav"},
      {"audio_settings", "ball_hit_files", "ballhit.wav"},
      {"audio_settings", "cue_hit_files", "cuehit.wav"},
      {"audio_settings", "bg_files", "bg-00.wav bg-01.wav bg-02.wav bg-03.wav"},
      {"audio_settings", "bg_on", "1"},
      {"audio_settings", "effects_on", "1"},
      {"audio_settings", "effects_volume", nullptr},
      {"audio_settings", "music_volume", nullptr},
      {"menu_audio_settings", "menu_arrow_sound", nullptr},
      {"menu_audio_settings", "menu_select_sound", nullptr},
      {"pool_objects", "room_model", nullptr},
      {"pool_objects", "table_model", nullptr},
      {"pool_objects", "cue_stick_model", nullptr},
      {"room_model", "screen_object", "Screen_Cube.019"},
      {"room_model", "point_lights_objects", nullptr},
  };
  EngineSettings s = settings();
  testing_support::OutputCapture capture;
  for (const Entry& e : entries) {
    // load_section must return 0 for every listed section. The ASSERT stops the test at the first
    // failure rather than piling errors on a section that did not load.
    ASSERT_EQ(s.load_section(e.section), 0) << e.section;
    // contains() must answer 1 for every key the table lists.
    ASSERT_EQ(s.contains(e.key, e.section), 1) << e.section << " " << e.key;
    const std::string value = s[e.section][e.key].str();
    // A null value is used for tuned numbers and file names whose exact text the game does not
    // depend on. Those are only required to be non-empty.
    if (e.value)
      EXPECT_EQ(value, e.value) << e.section << " " << e.key;
    else
      EXPECT_NE(value, "") << e.section << " " << e.key;
  }
  // Any warning printed while the sections load fails the test, even if every value matched.
  EXPECT_EQ(capture.err(), "");
}

TEST_F(DataFolderTest, FurnitureKeysNameABenchAChairAndAStool) {
  const ProgramCfg objects = cfg("pool_objects");
  std::set<std::string> kinds;
  // Only the key names are searched, not their values. One key may count for several words. Extra
  // keys are allowed, but each of the three words must appear in at least one key.
  for (const auto& [key, field] : objects.fields())
    for (const char* word : {"bench", "chair", "stool"})
      if (key.find(word) != std::string::npos) kinds.insert(word);
  EXPECT_EQ(kinds, (std::set<std::string>{"bench", "chair", "stool"}));
}

// ---- Models

TEST_F(DataFolderTest, EveryDescribedModelLoadsWithItsMaterials) {
  // The gamepad description is added by hand because it is named in the controls section, not in
  // pool_objects.
  std::vector<std::string> descriptions{"gamepad.ini"};
  const ProgramCfg objects = cfg("pool_objects");
  // Every value in pool_objects is treated as the name of a model description to load.
  for (const auto& [key, field] : objects.fields()) descriptions.push_back(field.str());
  // Seven names means pool_objects holds exactly six keys besides the gamepad. Adding a key to
  // that section changes this count.
  ASSERT_EQ(descriptions.size(), 7u);
  for (const std::string& d : descriptions) {
    const OBJRenderer model = load_model(d);
    EXPECT_GT(model.faces().size(), 0u) << d;
    for (const OBJFace& f : model.faces()) {
      // Every face must name a material the model defined. The ASSERT stops at the first missing
      // one, so one broken file does not produce thousands of failures.
      ASSERT_TRUE(model.have_material(f.material_name)) << d << " " << f.material_name;
      // Per-corner normal and texture indices are as many as the position indices. This keeps
      // vn[k] and vt[k] in range wherever v[k] is used.
      ASSERT_EQ(f.vn.size(), f.v.size()) << d;
      ASSERT_EQ(f.vt.size(), f.v.size()) << d;
    }
    // Normals are unit vectors and face the way the corners wind.
    for (const OBJFace& f : model.faces()) {
      // The normal computed from the positions follows the order in which the corners wind. Only
      // the stored normal of the first corner is compared against it.
      const Vec3 geometric = f.normal(model.vertices());
      const Vec3 stored{model.normals()[3 * f.vn[0]], model.normals()[3 * f.vn[0] + 1],
                        model.normals()[3 * f.vn[0] + 2]};
      ASSERT_NEAR(norm(stored), 1.0f, 1e-4f) << d;
      // A positive dot product means the stored normal is less than 90 degrees from the winding
      // normal, so it points to the same side of the face.
      ASSERT_GT(dot(geometric, stored), 0.0f) << d << " face of " << f.object_name;
    }
  }
}

TEST_F(DataFolderTest, IcospheresAreUnitSpheresThatGrowPerLevel) {
  const EngineSettings s = settings();
  for (int level = 1; level <= 6; ++level) {
    SCOPED_TRACE(level);
    char name[40];
    // The level is zero-padded to two digits; for example, level 3 names
    // icosphere/icosphere-03.obj.
    std::snprintf(name, sizeof name, "icosphere/icosphere-%02d.obj", level);
    // An empty path means find_model did not find the file.
    const std::string path = s.find_model(name);
    ASSERT_NE(path, "");
    OBJRenderer m;
    testing_support::OutputCapture capture;
    ASSERT_EQ(m.load(path), 0);
    EXPECT_EQ(capture.err(), "");
    // Each subdivision splits every triangle into four, so split is 4^(level-1). The vertex count
    // 10·split + 2 and face count 20·split follow Euler's formula with 30·split edges. Level 1
    // gives 12 and 20, the icosahedron; level 3 gives 162 and 320.
    const unsigned long long split = 1ull << (2 * (level - 1));
    EXPECT_EQ(m.num_vertices(), 10 * split + 2);
    EXPECT_EQ(m.faces().size(), 20 * split);
    // Normals are read with the vertex's own index, so the file must keep one normal per vertex in
    // the same order as the positions.
    for (unsigned long long i = 0; i < m.num_vertices(); ++i) {
      const Vec3 p = vertex(m, i);
      ASSERT_NEAR(norm(p), 1.0f, 2e-6f);
      const Vec3 n{m.normals()[3 * i], m.normals()[3 * i + 1], m.normals()[3 * i + 2]};
      ASSERT_NEAR(norm(n), 1.0f, 2e-6f);
      // For unit vectors, a dot product above 0.9999 keeps the normal within about 0.81 degrees of
      // the radial direction.
      ASSERT_GT(dot(n, p), 0.9999f);
    }
    for (const OBJFace& f : m.faces()) {
      ASSERT_EQ(f.v.size(), 3u);
      const Vec3 a = vertex(m, f.v[0]), b = vertex(m, f.v[1]), c = vertex(m, f.v[2]);
      // Counter-clockwise seen from outside.
      ASSERT_GT(dot(cross(b - a, c - a), a + b + c), 0.0f);
      // The texture coordinates follow the ball pictures' mapping and never
      // span the seam: no triangle smears the picture across it.
      float low = 10, high = -10;
      // Texture coordinates are stored with a stride of three floats; only the first two, u and v,
      // are checked here.
      for (int k = 0; k < 3; ++k) {
        const float u = m.tex_coords()[3 * f.vt[k]], v = m.tex_coords()[3 * f.vt[k] + 1];
        low = std::min(low, u), high = std::max(high, u);
        const Vec3 p = vertex(m, f.v[k]);
        // v must match sphere_uv exactly (within 1e-5) at every corner, the poles included.
        ASSERT_NEAR(v, datagen::sphere_uv(p)[1], 1e-5f);
        // Off the poles, u is the vertex's longitude (up to a whole turn).
        if (p[0] != 0.0f || p[2] != 0.0f) {
          // std::remainder with a divisor of 1 brings the difference into [-0.5, 0.5]. So u = 1.0
          // against a longitude of 0.0 gives 0 and passes. At the poles x and z are both 0, so the
          // longitude has no single value and u is not checked there.
          ASSERT_LT(std::fabs(std::remainder(u - datagen::sphere_uv(p)[0], 1.0f)), 1e-5f);
        }
      }
      // A triangle across the seam would have corners with u near 0 and near 1, a spread near 1.
      // Requiring less than half a turn rules that out.
      ASSERT_LT(high - low, 0.5f);
    }
    // From the first subdivision on, vertices on the seam carry two
    // coordinates.
    if (level > 1) {
      // Duplicated seam vertices give more texture coordinates than positions. The count is taken
      // with the same stride of three.
      EXPECT_GT(m.tex_coords().size() / 3, m.num_vertices());
    }
  }
}

TEST_F(DataFolderTest, RoomEnclosesTheIntroPathAndHoldsTheObjectsTheGameLooksUp) {
  const OBJRenderer room = load_model(cfg("pool_objects")["room_model"].str());
  // Index 0 holds the lower corner and index 1 the upper corner; component 1 is height. The floor
  // must sit near -1.2 and the ceiling near 2.8. The room must reach at least 6.5 out along x and
  // 5 along z on both sides.
  const auto bounds = room.lower_upper_bounds();
  EXPECT_NEAR(bounds[0][1], -1.2f, 0.05f);
  EXPECT_NEAR(bounds[1][1], 2.8f, 0.05f);
  EXPECT_LE(bounds[0][0], -6.5f);
  EXPECT_GE(bounds[1][0], 6.5f);
  EXPECT_LE(bounds[0][2], -5.0f);
  EXPECT_GE(bounds[1][2], 5.0f);

  // The intro carries the viewer along two cubic Bezier segments through
  // three waypoints; the whole path stays half a metre inside the walls.
  const std::array<Vec3, 3> w{{{-1.5f, 1.2f, -1.0f}, {-5.0f, -0.2f, -1.0f}, {-1.7f, 0.205f, 0}}};
  // The tangent at each waypoint; the first and last are zero.
  const std::array<Vec3, 3> t{{{0, 0, 0}, {-0.3f, -0.1f, 0.5f}, {0, 0, 0}}};
  // Scales each tangent into the distance from a waypoint to its inner control point.
  const float k = 6.25f;
  for (int i = 0; i < 2; ++i)
    for (int step = 0; step <= 100; ++step) {
      const float s = step / 100.0f;
      // For segment 0, p1 is w[0] because its tangent is zero. p2 = (-5, -0.2, -1) - 6.25·(-0.3,
      // -0.1, 0.5) = (-3.125, 0.425, -4.125). Only points on the curve are checked, not the
      // control points themselves.
      const Vec3 p1 = w[i] + t[i] * k, p2 = w[i + 1] - t[i + 1] * k;
      // The cubic Bernstein weights sum to one. s = 0 gives w[i] and s = 1 gives w[i+1], so the
      // two segments meet at the middle waypoint.
      const Vec3 p = w[i] * ((1 - s) * (1 - s) * (1 - s)) + p1 * (3 * s * (1 - s) * (1 - s)) +
                     p2 * (3 * s * s * (1 - s)) + w[i + 1] * (s * s * s);
      for (int a = 0; a < 3; ++a) {
        // Each coordinate must lie strictly inside the room's bounds pulled in by 0.5 on both
        // sides, at all 101 steps of both segments.
        ASSERT_GT(p[a], bounds[0][a] + 0.5f) << "segment " << i << " at " << s;
        ASSERT_LT(p[a], bounds[1][a] - 0.5f) << "segment " << i << " at " << s;
      }
    }

  // The screen: faces with texture coordinates spanning the picture.
  const ProgramCfg section = cfg("room_model");
  // These are the faces of the object named by screen_object; the other three arguments are left
  // empty or zero.
  const OBJRenderer::FaceList screen = room.filter_faces(section["screen_object"].str(), "", "", 0);
  ASSERT_FALSE(screen.empty());
  float u_low = 10, u_high = -10;
  for (unsigned long long f : screen)
    for (unsigned long long vt : room.faces()[f].vt) {
      // The index is checked against the number of stored coordinates before it is used to read
      // one.
      ASSERT_LT(vt, room.tex_coords().size() / 3);
      u_low = std::min(u_low, room.tex_coords()[3 * vt]);
      u_high = std::max(u_high, room.tex_coords()[3 * vt]);
    }
  // An exact 0 and 1 means the screen's faces span the whole width of the picture.
  EXPECT_EQ(u_low, 0.0f);
  EXPECT_EQ(u_high, 1.0f);

  // The lamps: every listed object has faces, in up to 8 separate panels
  // (one light each) below the ceiling.
  std::size_t clusters = 0;
  // Splits the setting's value into the lamp object names, each of which is looked up below.
  const std::vector<std::string> names = split(section["point_lights_objects"].str(), "");
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    const OBJRenderer::FaceList faces = room.filter_faces(name, "", "", 0);
    ASSERT_FALSE(faces.empty()) << name;
    // Builds a model holding only this lamp's faces. The size of the list faces_in_radius returns
    // for it is counted as that object's panels.
    const OBJRenderer lamps = room.from_faces(faces);
    clusters += lamps.faces_in_radius(1.0f).size();
    for (unsigned long long f : faces)
      EXPECT_GT(room.material(room.faces()[f]).material().emission()[0], 0.5f) << name;
  }
  // The bounds apply to the panels summed over all lamp objects, not to each object.
  EXPECT_GE(clusters, 1u);
  EXPECT_LE(clusters, 8u);

  // Where the player may walk: the listed volumes and no other, unseen (fully
  // transparent), holding where start-up and the intro's end put the viewer.
  const std::vector<std::string> volumes = split(section["player_volume_objects"].str(), "");
  // The volume names are split the same way as the lamp names.
  ASSERT_FALSE(volumes.empty());
  std::vector<std::string> objects;
  for (const std::string& object : room.unique_objects({}, false))
    if (object.rfind("player_volume_", 0) == 0) objects.push_back(object.substr(14));
  // The comparison is made as sets, so an unlisted volume object and a listed name without an
  // object both fail. Repeated names are ignored.
  EXPECT_EQ(std::set<std::string>(objects.begin(), objects.end()),
            std::set<std::string>(volumes.begin(), volumes.end()));
  // A point counts as inside if it is strictly within the bounding box of any one volume. A point
  // exactly on a box face counts as outside. Each call rebuilds the volume models.
  const auto inside = [&](const Vec3& p) {
    for (const std::string& name : volumes) {
      OBJRenderer box = room.from_faces(room.filter_faces("player_volume_" + name, "", "", 0));
      const auto b = box.calc_lower_upper_bounds({});
      if (p[0] > b[0][0] && p[0] < b[1][0] && p[1] > b[0][1] && p[1] < b[1][1] && p[2] > b[0][2] &&
          p[2] < b[1][2])
        return true;
    }
    return false;
  };
  // An alpha of exactly 0 on every volume face keeps the volumes unseen.
  for (const std::string& name : volumes)
    for (unsigned long long f : room.filter_faces("player_volume_" + name, "", "", 0))
      EXPECT_EQ(room.material(room.faces()[f]).material().alpha(), 0.0f) << name;
  // The first point is where start-up puts the viewer and the second is the intro's last waypoint.
  // The third, at the room's centre, must fall outside every volume.
  EXPECT_TRUE(inside({0.0f, 0.3f, 2.0f}));
  EXPECT_TRUE(inside(w[2]));
  EXPECT_FALSE(inside({0.0f, 0.3f, 0.0f}));  // the table
}

TEST_F(DataFolderTest, TableFrameStaysOutOfTheBoxAndClearOfThePockets) {
  const OBJRenderer table = load_model(cfg("pool_objects")["table_model"].str());
  // Half-extents of the box the table frame must stay out of.
  const Vec3 h{0.9f, 0.225f, 0.45f};
  // Pocket points sit a millimetre beyond the box's corners on every axis.
  const Vec3 c = h + Vec3{0.001f, 0.001f, 0.001f};
  std::vector<Vec3> pockets;
  // The eight box corners, plus the points at x = 0 on the four edges running along x. The sx > 0
  // test adds each of those once, which makes twelve.
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        pockets.push_back({sx * c[0], sy * c[1], sz * c[2]});
        if (sx > 0) pockets.push_back({0, sy * c[1], sz * c[2]});
      }
  ASSERT_EQ(pockets.size(), 12u);
  std::array<bool, 12> edges_reached{};
  // Every sampled point of the table is tested: none may be strictly inside the box, and each must
  // be at least the given distance from every pocket point.
  for (const Vec3& p : surface_samples(table)) {
    const bool inside = std::fabs(p[0]) < h[0] && std::fabs(p[1]) < h[1] && std::fabs(p[2]) < h[2];
    ASSERT_FALSE(inside) << p[0] << " " << p[1] << " " << p[2];
    for (const Vec3& pocket : pockets)
      ASSERT_GE(norm(p - pocket), 0.0909251f) << p[0] << " " << p[1] << " " << p[2];
    // Which of the 12 box edges this point lies along, within 8 cm.
    int e = 0;
    for (int axis = 0; axis < 3; ++axis) {
      // The other two axes are taken in cyclic order: axis 0 gives (1, 2), axis 1 gives (2, 0),
      // axis 2 gives (0, 1). The edge number is e = 4·axis + 2·(sb > 0) + (sd > 0). For example,
      // axis 1 with sb = +1 and sd = -1 is edge 6.
      const int b = (axis + 1) % 3, d = (axis + 2) % 3;
      for (float sb : {-1.0f, 1.0f})
        for (float sd : {-1.0f, 1.0f}) {
          // A point is along an edge if it lies within the edge's length on its own axis and
          // within 8 cm of both box faces that meet there.
          if (std::fabs(p[axis]) < h[axis] && std::fabs(p[b] - sb * h[b]) < 0.08f &&
              std::fabs(p[d] - sd * h[d]) < 0.08f)
            edges_reached[e] = true;
          ++e;
        }
    }
  }
  // Each of the twelve box edges must have the frame near it somewhere.
  for (bool reached : edges_reached) EXPECT_TRUE(reached);
  // Legs stand on the floor.
  EXPECT_NEAR(table.lower_upper_bounds()[0][1], -1.2f, 0.02f);
}

// Two faces of a model that lie back to back: in one plane, facing opposite
// ways, sharing an area. Drawn without culling, both show where a clip
// plane opens the solid between them, and flicker through each other.
struct BackToBack {
  // Indices of the two faces in the model that was searched. a comes first in the order of plane
  // offsets.
  unsigned long long a, b;
};

std::vector<BackToBack> faces_back_to_back(const OBJRenderer& m) {
  // A face laid into its plane: the plane's unit normal turned so that its
  // largest component is positive, whether the face looks the other way,
  // the plane's offset along that normal, and the corners in two
  // coordinates of the plane, counter-clockwise.
  using Corners = std::vector<std::array<float, 2>>;
  struct Laid {
    unsigned long long face;
    bool turned;
    float offset;
    Corners corners;
  };
  // Shoelace formula: the area is positive for counter-clockwise corners. The unit square (0,0),
  // (1,0), (1,1), (0,1) sums to 2 and gives 1.
  const auto area = [](const Corners& c) {
    float twice = 0;
    for (std::size_t k = 0; k < c.size(); ++k) {
      const auto& p = c[k];
      const auto& q = c[(k + 1) % c.size()];
      twice += p[0] * q[1] - q[0] * p[1];
    }
    return twice / 2;
  };
  // The common part of two convex counter-clockwise polygons: a clipped by
  // each edge of b.
  const auto common = [](Corners a, const Corners& b) {
    // Clips a against each edge of b in turn, stopping early once nothing is left.
    for (std::size_t k = 0; k < b.size() && !a.empty(); ++k) {
      const auto& p = b[k];
      const auto& q = b[(k + 1) % b.size()];
      const auto side = [&](const std::array<float, 2>& r) {
        // The cross product of the edge pq with the vector to r. It is positive left of the edge,
        // which is inside for a counter-clockwise b.
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
      };
      Corners kept;
      for (std::size_t i = 0; i < a.size(); ++i) {
        const auto& r = a[i];
        const auto& s = a[(i + 1) % a.size()];
        const float sr = side(r), ss = side(s);
        // Corners on an edge count as kept, so faces that only touch keep a zero-area sliver.
        if (sr >= 0) kept.push_back(r);
        if ((sr >= 0) != (ss >= 0)) {
          // sr and ss have opposite signs here, so sr - ss is never 0. For example, sr = 2 and ss
          // = -2 give t = 0.5, the midpoint of rs.
          const float t = sr / (sr - ss);
          kept.push_back({r[0] + (s[0] - r[0]) * t, r[1] + (s[1] - r[1]) * t});
        }
      }
      a = std::move(kept);
    }
    return a;
  };

  // Faces grouped by the direction of their plane (to a thousandth), each
  // group sorted by offset: back-to-back faces are neighbours there.
  std::map<std::array<long, 3>, std::vector<Laid>> planes;
  for (unsigned long long f = 0; f < m.faces().size(); ++f) {
    const OBJFace& face = m.faces()[f];
    std::vector<Vec3> p;
    for (unsigned long long v : face.v) p.push_back(vertex(m, v));
    Vec3 n{0, 0, 0};  // Newell's normal: twice the area along the normal
    for (std::size_t k = 0; k < p.size(); ++k) n += cross(p[k], p[(k + 1) % p.size()]);
    // Faces with no area have no plane and are skipped.
    if (norm(n) < 1e-9f) continue;
    n = normalized(n);
    int big = 0;
    for (int a = 1; a < 3; ++a)
      if (std::fabs(n[a]) > std::fabs(n[big])) big = a;
    // Flipping the normal so its largest component is positive puts faces that look opposite ways
    // into the same group. turned records which way each face looked.
    const bool turned = n[big] < 0;
    if (turned) n = -n;
    // The helper axis is never parallel to n. When x is n's largest component, the y axis is used;
    // otherwise n cannot lie along x. u and w then form a unit frame within the plane.
    const Vec3 u = normalized(cross(n, big == 0 ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
    const Vec3 w = cross(n, u);
    Laid laid{f, turned, dot(n, p[0]), {}};
    for (const Vec3& q : p) laid.corners.push_back({dot(q, u), dot(q, w)});
    // Reversing makes the corners counter-clockwise whichever way the face looked, as common()
    // requires.
    if (area(laid.corners) < 0) std::reverse(laid.corners.begin(), laid.corners.end());
    // For example, the normal (0, 0.70711, 0.70711) gives the key (0, 707, 707).
    const std::array<long, 3> key{std::lround(n[0] * 1000), std::lround(n[1] * 1000),
                                  std::lround(n[2] * 1000)};
    planes[key].push_back(std::move(laid));
  }
  std::vector<BackToBack> out;
  for (auto& [key, group] : planes) {
    // Sorting by offset makes faces of one plane neighbours. The inner loop stops at the first
    // face 1e-5 or more further along the normal.
    std::sort(group.begin(), group.end(),
              [](const Laid& a, const Laid& b) { return a.offset < b.offset; });
    for (std::size_t i = 0; i < group.size(); ++i)
      for (std::size_t j = i + 1; j < group.size() && group[j].offset - group[i].offset < 1e-5f;
           ++j)
        if (group[i].turned != group[j].turned &&
            area(common(group[i].corners, group[j].corners)) > 1e-6f)
          out.push_back({group[i].face, group[j].face});
  }
  return out;
}

// The eye may come within the near plane of the rails, leaning over the
// frame.
TEST_F(DataFolderTest, TableRailsHaveNoFacesBackToBack) {
  const OBJRenderer table = load_model(cfg("pool_objects")["table_model"].str());
  // Only faces matching "rails" are searched, copied into a model of their own.
  const OBJRenderer rails = table.from_faces(table.filter_faces("rails", "", "", 0));
  ASSERT_GT(rails.faces().size(), 0u);
  const std::vector<BackToBack> pairs = faces_back_to_back(rails);
  std::ostringstream listed;
  // Names the materials of each pair and the first corner of the first face, so a failure says
  // where to look.
  for (const BackToBack& p : pairs) {
    const OBJFace &a = rails.faces()[p.a], &b = rails.faces()[p.b];
    listed << "\n  " << a.material_name << " and " << b.material_name << " at "
           << vertex(rails, a.v[0]);
  }
  EXPECT_EQ(pairs.size(), 0u) << listed.str();
}

TEST_F(DataFolderTest, CueRunsAlongZFromButtToTipWithATipMaterialOfItsOwn) {
  const OBJRenderer cue = load_model(cfg("pool_objects")["cue_stick_model"].str());
  const auto bounds = cue.lower_upper_bounds();
  // The cue must start at exactly z = 0 and end at z = 0.9144.
  EXPECT_FLOAT_EQ(bounds[0][2], 0.0f);
  EXPECT_FLOAT_EQ(bounds[1][2], 0.9144f);
  float butt = 0, tip = 0;
  std::set<std::string> tip_materials, shaft_materials;
  // Radius is measured in the x-y plane, and only at vertices lying exactly on the end planes. The
  // bounds check above is what makes those exact matches possible.
  for (unsigned long long i = 0; i < cue.num_vertices(); ++i) {
    const Vec3 p = vertex(cue, i);
    const float r = std::hypot(p[0], p[1]);
    if (p[2] == 0.0f) butt = std::max(butt, r);
    if (p[2] == 0.9144f) tip = std::max(tip, r);
  }
  EXPECT_NEAR(butt, 0.0127f, 1e-5f);
  EXPECT_NEAR(tip, 0.0065f, 1e-5f);
  // The faces at the tip's end and those short of the ferrule.
  for (const OBJFace& f : cue.faces()) {
    // high is the face's furthest reach along z. Faces that reach the tip's plane are tip faces.
    // Faces wholly short of 0.89 are shaft faces. Faces between the two belong to neither set.
    float high = 0;
    for (unsigned long long v : f.v) high = std::max(high, vertex(cue, v)[2]);
    if (high == 0.9144f) tip_materials.insert(f.material_name);
    if (high < 0.89f) shaft_materials.insert(f.material_name);
  }
  // Exactly one material must cover the tip's end, and no shaft face may use it.
  ASSERT_EQ(tip_materials.size(), 1u);
  EXPECT_EQ(shaft_materials.count(*tip_materials.begin()), 0u);
}

TEST_F(DataFolderTest, FurnitureStandsInOneQuadrantAwayFromTheTable) {
  const OBJRenderer room = load_model(cfg("pool_objects")["room_model"].str());
  const auto walls = room.lower_upper_bounds();
  for (const char* piece : {"bench", "chair", "stool"}) {
    const OBJRenderer m = load_model(cfg("pool_objects")[piece].str());
    const auto b = m.lower_upper_bounds();
    // Positive minimum x and z put every piece in the quadrant where both are positive.
    EXPECT_GT(b[0][0], 0.0f) << piece;
    EXPECT_GT(b[0][2], 0.0f) << piece;
    // At least a metre from the table frame, whose outside is within
    // (1.0, 0.55) of the centre.
    EXPECT_GT(std::max(b[0][0] - 1.0f, b[0][2] - 0.55f), 1.0f) << piece;
    // Each piece's lowest point must be within a centimetre of the room's floor.
    EXPECT_NEAR(b[0][1], walls[0][1], 0.01f) << piece;
    EXPECT_LT(b[1][0], walls[1][0]) << piece;
    EXPECT_LT(b[1][2], walls[1][2]) << piece;
  }
}

// Seen from outside the room (where nothing keeps the viewer from going in a
// headset), two faces in one plane flicker through each other: only the
// room's shell lies in its walls, floor and ceiling; the fittings and the
// furniture stand off them.
TEST_F(DataFolderTest, OnlyTheShellLiesInTheRoomsWallsFloorAndCeiling) {
  const OBJRenderer room = load_model(cfg("pool_objects")["room_model"].str());
  const auto shell = room.lower_upper_bounds();
  // True only when every corner lies exactly on one of the six bounding planes of the room. A face
  // with just some corners there does not count.
  const auto in_shell_plane = [&shell](const OBJRenderer& m, const OBJFace& face) {
    for (int a = 0; a < 3; ++a)
      for (int side = 0; side < 2; ++side) {
        bool all = true;
        for (unsigned long long v : face.v) all = all && vertex(m, v)[a] == shell[side][a];
        if (all) return true;
      }
    return false;
  };
  // Faces of these three objects are the only ones allowed in the shell planes.
  const std::set<std::string> shell_objects{"walls", "ceiling", "floor"};
  for (const OBJFace& face : room.faces())
    if (!shell_objects.count(face.object_name))
      EXPECT_FALSE(in_shell_plane(room, face)) << face.object_name;
  // Furniture vertices are tested against the room's bounds, not their own.
  for (const char* piece : {"bench", "chair", "stool"}) {
    const OBJRenderer m = load_model(cfg("pool_objects")[piece].str());
    for (const OBJFace& face : m.faces()) EXPECT_FALSE(in_shell_plane(m, face)) << piece;
  }
}

TEST_F(DataFolderTest, GamepadHasAnObjectForEveryPart) {
  const ProgramCfg description = cfg("gamepad.ini");
  // The description's obj_file value must contain gamepad_v1.
  EXPECT_NE(description["obj_file"].str().find("gamepad_v1"), std::string::npos);
  const OBJRenderer pad = load_model("gamepad.ini");
  const std::set<std::string> objects = pad.unique_objects({}, false);
  // unique_objects gives a set, so a count of 1 means the part's object exists.
  for (const char* part :
       {"A_button", "B_button", "X_button", "Y_button", "A_label", "B_label", "X_label", "Y_label",
        "L1_button", "R1_button", "L2_button", "R2_button", "Start_button", "Back_button",
        "Power_button", "D_pad", "L_thumb", "R_thumb", "Body"})
    EXPECT_EQ(objects.count(part), 1u) << part;
}

// ---- Pictures

TEST_F(DataFolderTest, PicturesDecodeAtTheirSizes) {
  // A width of 0 means any size is accepted.
  struct Expected {
    std::string file;
    unsigned width, height;
    bool transparent_corner;
  };
  std::vector<Expected> expected;
  // All sixteen ball pictures must be 512 by 256.
  for (int n = 0; n < 16; ++n)
    expected.push_back({"Ball" + std::to_string(n) + ".png", 512, 256, false});
  expected.push_back({"solid_felt_4.png", 0, 0, false});
  expected.push_back({"tlv-transp.png", 0, 0, true});
  expected.push_back({"merv-banner.png", 0, 0, false});
  expected.push_back({"merivane(R)-ecl-transp.png", 0, 0, true});
  for (const char* hint : {"gamepad_A", "gamepad_B", "gamepad_X", "gamepad_Y", "gamepad_Dpad",
                           "gamepad_Start", "gamepad_L_thumb", "gamepad_R_thumb", "keyboard_Enter",
                           "keyboard_Esc", "keyboard_arrows", "keyboard_WSAD", "mouse"})
    expected.push_back({std::string("controls/") + hint + ".png", 0, 0, true});
  const EngineSettings s = settings();
  testing_support::OutputCapture capture;
  for (const Expected& e : expected) {
    const std::string path = s.find_texture(e.file);
    ASSERT_NE(path, "") << e.file;
    Texture t;
    // The other three arguments choose how the file is read and stored; they are the same for
    // every picture.
    ASSERT_EQ(t.load_png(path, false, false, true), 0) << e.file;
    if (e.width) {
      EXPECT_EQ(t.width(), e.width) << e.file;
      EXPECT_EQ(t.height(), e.height) << e.file;
    }
    // Every picture, sized or not, must hold more than 64×64 pixels.
    EXPECT_GT(t.width() * t.height(), 64u * 64u) << e.file;
    // Rows are bottom first after loading: byte 3 is the bottom-left alpha.
    ASSERT_EQ(t.bytes_per_pixel(), Texture::kRGBA) << e.file;
    // A transparent corner requires an alpha of exactly 0; an opaque one requires any nonzero
    // alpha.
    EXPECT_EQ(t.pixels()[3] == 0, e.transparent_corner) << e.file;
  }
  EXPECT_EQ(capture.err(), "");
}

TEST_F(DataFolderTest, BallPicturesCarryTheirColoursAndNumbers) {
  // Colour of a ball picture at (u, v), v = 0 at the bottom row.
  auto sample = [](const Texture& t, float u, float v) {
    // Coordinates are truncated to whole pixels; u and v must stay below 1 to land inside a row.
    // For example, u = 0.5 gives x = 256 on a width of 512, and v = 0.95 gives y = 243 on a height
    // of 256.
    const unsigned x = static_cast<unsigned>(u * t.width()),
                   y = static_cast<unsigned>(v * t.height());
    // Four bytes per pixel, with rows stored one after another from the bottom.
    const unsigned char* p = &t.pixels()[4 * (std::size_t(y) * t.width() + x)];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  auto whitish = [](std::array<int, 3> c) { return c[0] > 220 && c[1] > 220 && c[2] > 200; };
  // Row (n-1) % 8 is the colour of ball n, so ball 9 shares row 0 with ball 1.
  const std::array<std::array<int, 3>, 8> colours{{{250, 199, 15},
                                                   {15, 51, 184},
                                                   {214, 18, 18},
                                                   {92, 31, 143},
                                                   {250, 112, 13},
                                                   {10, 122, 51},
                                                   {122, 15, 26},
                                                   {10, 10, 11}}};
  for (int n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    Texture t;
    ASSERT_EQ(t.load_png(settings().find_texture("Ball" + std::to_string(n) + ".png"), false, false,
                         true),
              0);
    // Pole and the number's disc side on: white for the cue ball and stripes.
    const std::array<int, 3> pole = sample(t, 0.5f, 0.95f), band = sample(t, 0.5f, 0.5f);
    if (n == 0) {
      EXPECT_TRUE(whitish(pole));
      EXPECT_TRUE(whitish(band));
      continue;
    }
    const std::array<int, 3> colour = colours[(n - 1) % 8];
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(band[i], colour[i], 2);
    // Balls above 8 have white poles. Balls 1 to 8 carry their colour at the pole too.
    if (n > 8)
      EXPECT_TRUE(whitish(pole));
    else
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(pole[i], colour[i], 2);
    // The number's disc is white at its rim on both sides, the digits dark.
    for (float u : {0.25f, 0.75f}) {
      // The point 30 pixels right of each disc centre, at mid-height, must be white.
      EXPECT_TRUE(whitish(sample(t, u + 30.0f / 512, 0.5f)));
      int dark = 0;
      // The window is 25 by 29 samples, 725 in all. More than 40 of them must be dark, with
      // channels summing below 150.
      for (int dx = -12; dx <= 12; ++dx)
        for (int dy = -14; dy <= 14; ++dy) {
          const auto c = sample(t, u + dx / 512.0f, 0.5f + dy / 256.0f);
          dark += c[0] + c[1] + c[2] < 150;
        }
      EXPECT_GT(dark, 40);
    }
  }
}

// ---- Sounds

TEST_F(DataFolderTest, SoundsAreMonoPcm16WavFilesUnderTheirSettingNames) {
  std::vector<std::string> names;
  const ProgramCfg audio = cfg("audio_settings");
  for (const char* key :
       {"side_hit_files", "pocket_files", "ball_hit_files", "cue_hit_files", "bg_files"})
    for (const std::string& name : split(audio[key].str(), "")) names.push_back(name);
  const ProgramCfg menu = cfg("menu_audio_settings");
  // Every menu key except the gain settings names a sound file.
  for (const auto& [key, field] : menu.fields())
    if (key.find("_gain") == std::string::npos) names.push_back(field.str());
  // The eight names from the game keys (four effects and four music tracks) leave two for the
  // menu.
  ASSERT_EQ(names.size(), 10u);
  const EngineSettings s = settings();
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string path = s.find_sound(name);
    ASSERT_NE(path, "");
    const std::string bytes = file_bytes(path);
    // 44 bytes is the plain header with only the fmt and data chunks.
    ASSERT_GE(bytes.size(), 44u);
    // Reads little-endian values regardless of the machine's byte order.
    auto u16 = [&](std::size_t at) {
      return unsigned(static_cast<unsigned char>(bytes[at])) |
             unsigned(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // With this size and the data size equal to the file size minus 44, no other chunk may appear
    // in the file.
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1u);      // PCM
    EXPECT_EQ(u16(22), 1u);      // mono
    EXPECT_EQ(u32(24), 22050u);  // frames per second
    // 22050 frames per second times 2 bytes per frame gives 44100 bytes per second, the figure
    // used for the duration.
    EXPECT_EQ(u32(28), 44100u);  // bytes per second
    EXPECT_EQ(u16(32), 2u);      // bytes per frame
    EXPECT_EQ(u16(34), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(u32(40), bytes.size() - 44);
    const double seconds = (bytes.size() - 44) / 44100.0;
    EXPECT_GT(seconds, 0.05);
    // Effects are short, music tracks long enough to be tracks.
    if (name.rfind("bg-", 0) == 0)
      EXPECT_GT(seconds, 10.0);
    else
      EXPECT_LT(seconds, 1.0);
    // The samples are not silent.
    int peak = 0;
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
      peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(u16(at)))));
    // The peak must exceed 8000, about a quarter of full scale.
    EXPECT_GT(peak, 8000);
  }
}

TEST_F(DataFolderTest, SoundsLoadThroughTheEngineWavReader) {
  const EngineSettings s = settings();
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(root() + "sounds"))
    files.push_back(entry.path().filename().string());
  // The folder must hold the same ten files that the settings name.
  ASSERT_EQ(files.size(), 10u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Waveform wave;
    testing_support::OutputCapture capture;
    ASSERT_EQ(wave.load(s.find_sound(file), true, false, false), 0);
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(wave.channel_samples().size(), 1u);
    EXPECT_EQ(wave.sample_rate(), 22050u);
    EXPECT_EQ(wave.al_format(), 0x1101);  // AL_FORMAT_MONO16
    // Two bytes per sample plus the 44-byte header must equal the file size.
    EXPECT_EQ(wave.samples().size() * 2 + 44, fs::file_size(root() + "sounds/" + file));
    EXPECT_GT(wave.duration(), 0.05);
  }
}

// ---- The folder as a whole

TEST_F(DataFolderTest, TwoRunsWriteTheSameBytesWithinTheSizeBudget) {
  testing_support::TempDataRoot second;
  // Generates a second folder in a fresh temporary root to compare against the fixture's.
  const datagen::GeneratedFiles again = datagen::generate_data(second.path().string());
  ASSERT_EQ(again.error, "");
  std::uintmax_t total = 0;
  std::set<std::string> listed(again.files.begin(), again.files.end());
  std::set<std::string> found;
  // Walks the fixture's folder and compares each file with the file at the same relative path in
  // the second run.
  for (const auto& entry : fs::recursive_directory_iterator(root())) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), root()).string();
    found.insert(relative);
    total += entry.file_size();
    ASSERT_EQ(file_bytes(entry.path()), file_bytes(second.path() / relative)) << relative;
  }
  // The files the generator reports must be exactly the files found on disk.
  EXPECT_EQ(found, listed);
  // The whole folder must stay under 15 MiB.
  EXPECT_LT(total, 15u * 1024 * 1024);
}

}  // namespace
}  // namespace datagen_test
