#include "platform/gl_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "platform/driver_allocation.h"
#include "platform/gl_gpu.h"

namespace platform {

using gl::BatchAttributes;
using gl::BatchVertex;
using gl::BillboardVertex;
using gl::InstanceAttributes;
using gl::kBatchRun;
using gl::kOverlayModes;
using gl::MeshInstance;
using gl::MeshVariant;

Sky SkyOf(const engine::Color& clear) {
  const engine::Vec3 c(clear.r, clear.g, clear.b);
  Sky s;
  s.horizon = glm::mix(c, engine::Vec3(1.0f, 0.97f, 0.92f), 0.45f);
  s.zenith = glm::mix(c, engine::Vec3(0.25f, 0.5f, 0.95f), 0.25f);
  s.ground = glm::mix(c, engine::Vec3(0.55f, 0.45f, 0.40f), 0.6f) * 0.7f;
  return s;
}

void GlRenderer::Draw(const FrameDrawList& list, int x, int y) {
  _stats = {};
  if (!_gpu || list.width <= 0 || list.height <= 0) return;
  DriverAllocationScope driver;  // the driver compiles its pipeline on first use
  glViewport(x, y, list.width, list.height);
  const Sky sky = SkyOf(list.camera.clear);
  glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1);
  glDepthMask(GL_TRUE);
  const bool framed = x != 0 || y != 0;
  if (framed) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, list.width, list.height);
  }
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (framed) glDisable(GL_SCISSOR_TEST);
  // The solid meshes, the sky where they left the far plane, then what blends over both.
  const auto seeThrough = std::find_if(list.meshes.begin(), list.meshes.end(),
                                       [](const MeshDraw& d) { return d.queue >= kTransparentQueue; });
  const size_t solid = size_t(seeThrough - list.meshes.begin());
  BeginMeshes(list, solid);
  DrawMeshes(list, 0, solid);
  DrawSky(list);
  DrawMeshes(list, solid, list.meshes.size());
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawBillboards(list);
  DrawOverlay(list);
  glBindVertexArray(0);
}

namespace {

// The end of the run from `begin` that one call draws: meshes of one shape and one look.
size_t RunEnd(const FrameDrawList& list, size_t begin, size_t end) {
  const MeshDraw& d = list.meshes[begin];
  size_t j = begin + 1;
  while (j < end && list.meshes[j].shape == d.shape && list.meshes[j].look == d.look &&
         list.meshes[j].lit == d.lit && list.meshes[j].mirrored == d.mirrored)
    ++j;
  return j;
}

}  // namespace

void GlRenderer::DrawSky(const FrameDrawList& list) {
  // A gradient from the horizon at 45 % of the height to the zenith at the top; below it the
  // clear colour, the horizon's. Drawn at the far plane under the depth test and opaque, after
  // the solid meshes: only what they left uncovered is shaded.
  Gpu& g = *_gpu;
  const Sky sky = SkyOf(list.camera.clear);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glUseProgram(g.skyProgram);
  ++_stats.stateChanges;
  glUniform3fv(g.skyHorizon, 1, glm::value_ptr(sky.horizon));
  glUniform3fv(g.skyZenith, 1, glm::value_ptr(sky.zenith));
  glBindVertexArray(g.skyVao);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++_stats.drawCalls;
  _mesh = {};  // the meshes after it set their state again
}

