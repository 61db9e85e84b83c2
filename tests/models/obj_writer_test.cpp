// The OBJ and MTL writers of OBJRenderer: the exact text, the options, file
// errors, round trips through the reader, and the extension helper.
#include "models/obj_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "model_text.h"
#include "models/obj_renderer.h"
#include "support/capture.h"
#include "support/data_root.h"
#include "support/file_size_limit.h"

using testing_support::FileSizeLimit;
using testing_support::material_named;
using testing_support::model_of;
using testing_support::OutputCapture;
using testing_support::TempDataRoot;

namespace {

// Every saved OBJ text starts with these two comment lines, so expected texts are built by
// prefixing them, and their length locates the first line after them.
const std::string kHeader = "# OBJ file created by Merivane, LLC.\n# www.merivane.com\n";

// Faces in model order: glass (transparent) with normals, red with all three
// indices, red without texture coordinates or normals and, once the fixture
// has cleared it, without an object name.
OBJRenderer fixture() {
  // The model has four vertices, three texture coordinates of three components and one normal.
  // Glass, object a, group top and smoothing 1 go to the first face, which has normals only. Red
  // goes to the next two faces: one with all three indices and one with vertex indices alone.
  OBJRenderer model = model_of(
      "mtllib scene.mtl\n"
      "v 1 2 3\nv 0.5 0 0\nv 0 1 0\nv 0 0 1\n"
      "vt 0 0 0\nvt 1 0 0\nvt 1 1 0\nvn 0 0 1\n"
      "o a\ng top\nusemtl glass\ns 1\nf 1//1 2//1 3//1\n"
      "usemtl red\nf 1/1/1 3/3/1 4/2/1\nf 1// 2// 3//\n");
  // This replaces whatever the reader made of scene.mtl. Glass with alpha 0.5 is the transparent
  // one, so the writer puts its face after both red faces.
  model.materials() = {material_named("glass", 0.5f), material_named("red", 1.0f)};
  // With the third face nameless, the writer omits "o" before it and states "o a" again before the
  // glass face that follows.
  model.faces()[2].object_name.clear();
  return model;
}

// The save must return 0. On failure EXPECT_EQ records it but the text is still returned, so the
// caller's comparison fails as well.
std::string text_of(const OBJRenderer& model, OBJSaveOptions options = OBJSaveOptions()) {
  std::ostringstream out;
  EXPECT_EQ(model.save(out, std::move(options)), 0);
  return out.str();
}

// The model written with the options and read back.
OBJRenderer round_trip(const OBJRenderer& model, OBJSaveOptions options = OBJSaveOptions()) {
  // This silences the reader while model_of parses the written text again.
  OutputCapture quiet;
  return model_of(text_of(model, std::move(options)));
}

// Compares the three attribute arrays and, face by face, every index list and name. The size
// ASSERT returns early, so the loop never reads past the shorter face list.
void expect_same_model(const OBJRenderer& read, const OBJRenderer& model) {
  EXPECT_EQ(read.vertices(), model.vertices());
  EXPECT_EQ(read.normals(), model.normals());
  EXPECT_EQ(read.tex_coords(), model.tex_coords());
  ASSERT_EQ(read.faces().size(), model.faces().size());
  for (std::size_t i = 0; i < model.faces().size(); ++i) {
    const OBJFace& a = read.faces()[i];
    const OBJFace& b = model.faces()[i];
    EXPECT_EQ(a.v, b.v) << "face " << i;
    EXPECT_EQ(a.vt, b.vt) << "face " << i;
    EXPECT_EQ(a.vn, b.vn) << "face " << i;
    EXPECT_EQ(a.object_name, b.object_name) << "face " << i;
    EXPECT_EQ(a.group_name, b.group_name) << "face " << i;
    EXPECT_EQ(a.material_name, b.material_name) << "face " << i;
    EXPECT_EQ(a.smoothing_group, b.smoothing_group) << "face " << i;
  }
}

}  // namespace

// Numbers use six-digit scientific notation, and each v, vn, vt and f line ends with a space
// before the newline.
TEST(OBJWriterTest, TextGroupsFacesByMaterialAndStatesOnlyChanges) {
  const OBJRenderer model = fixture();
  EXPECT_EQ(text_of(model), kHeader +
                                "mtllib scene.mtl\n"
                                "v 1.000000e+00 2.000000e+00 3.000000e+00 \n"
                                "v 5.000000e-01 0.000000e+00 0.000000e+00 \n"
                                "v 0.000000e+00 1.000000e+00 0.000000e+00 \n"
                                "v 0.000000e+00 0.000000e+00 1.000000e+00 \n"
                                "vn 0.000000e+00 0.000000e+00 1.000000e+00 \n"
                                "vt 0.000000e+00 0.000000e+00 0.000000e+00 \n"
                                "vt 1.000000e+00 0.000000e+00 0.000000e+00 \n"
                                "vt 1.000000e+00 1.000000e+00 0.000000e+00 \n"
                                // Opaque materials first; a face without an object name
                                // gets no "o", and the next face with one states it again.
                                "o a\ng top\nusemtl red\ns 1\n"
                                "f 1/1/1 3/3/1 4/2/1 \n"
                                "f 1// 2// 3// \n"
                                "o a\nusemtl glass\n"
                                "f 1//1 2//1 3//1 \n");
}

