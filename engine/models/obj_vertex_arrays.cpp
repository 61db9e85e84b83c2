// OBJRenderer's per-material attribute arrays, vertex-array objects and drawing.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <numeric>

#include "core/vector_math.h"
#include "models/obj_renderer.h"
#include "render/gl.h"

// ---- Attribute arrays

OBJRenderer::FaceList OBJRenderer::drawable_faces(FaceList faces,
                                                  unsigned long long* skipped) const {
  faces = listed(std::move(faces));
  const unsigned long long vertex_count = num_vertices();
  // remove_if keeps the faces whose vertex indices are all below num_vertices(), in their order,
  // and moves them to the front; the rest lie past `outside`.
  const auto outside = std::remove_if(faces.begin(), faces.end(), [&](unsigned long long f) {
    return !faces_[f].vertices_in_range(vertex_count);
  });
  // The count is taken before the erase, while `outside` still marks where the rejected faces
  // begin. For example, 10 faces with 2 out of range give 2.
  if (skipped) *skipped = static_cast<unsigned long long>(faces.end() - outside);
  faces.erase(outside, faces.end());
  return faces;
}

std::vector<float> OBJRenderer::build_buffer(unsigned depth, const std::vector<float>& data,
                                             const FaceList& drawable, AttributeType type,
                                             bool reverse) const {
  // A missing attribute (no normals, say) gives an empty array rather than one of zeros;
  // all_empty() in vao() relies on this.
  if (data.empty()) return {};
  unsigned long long triangles = 0;
  for (unsigned long long f : drawable) triangles += faces_[f].num_triangles();
  std::vector<float> out;
  // Each triangle has 3 corners of `depth` floats. For example, 5 triangles of depth 3 reserve 45
  // floats.
  out.reserve(triangles * depth * 3);
  for (unsigned long long f : drawable)
    faces_[f].append_triangle_attributes(depth, data, type, reverse, out);
  return out;
}

std::vector<float> OBJRenderer::construct_buffer(unsigned depth, const std::vector<float>& data,
                                                 FaceList faces, AttributeType type,
                                                 bool reverse) const {
  // Checked here too, so the faces are not filtered when there is nothing to gather.
  if (data.empty()) return {};
  // With a null counter, faces outside the vertex list are dropped without a message.
  return build_buffer(depth, data, drawable_faces(std::move(faces), nullptr), type, reverse);
}

OBJRenderer::Attributes OBJRenderer::construct_attributes(FaceList faces, bool reverse) const {
  unsigned long long skipped = 0;
  const FaceList drawable = drawable_faces(std::move(faces), &skipped);
  if (skipped > 0)
    std::cerr << "OBJRenderer::construct_attributes(): " << skipped
              << " faces skipped: vertex indices outside the vertex list" << std::endl;
  // The order (positions, normals, texture coordinates) is the one make_vao reads as indices 0, 1
  // and 2. All three are built from the same face list, so their triangles correspond one to one.
  return {build_buffer(3, vertices_, drawable, ATTRIB_VERTEX, reverse),
          build_buffer(3, normals_, drawable, ATTRIB_NORMAL, reverse),
          build_buffer(3, tex_coords_, drawable, ATTRIB_TEXCOORD, reverse)};
}

OBJRenderer::Attributes OBJRenderer::construct_material_attributes(const std::string& name) const {
  const FaceList faces = material_faces(name, true, true);
  // An empty list would stand for every face.
  if (faces.empty()) return {};
  return construct_attributes(faces, false);
}

int OBJRenderer::construct_material_attributes(const std::string& name, bool opaque) {
  const FaceList faces = material_faces(name, true, true);
  // -1 stores nothing; 0 replaces any arrays stored earlier under the same name.
  if (faces.empty()) return -1;
  (opaque ? opaque_attributes_ : transparent_attributes_)[name] =
      construct_attributes(faces, false);
  return 0;
}

void OBJRenderer::construct_materials_attributes(const std::vector<std::string>& names,
                                                 bool opaque) {
  // The pending transform runs before any arrays are built, so they hold the transformed vertices.
  apply_vao_transform();
  AttributeMap& stored = opaque ? opaque_attributes_ : transparent_attributes_;
  // One pass over the faces for all the names, not one per name.
  const std::map<std::string, FaceList> faces = faces_by_material(names);
  for (const std::string& name : names) {
    // at() throws std::out_of_range if the map has no entry for a name.
    const FaceList& listed_faces = faces.at(name);
    // A name whose faces are all gone gets no new entry, and an entry stored for it earlier stays.
    if (!listed_faces.empty()) stored[name] = construct_attributes(listed_faces, false);
  }
}