void GlRenderer::BeginMeshes(const FrameDrawList& list, size_t solid) {
  Gpu& g = *_gpu;
  _mesh = {};
  g.batches.clear();
  g.nextBatch = 0;
  if (list.meshes.empty()) return;
  // The long runs of small shapes, transformed into the batch buffer. The normal goes through
  // the inverse transpose as the mesh program would take it (the model over each axis's squared
  // scale), which leaves the program's own step (by the identity) to normalise it.
  auto& corners = g.batchScratch;
  corners.clear();
  for (size_t i = 0; i < list.meshes.size();) {
    const size_t j = RunEnd(list, i, i < solid ? solid : list.meshes.size());
    const MeshData& shape = g.shapes[size_t(list.meshes[i].shape)];
    if (j - i >= kBatchRun && !shape.vertices.empty()) {
      g.batches.push_back({i, GLint(corners.size())});
      for (size_t k = i; k < j; ++k) {
        const MeshDraw& d = list.meshes[k];
        const glm::mat3 axes(d.model);
        const engine::Vec3 scale2(glm::dot(axes[0], axes[0]), glm::dot(axes[1], axes[1]), glm::dot(axes[2], axes[2]));
        const engine::Vec3 over = 1.0f / glm::max(scale2, engine::Vec3(1e-12f));
        const engine::Vec4 tint(d.color.r, d.color.g, d.color.b, d.color.a);
        for (const MeshVertex& v : shape.vertices)
          corners.push_back({engine::Vec3(d.model * engine::Vec4(v.position, 1.0f)), axes * (v.normal * over), v.uv,
                             v.color, tint});
      }
    }
    i = j;
  }
  if (!corners.empty())
    g.Stream(g.batchVbo, g.batchRoom, corners.data(), corners.size() * sizeof(BatchVertex));
  // Every instance of the frame in one buffer; runs of equal shape and look draw from it.
  auto& inst = g.instanceScratch;
  inst.resize(list.meshes.size());
  for (size_t i = 0; i < list.meshes.size(); ++i) {
    const MeshDraw& d = list.meshes[i];
    std::memcpy(inst[i].model, glm::value_ptr(d.model), sizeof(inst[i].model));
    inst[i].color[0] = d.color.r;
    inst[i].color[1] = d.color.g;
    inst[i].color[2] = d.color.b;
    inst[i].color[3] = d.color.a;
  }
  g.Stream(g.instanceVbo, g.instanceRoom, inst.data(), inst.size() * sizeof(MeshInstance));

  const engine::Mat4 viewProjection = list.camera.projection * list.camera.view;
  // The bending's heading: the camera's over the ground.
  engine::Vec3 ahead(list.camera.forward.x, 0, list.camera.forward.z);
  ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : engine::Vec3(0, 0, 1);
  const engine::Vec3 toLight = glm::normalize(engine::Vec3(-0.35f, 1.0f, -0.45f));
  const Sky sky = SkyOf(list.camera.clear);
  const engine::Vec3 skyLight = glm::mix(sky.zenith, engine::Vec3(1), 0.35f) * 0.55f;
  const engine::Vec3 ground = sky.ground * 0.6f;
  for (const Gpu::MeshProgram& p : g.mesh) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(p.ahead, 1, glm::value_ptr(ahead));
    glUniform3fv(p.cameraPos, 1, glm::value_ptr(list.camera.position));
    glUniform3fv(p.toLight, 1, glm::value_ptr(toLight));
    glUniform3f(p.sun, 0.78f, 0.74f, 0.66f);
    glUniform3fv(p.sky, 1, glm::value_ptr(skyLight));
    glUniform3fv(p.ground, 1, glm::value_ptr(ground));
    glUniform3fv(p.fog, 1, glm::value_ptr(sky.horizon));
    // Fog far away only when the scene has its own camera; without one nothing is far.
    glUniform2f(p.fogRange, list.fog ? 35.0f : 1e6f, list.fog ? 140.0f : 2e6f);
    glUniform1i(p.texture, 0);
  }
  glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::DrawMeshes(const FrameDrawList& list, size_t begin, size_t end) {
  if (begin >= end) return;
  Gpu& g = *_gpu;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  for (size_t i = begin; i < end;) {
    const MeshDraw& d = list.meshes[i];
    const size_t j = RunEnd(list, i, end);
    const MeshLook& look = d.look >= 0 && size_t(d.look) < list.looks.size() ? list.looks[size_t(d.look)] : MeshLook{};
    SetMeshState(d, look);
    const auto& m = g.meshes[size_t(d.shape)];
    if (g.nextBatch < g.batches.size() && g.batches[g.nextBatch].first == i) {
      DrawBatch(d.shape, j - i, g.batches[g.nextBatch++].baseVertex);
    } else {
      glBindVertexArray(m.vao);
      InstanceAttributes(g.instanceVbo, i);
      glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
    }
    ++_stats.drawCalls;
    _stats.instances += int(j - i);
    _stats.triangles += long(m.count / 3) * long(j - i);
    i = j;
  }
}