// The mtllib line keeps only the name after the last slash or backslash of mtl_file.
// scientific=false gives the short general form, and precision sets the digits after the point.
TEST(OBJWriterTest, OptionsAndObjectSelection) {
  OBJRenderer model = fixture();
  OBJSaveOptions options;
  options.scientific = false;
  options.mtl_file = "out/models\\room.mtl";
  const std::string general = text_of(model, options);
  EXPECT_EQ(general.substr(0, general.find("vn ")),
            kHeader + "mtllib room.mtl\nv 1 2 3 \nv 0.5 0 0 \nv 0 1 0 \nv 0 0 1 \n");

  options.mtl_file = "/room.mtl";
  // A path that is a slash and a name also loses the slash; 16 is the length of "mtllib
  // room.mtl\n".
  EXPECT_EQ(text_of(model, options).substr(kHeader.size(), 16), "mtllib room.mtl\n");

  options = OBJSaveOptions();
  options.precision = 2;
  EXPECT_NE(text_of(model, options).find("v 1.00e+00 2.00e+00 3.00e+00 \n"), std::string::npos);

  // Faces of excluded objects are not written.
  model.excluded_objects() = {"a"};
  // With object a excluded only the third face is left. It has no object name, and its group,
  // material and smoothing lines are still written.
  const std::string text = text_of(model);
  EXPECT_EQ(text.substr(text.rfind("vt ")),
            "vt 1.000000e+00 1.000000e+00 0.000000e+00 \n"
            "g top\nusemtl red\ns 1\nf 1// 2// 3// \n");
}

// The model from_faces builds from an empty face list writes the header alone, so the source
// vertices are not carried into it.
TEST(OBJWriterTest, ModelWithoutFacesWritesHeaderAndVerticesOnly) {
  const OBJRenderer model = model_of("v 1 2 3\n");
  EXPECT_EQ(text_of(model), kHeader + "v 1.000000e+00 2.000000e+00 3.000000e+00 \n");
  EXPECT_EQ(text_of(OBJRenderer()), kHeader);
  expect_same_model(round_trip(model), model);
  OutputCapture quiet;
  EXPECT_EQ(text_of(model_of("v 1 2 3\nv 0 1 0\nv 0 0 1\nf 1// 2// 3//\n").from_faces({})),
            kHeader);
}

TEST(OBJWriterTest, RoundTripKeepsGeometryAndEveryFace) {
  // Every corner form the writer produces, in one material so that the
  // faces keep their order.
  const OBJRenderer model = model_of(
      "v 1 2 3\nv -0.25 0 1e-07\nv 4 5 6\nv 0 0 1\n"
      "vt 0 0.5 0\nvt 1 0 0\nvt 0.125 1 0\nvn 0 0 1\nvn 0 1 0\n"
      "o box\ng sides\nusemtl m\ns off\n"
      "f 1/1/1 2/2/1 3/3/2\nf 1//2 3//2 4//1\nf 1/3 2/2 3/1 4/1\nf 4// 3// 1//\n");
  ASSERT_EQ(model.faces().size(), 4u);
  // The fourth face must parse with neither texture nor normal indices, or the bare corner form
  // would go untested.
  ASSERT_TRUE(model.faces()[3].vt.empty() && model.faces()[3].vn.empty());
  expect_same_model(round_trip(model), model);

  // Nine digits keep any float.
  OBJRenderer exact = model;
  // x / 3 + 1e-3 gives floats with no short decimal form; 1 becomes about 0.334333. The exact
  // read-back therefore depends on the precision option.
  for (float& x : exact.vertices()) x = x / 3.0f + 1e-3f;
  OBJSaveOptions options;
  options.precision = 9;
  expect_same_model(round_trip(exact, options), exact);
}

TEST(OBJWriterTest, TwoComponentTextureCoordinatesWriteOneLinePerVertex) {
  // A model filled from arrays, as render models arrive: two texture
  // components per vertex and one face per three vertices.
  OBJRenderer model;
  model.vertices() = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 0, 0, 0, 2, 0};
  model.normals() = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  model.tex_coords() = {0, 0, 1, 0, 0, 1, 1, 1, 0.5f, 0, 0, 0.5f};
  // This declares three components for vertices and normals and two for texture coordinates.
  model.attrib_depths({3, 3, 2, 0});
  // The 18 vertex floats make six vertices, grouped three per face into two faces that use texture
  // coordinates and normals.
  model.vertices2faces(3, true, true);
  OBJSaveOptions options;
  options.scientific = false;
  OutputCapture quiet;
  const std::string text = text_of(model, options);
  // Each vt line carries the two components as stored, and usemtl follows the last one directly.
  EXPECT_NE(text.find("vt 0 0 \nvt 1 0 \nvt 0 1 \nvt 1 1 \nvt 0.5 0 \nvt 0 0.5 \nusemtl"),
            std::string::npos)
      << text;

  // Read back, every corner names a coordinate that exists.
  const OBJRenderer read = model_of(text);
  // The reader stores three texture components per coordinate, so six coordinates fill 18 floats.
  ASSERT_EQ(read.tex_coords().size(), 6u * 3);
  EXPECT_EQ(read.faces().size(), 2u);
  // The second face's corners are vertices four to six, held zero-based as 3, 4, 5.
  EXPECT_EQ(read.faces()[1].vt, (std::vector<unsigned long long>{3, 4, 5}));
  // Coordinate 4 starts at float 12, and its s is 0.5 from the fifth written pair (0.5, 0).
  EXPECT_EQ(read.tex_coords()[3 * 4], 0.5f);
}