void OBJRenderer::report_materials(const std::vector<std::string>& names, bool opaque) {
  std::cout << (opaque ? "opaque materials: " : "transparent materials: ");
  for (const std::string& name : names) std::cout << name << ", ";
  std::cout << std::endl;
}

void OBJRenderer::construct_materials_attributes(bool opaque) {
  std::vector<std::string>& names = opaque ? opaque_names_ : transparent_names_;
  // The chosen member list is overwritten through the reference, so it keeps the names found. The
  // empty face list passed here means every face.
  names = opaque ? opaque_materials({}) : transparent_materials({});
  report_materials(names, opaque);
  // A copy is passed, so the callee never reads a member list that the same call could change.
  construct_materials_attributes(std::vector<std::string>(names), opaque);
}

const WavefrontMTL& OBJRenderer::material_or_default(const std::string& name) const {
  // One default material, built on first use and shared by every call, so the returned reference
  // stays valid.
  static const WavefrontMTL fallback;
  return have_material(name) ? material(name) : fallback;
}

std::vector<std::string> OBJRenderer::materials_by_opacity(FaceList faces, bool opaque) const {
  std::vector<std::string> out;
  // A name without a material sorts with the default material, which is
  // opaque.
  for (const std::string& name : unique_materials(std::move(faces)))
    if (material_or_default(name).opaque() == opaque) out.push_back(name);
  return out;
}

std::vector<std::string> OBJRenderer::opaque_materials(FaceList faces) const {
  return materials_by_opacity(std::move(faces), true);
}

std::vector<std::string> OBJRenderer::transparent_materials(FaceList faces) const {
  return materials_by_opacity(std::move(faces), false);
}

// ---- Vertex-array objects

namespace {

// The draw mode is set before create() and bind(). construct_indexed then fills the bound VAO from
// the three arrays at their locations and depths.
VAO make_vao(const OBJRenderer::Attributes& arrays, const std::array<int, 3>& locations,
             const std::array<unsigned int, 4>& depths) {
  VAO vao;
  vao.mode().mode = GL_TRIANGLES;
  vao.create();
  vao.bind();
  vao.construct_indexed(arrays[0], arrays[1], arrays[2], locations[0], locations[1], locations[2],
                        static_cast<int>(depths[0]), static_cast<int>(depths[1]),
                        static_cast<int>(depths[2]));
  return vao;
}

bool all_empty(const OBJRenderer::Attributes& arrays) {
  return arrays[0].empty() && arrays[1].empty() && arrays[2].empty();
}

}  // namespace

VAO OBJRenderer::vao(const Attributes& arrays) const {
  // No arrays at all means the whole model: an empty face list stands for every face.
  if (all_empty(arrays))
    return make_vao(construct_attributes({}, false), attribute_locations_, attrib_depth());
  return make_vao(arrays, attribute_locations_, attrib_depth());
}

VAO OBJRenderer::material_attribute_vao(const std::string& name, bool opaque) const {
  const AttributeMap& stored = opaque ? opaque_attributes_ : transparent_attributes_;
  const auto it = stored.find(name);
  // An unknown name gets a VAO without a name, which render_vaos skips.
  if (it == stored.end()) return VAO();
  return make_vao(it->second, attribute_locations_, attrib_depth());
}

std::vector<VAO> OBJRenderer::material_attribute_vaos(const std::vector<std::string>& names,
                                                      bool opaque) {
  std::vector<VAO> vaos;
  // The VAOs follow the order of `names`, so index i of each list refers to the same material.
  // Both lists are stored together, which keeps render_vaos' size check satisfied.
  for (const std::string& name : names) vaos.push_back(material_attribute_vao(name, opaque));
  (opaque ? opaque_names_ : transparent_names_) = std::vector<std::string>(names);
  (opaque ? opaque_vaos_ : transparent_vaos_) = vaos;
  return vaos;
}

std::vector<VAO> OBJRenderer::material_attribute_vaos(bool opaque) {
  return material_attribute_vaos(
      std::vector<std::string>(opaque ? opaque_names_ : transparent_names_), opaque);
}