void GlRenderer::SetMeshState(const MeshDraw& d, const MeshLook& look) {
  Gpu& g = *_gpu;
  const GLuint texture = look.texture.empty() ? 0 : g.Texture(look.texture);
  const int variant = MeshVariant(texture != 0, IsFacetedShape(d.shape));
  const Gpu::MeshProgram& p = g.mesh[size_t(variant)];
  if (variant != _mesh.variant) {
    _mesh.variant = variant;
    _mesh.look = _mesh.lit = -1;  // each program keeps its own uniforms
    glUseProgram(p.id);
    ++_stats.stateChanges;
  }
  if (texture && texture != _mesh.texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    _mesh.texture = texture;
    ++_stats.stateChanges;
  }
  if (d.look != _mesh.look) {
    _mesh.look = d.look;
    glUniform2f(p.tiling, look.tiling.x, look.tiling.y);
    glUniform2f(p.offset, look.offset.x, look.offset.y);
    glUniform1i(p.bend, look.bend);
    glUniform3fv(p.bendCenter, 1, glm::value_ptr(look.bendCenter));
    glUniform3fv(p.bendDirection, 1, glm::value_ptr(look.bendDirection));
    glUniform1f(p.bendPower, look.bendPower);
    glUniform1f(p.bendOffset, look.bendOffset);
    glUniform1f(p.gloss, look.gloss);
  }
  const int lit = d.lit && look.lit ? 1 : 0;
  if (lit != _mesh.lit) {
    _mesh.lit = lit;
    glUniform1i(p.lit, lit);
  }
  SetBlendAndDepth(look);
  // Closed shapes only show their outside: the faces turned away are left out, which spares
  // the software renderer half their triangles. A mirrored model turns the winding over.
  SetCulling(!IsClosedShape(d.shape) ? 0 : d.mirrored ? 2 : 1);
}

void GlRenderer::SetBlendAndDepth(const MeshLook& look) {
  if (int(look.blend) != _mesh.blend) {
    _mesh.blend = int(look.blend);
    ++_stats.stateChanges;
    if (look.blend == Blend::Opaque) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, look.blend == Blend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    }
  }
  if (int(look.depthWrite) != _mesh.depthWrite) {
    _mesh.depthWrite = int(look.depthWrite);
    glDepthMask(look.depthWrite ? GL_TRUE : GL_FALSE);
  }
}

void GlRenderer::SetCulling(int cull) {
  if (cull == _mesh.cull) return;
  _mesh.cull = cull;
  ++_stats.stateChanges;
  if (cull == 0) {
    glDisable(GL_CULL_FACE);
    return;
  }
  // The meshes turn counter-clockwise seen from outside in the world, which is left-handed;
  // the view takes that to clockwise on the screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(cull == 1 ? GL_CW : GL_CCW);
}