TEST(OBJWriterTest, MtlTextWritesEveryMaterialWithAMinimum) {
  OBJRenderer model = fixture();
  // A zero red component is written as the minimum 0.001, as the Kd line checked below shows.
  model.materials()[0].material().diffuse() = {0, 0.5f, 1, 1};
  std::ostringstream out;
  EXPECT_EQ(model.save_mtl(out), 0);
  std::ostringstream expected;
  expected << "# MTL file created by Merivane, LLC.\n# www.merivane.com\n";
  // Each material's own save, with six digits and minimum 0.001, builds the expected text, so only
  // the header and the material order are tested here.
  for (const WavefrontMTL& m : model.materials()) m.save(expected, 6, 0.001f);
  EXPECT_EQ(out.str(), expected.str());
  EXPECT_NE(out.str().find("Kd 0.001000 0.500000 1.000000 \n"), std::string::npos);

  std::istringstream in(out.str());
  OutputCapture quiet;
  const std::vector<WavefrontMTL> read = WavefrontMTL::load(in, true, false);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].name(), "glass");
  EXPECT_FLOAT_EQ(read[0].material().alpha(), 0.5f);
  EXPECT_EQ(read[1].name(), "red");
}

TEST(OBJWriterTest, FilesAndStreamFailures) {
  TempDataRoot root;
  const OBJRenderer model = fixture();
  {
    OutputCapture capture;
    EXPECT_EQ(model.save("models/scene.obj", OBJSaveOptions()), 0);
    // get_mtl_file gives models/scene.mtl, beside the OBJ file.
    EXPECT_EQ(model.save_mtl(OBJRenderer::get_mtl_file("models/scene.obj")), 0);
    EXPECT_EQ(capture.err(), "");
  }
  EXPECT_EQ(root.read("models/scene.obj"), text_of(model));
  std::ostringstream mtl;
  model.save_mtl(mtl);
  EXPECT_EQ(root.read("models/scene.mtl"), mtl.str());

  {
    OutputCapture capture;
    EXPECT_EQ(model.save("no/such/scene.obj", OBJSaveOptions()), -1);
    EXPECT_EQ(model.save_mtl("no/such/scene.mtl"), -1);
    // Only the OBJ save prints a message; the MTL save's -1 is silent.
    EXPECT_EQ(capture.err(), "OBJRenderer::save(): error writing file no/such/scene.obj\n");
  }

  // Streams that fail while writing, and a file whose bytes never arrive.
  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  // A stream that is already bad gives 1, not -1, which keeps a failed write apart from a file
  // that could not be opened.
  EXPECT_EQ(model.save(broken, OBJSaveOptions()), 1);
  EXPECT_EQ(model.save_mtl(broken), 1);
  {
    // A disk that fills after a few bytes of each file.
    FileSizeLimit full(16);
    // The files open, but writes beyond 16 bytes fail, so both saves return 1 as with the bad
    // stream.
    EXPECT_EQ(model.save("models/full.obj", OBJSaveOptions()), 1);
    EXPECT_EQ(model.save_mtl("models/full.mtl"), 1);
  }
}

TEST(OBJWriterTest, ReplaceExtension) {
  struct Case {
    std::string path, ext, expected;
  };
  const Case cases[] = {
      {"a.obj", "png", "a.png"},
      {"a.obj", ".png", "a.png"},
      {"a.obj", "", "a.obj"},
      {"a", "mtl", "a.mtl"},
      {"a.b.obj", "mtl", "a.b.mtl"},
      {"models/room.obj", "mtl", "models/room.mtl"},
      {"pack.v2/room", "mtl", "pack.v2/room.mtl"},
      {"pack.v2\\room.obj", "mtl", "pack.v2\\room.mtl"},
  };
  // A leading dot in the extension is not doubled, and an empty extension leaves the path
  // unchanged. A dot in a directory name, before a slash or backslash, is never taken as the
  // extension.
  for (const Case& c : cases)
    EXPECT_EQ(replace_ext(c.path, c.ext, '.'), c.expected) << c.path << " " << c.ext;
  EXPECT_EQ(OBJRenderer::get_mtl_file("models/room.obj"), "models/room.mtl");
}