std::vector<VAO> OBJRenderer::material_vaos(const std::vector<std::string>& names, bool opaque) {
  apply_vao_transform();
  const std::map<std::string, FaceList> faces = faces_by_material(names);
  std::vector<VAO> vaos;
  for (const std::string& name : names) {
    const FaceList& listed_faces = faces.at(name);
    // A material no face uses gets a VAO without a name, which draws nothing.
    vaos.push_back(listed_faces.empty() ? VAO()
                                        : make_vao(construct_attributes(listed_faces, false),
                                                   attribute_locations_, attrib_depth()));
  }
  (opaque ? opaque_vaos_ : transparent_vaos_) = vaos;
  return vaos;
}

std::vector<VAO> OBJRenderer::default_material_vaos(bool opaque) {
  std::vector<std::string>& names = opaque ? opaque_names_ : transparent_names_;
  names = opaque ? opaque_materials({}) : transparent_materials({});
  report_materials(names, opaque);
  return material_vaos(std::vector<std::string>(names), opaque);
}

void OBJRenderer::apply_vao_transform() {
  // The transform runs at most once. The average vertex and the bounding box are computed again
  // because the vertices changed. Clearing the pointer keeps a later call from transforming twice.
  if (!pending_transform_) return;
  (*pending_transform_)(*this);
  average_vertex_ = calc_vertex_average();
  calc_bbox_corners();
  pending_transform_ = nullptr;
}

void OBJRenderer::clear_vaos() {
  // The name lists stay. While they are not empty, render_vaos sees lists of different sizes and
  // returns -1 until VAOs are built again.
  opaque_vaos_.clear();
  transparent_vaos_.clear();
}

void OBJRenderer::clear_vertex_data() {
  // Swapped with empty arrays, so the memory is given back.
  std::vector<float>().swap(vertices_);
  std::vector<float>().swap(normals_);
  std::vector<float>().swap(tex_coords_);
  AttributeMap().swap(opaque_attributes_);
  AttributeMap().swap(transparent_attributes_);
}

int OBJRenderer::load_textures(std::string folder) {
  int failed = 0;
  // The sum of what each material's load_textures returns.
  for (WavefrontMTL& m : materials_) failed += m.load_textures(folder);
  return failed;
}

void OBJRenderer::move_material_list(std::vector<std::string> names,
                                     std::vector<std::string>& from_names,
                                     std::vector<VAO>& from_vaos,
                                     std::vector<std::string>& to_names,
                                     std::vector<VAO>& to_vaos) {
  for (const std::string& name : names) {
    // A name that is not in `from_names` is skipped. This includes the second copy of a duplicate,
    // since the first copy is already erased.
    const auto it = std::find(from_names.begin(), from_names.end(), name);
    if (it == from_names.end()) continue;
    // For example, with from_names {a, b, c} and from_vaos {A, B}, moving {c, a} sends c with an
    // empty VAO (p = 2 is not below 2) and a with A. That leaves {b} and {B}.
    const std::size_t p = static_cast<std::size_t>(it - from_names.begin());
    to_names.push_back(name);
    from_names.erase(it);
    // Names whose VAOs are not built yet move alone with an empty VAO, so
    // the to lists stay parallel.
    if (p < from_vaos.size()) {
      to_vaos.push_back(from_vaos[p]);
      from_vaos.erase(from_vaos.begin() + static_cast<std::ptrdiff_t>(p));
    } else {
      to_vaos.push_back(VAO());
    }
  }
}

void OBJRenderer::transparent2opaque(std::vector<std::string> names) {
  // An empty list means every name. A copy is taken because move_material_list erases from
  // transparent_names_ while walking `names`.
  if (names.empty()) names = transparent_names_;
  move_material_list(std::move(names), transparent_names_, transparent_vaos_, opaque_names_,
                     opaque_vaos_);
}

void OBJRenderer::opaque2transparent(std::vector<std::string> names) {
  if (names.empty()) names = opaque_names_;
  move_material_list(std::move(names), opaque_names_, opaque_vaos_, transparent_names_,
                     transparent_vaos_);
}

// ---- Drawing