void GlRenderer::DrawBatch(PrimitiveShape shape, size_t copies, GLint baseVertex) {
  Gpu& g = *_gpu;
  const MeshData& data = g.shapes[size_t(shape)];
  Gpu::BatchIndices& b = g.batchIndices[size_t(shape)];
  glBindVertexArray(g.batchVao);
  if (!b.ibo) glGenBuffers(1, &b.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
  if (copies > b.copies) {
    b.copies = std::max(copies, b.copies * 2);
    auto& indices = g.indexScratch;
    indices.clear();
    const auto corners = uint32_t(data.vertices.size());
    for (uint32_t c = 0; c < uint32_t(b.copies); ++c)
      for (uint32_t index : data.indices) indices.push_back(c * corners + index);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
  }
  // The identity model; set at each draw, as an array's draws may leave the constant undefined.
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttrib4f(4 + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f, c == 2 ? 1.0f : 0.0f, c == 3 ? 1.0f : 0.0f);
  // The corners from the run's first on (WebGL2 has no base vertex for indexed draws).
  glBindBuffer(GL_ARRAY_BUFFER, g.batchVbo);
  BatchAttributes(size_t(baseVertex) * sizeof(BatchVertex));
  glDrawElements(GL_TRIANGLES, GLsizei(data.indices.size() * copies), GL_UNSIGNED_INT, nullptr);
}

void GlRenderer::DrawBillboards(const FrameDrawList& list) {
  if (list.billboards.empty()) return;
  Gpu& g = *_gpu;
  // Corners from the camera's right and up, so each square faces the eye.
  const engine::Mat4 view = list.camera.view;
  const engine::Vec3 right(view[0][0], view[1][0], view[2][0]), up(view[0][1], view[1][1], view[2][1]);
  auto& v = g.billboardScratch;
  v.clear();
  for (const Billboard& b : list.billboards) {
    const float c = std::cos(b.rotation) * b.size * 0.5f, s = std::sin(b.rotation) * b.size * 0.5f;
    const engine::Vec3 r = right * c + up * s, u = up * c - right * s;
    const BillboardVertex q[4] = {{b.position - r - u, {0, 1}, b.color}, {b.position - r + u, {0, 0}, b.color},
                                  {b.position + r + u, {1, 0}, b.color}, {b.position + r - u, {1, 1}, b.color}};
    for (int k : {0, 1, 2, 0, 2, 3}) v.push_back(q[k]);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glUseProgram(g.billboardProgram);
  ++_stats.stateChanges;
  const engine::Mat4 viewProjection = list.camera.projection * list.camera.view;
  glUniformMatrix4fv(g.bbViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform1i(g.bbTexture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(g.billboardVao);
  g.Stream(g.billboardVbo, g.billboardRoom, v.data(), v.size() * sizeof(BillboardVertex));
  for (size_t i = 0; i < list.billboards.size();) {
    const Billboard& b = list.billboards[i];
    size_t j = i + 1;
    while (j < list.billboards.size() && list.billboards[j].sprite == b.sprite &&
           list.billboards[j].additive == b.additive)
      ++j;
    const std::string& name = b.sprite >= 0 && size_t(b.sprite) < list.sprites.size() ? list.sprites[size_t(b.sprite)] : "";
    const GLuint t = name.empty() ? 0 : g.Texture(name);
    glBindTexture(GL_TEXTURE_2D, t ? t : g.sparkTexture);
    glBlendFunc(GL_SRC_ALPHA, b.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, GLint(i * 6), GLsizei((j - i) * 6));
    ++_stats.drawCalls;
    _stats.stateChanges += 2;
    i = j;
  }
  glDepthMask(GL_TRUE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::DrawOverlay(const FrameDrawList& list) {
  if (list.overlay.empty()) return;
  Gpu& g = *_gpu;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The atlas stays on unit 0 for the whole overlay, the pictures take turns on unit 1. A call
  // draws a run of triangles of one mode (and one picture).
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, g.atlasTexture);
  glActiveTexture(GL_TEXTURE1);
  glBindVertexArray(g.overlayVao);
  g.Stream(g.overlayVbo, g.overlayRoom, list.overlay.data(), list.overlay.size() * sizeof(Vertex2D));
  const auto& overlay = list.overlay;
  const auto& batches = list.overlayBatches;
  size_t batch = 0;
  // The picture of the triangle starting at vertex `at` (its batch's), for `at` never going back.
  auto pictureAt = [&](size_t at) -> const std::string* {
    while (batch < batches.size() && batches[batch].first + batches[batch].count <= at) ++batch;
    return batch < batches.size() && batches[batch].first <= at ? &batches[batch].texture : nullptr;
  };
  auto samePicture = [](const std::string* a, const std::string* b) { return a == b || (a && b && *a == *b); };
  int program = -1;
  const std::string* bound = nullptr;
  bool anyBound = false;
  for (size_t at = 0; at + 2 < overlay.size();) {
    const OverlayMode mode = overlay[at].mode;
    const std::string* picture = mode == OverlayMode::Picture ? pictureAt(at) : nullptr;
    size_t end = at + 3;
    while (end + 2 < overlay.size() && overlay[end].mode == mode &&
           (mode != OverlayMode::Picture || samePicture(pictureAt(end), picture)))
      end += 3;
    const int m = std::clamp(int(mode), 0, kOverlayModes - 1);
    if (m != program) {
      program = m;
      glUseProgram(g.overlay[size_t(m)].id);
      glUniform2f(g.overlay[size_t(m)].screen, float(list.width), float(list.height));
      ++_stats.stateChanges;
    }
    if (mode == OverlayMode::Picture && (!anyBound || !samePicture(bound, picture))) {
      const GLuint t = picture ? g.Texture(*picture, true) : 0;
      glBindTexture(GL_TEXTURE_2D, t ? t : g.whiteTexture);
      bound = picture;
      anyBound = true;
      ++_stats.stateChanges;
    }
    glDrawArrays(GL_TRIANGLES, GLint(at), GLsizei(end - at));
    ++_stats.drawCalls;
    at = end;
  }
  glActiveTexture(GL_TEXTURE0);
}

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows start at the bottom; image files start at the top.
  const size_t stride = size_t(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + ptrdiff_t(size_t(y) * stride), rgba.begin() + ptrdiff_t(size_t(y + 1) * stride),
                     rgba.begin() + ptrdiff_t(size_t(height - 1 - y) * stride));
  return rgba;
}

}  // namespace platform