int OBJRenderer::render_vaos(const std::vector<VAO>& vaos, std::vector<std::string> names,
                             bool textured) const {
  // Lists of different sizes draw nothing.
  if (vaos.size() != names.size()) return -1;
  for (std::size_t i = 0; i < vaos.size(); ++i) {
    // Slots without a VAO are skipped before any material state is applied.
    if (vaos[i].id() == 0) continue;
    // A name the material files lack draws in the default material, and
    // the lookup names it (once for the model); a model without material
    // files, or whose file is missing and so already named, says nothing.
    const bool lacking = std::find(missing_materials_.begin(), missing_materials_.end(),
                                   names[i]) != missing_materials_.end();
    const WavefrontMTL& m = lacking ? material(names[i]) : material_or_default(names[i]);
    m.apply_gl(GL_FRONT_AND_BACK, textured);
    // A surface that cannot show (an invisible volume of alpha 0 blended
    // over the scene) costs the renderer every pixel it covers: skipped.
    if (m.material().leaves_no_trace()) continue;
    // The VAO is unbound after drawing, so later vertex-array calls cannot change it.
    glBindVertexArray(vaos[i].id());
    vaos[i].mode().draw_arrays();
    glBindVertexArray(0);
  }
  return 0;
}

int OBJRenderer::render_opaque(bool textured) const {
  return render_vaos(opaque_vaos_, opaque_names_, textured);
}

int OBJRenderer::render_transparent(bool textured) const {
  return render_vaos(transparent_vaos_, transparent_names_, textured);
}

int OBJRenderer::render_transparent_passes(unsigned long long passes) const {
  // Saves the state groups of this mask, so glPopAttrib restores the blend, depth mask and culling
  // set below.
  glPushAttrib(0xFFFFF);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent surfaces are tested against the depth buffer but do not write to it. Overlapping
  // transparent parts therefore all blend instead of hiding one another.
  glDepthMask(GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  int status = 0;
  // A pass count of 0 or 1 draws once with culling off. Any count above 1 draws exactly two
  // passes.
  if (passes <= 1) {
    glDisable(GL_CULL_FACE);
    status = render_vaos(transparent_vaos_, transparent_names_, true);
  } else {
    // Back faces first, then the front faces over them.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    // The returned status is this call's. The second call gets the same lists, and render_vaos
    // checks only their sizes, so it would return the same.
    status = render_vaos(transparent_vaos_, transparent_names_, true);
    glCullFace(GL_BACK);
    render_vaos(transparent_vaos_, transparent_names_, true);
  }
  glPopAttrib();
  return status;
}

int OBJRenderer::render(bool opaque, unsigned long long passes) const {
  // Opaque materials are drawn textured, with the GL state as the caller left it.
  if (opaque) return render_vaos(opaque_vaos_, opaque_names_, true);
  return render_transparent_passes(passes);
}

void OBJRenderer::sort_by_distance(const Vec& point, FaceList faces) {
  faces = listed(std::move(faces));
  std::vector<float> distance(faces.size());
  for (std::size_t k = 0; k < faces.size(); ++k) {
    distance[k] = norm(face_center(faces[k]) - point);
    // A distance that is no number sorts as the nearest.
    if (std::isnan(distance[k])) distance[k] = -std::numeric_limits<float>::infinity();
  }
  std::vector<std::size_t> order(faces.size());
  std::iota(order.begin(), order.end(), 0);
  // Farthest first, and faces at equal distance keep their order. For example, faces {4, 7, 9} at
  // distances 1, 5 and 3 come out as 7, 9, 4.
  std::stable_sort(order.begin(), order.end(),
                   [&distance](std::size_t a, std::size_t b) { return distance[a] > distance[b]; });
  std::vector<OBJFace> sorted;
  sorted.reserve(faces.size());
  // Faces are gathered into a separate vector first, because writing in place would overwrite
  // faces not yet read.
  for (std::size_t k : order) sorted.push_back(faces_[faces[k]]);
  // Only the listed slots change: the sorted faces go back into the same positions, here 4, 7 and
  // 9.
  for (std::size_t k = 0; k < faces.size(); ++k) faces_[faces[k]] = std::move(sorted[k]);
}

OBJRenderer OBJRenderer::to_triangles(FaceList faces, bool reverse) const {
  // The copy keeps its faces and other members. Only its three vertex arrays are replaced by the
  // per-triangle arrays, in which each triangle corner is written out in full.
  OBJRenderer copy(*this);
  Attributes arrays = construct_attributes(std::move(faces), reverse);
  copy.vertices_ = std::move(arrays[0]);
  copy.normals_ = std::move(arrays[1]);
  copy.tex_coords_ = std::move(arrays[2]);
  return copy;
}
