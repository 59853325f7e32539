#include "engine/gfx/gles_graphics.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_set>

#include "engine/files/assets.h"
#include "engine/gfx/frustum.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/shader_globals.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/ui_batch.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// Crosshair arms in pixels: long enough to find, thin enough not to hide the target.
constexpr float kCrosshairArm = 10, kCrosshairHalfWidth = 1;

}  // namespace

GlesGraphics::GlesGraphics(const Materials& materials, const ShaderGlobals& shaderGlobals, SDL_Window* window,
                           std::string shaderDir)
    : definedMaterials_(materials), shaderGlobals_(shaderGlobals), window_(window), shaderDir_(std::move(shaderDir)) {
  if (shaderDir_.empty()) shaderDir_ = Assets::Path("shaders");
  ready_ = overlay_.Load(shaderDir_, "overlay.vert", "overlay.frag") &&
           panorama_.Load(shaderDir_, "panorama.vert", "panorama.frag") &&
           upscale_.Load(shaderDir_, "upscale.vert", "upscale.frag") && uiPass_.Load(shaderDir_);
  if (!ready_) LogWarning("Drawing falls back to a plain background colour: the shaders did not build");
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &overlayVao_);
  glGenBuffers(1, &overlayVbo_);
  glBindVertexArray(overlayVao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
  // Overlay vertices: pixel position then texture coordinate.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(Vec2), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(Vec2), reinterpret_cast<void*>(sizeof(Vec2)));
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Front faces run clockwise, as materials that cull back faces expect.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
}

std::pair<int, int> GlesGraphics::DrawableSize() const {
  int w = width_, h = height_;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

GlesGraphics::~GlesGraphics() {
  FreeScaledTarget();
  for (void* fence : frameFences_) glDeleteSync(static_cast<GLsync>(fence));
  if (scratch_.quadPattern) glDeleteBuffers(1, &scratch_.quadPattern);
  meshes_.clear();
  for (auto& [ptr, slot] : textures_)
    if (slot.handle) glDeleteTextures(1, &slot.handle);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &overlayVao_);
  glDeleteBuffers(1, &overlayVbo_);
}

void GlesGraphics::RenderFrame(const DrawList& list) {
  WaitForQueuedFrames();
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  int errors = stats_.glErrors;
  stats_ = RenderStats{};
  stats_.glErrors = errors;
  views_.clear();
  for (const DrawList::View& v : list.views) views_.push_back(&v);
  std::stable_sort(views_.begin(), views_.end(),
                   [](const DrawList::View* a, const DrawList::View* b) { return a->depth < b->depth; });

  // A covered world draws only its warm-up pixel: no smaller picture for that.
  int worldWidth = width_, worldHeight = height_;
  ScaledSize(worldWidth, worldHeight);
  const bool scaled = ready_ && !worldCovered && (worldWidth < width_ || worldHeight < height_) &&
                      BindScaledTarget(worldWidth, worldHeight);
  if (!scaled) {
    worldWidth = width_;
    worldHeight = height_;
    if (!(renderScale < 1) && scaled_.width) FreeScaledTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  stats_.worldWidth = worldWidth;
  stats_.worldHeight = worldHeight;
  glViewport(0, 0, worldWidth, worldHeight);
  Vec4 background = views_.empty() ? Vec4(0, 0, 0, 1) : views_.front()->backgroundColor;
  glClearColor(background.x, background.y, background.z, background.w);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (ready_) {
    // The window's shape, also for a scaled picture whose sides rounded apart.
    float aspect = height_ > 0 ? float(width_) / float(height_) : 1;
    if (worldCovered) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, 0, 1, 1);
    }
    for (size_t i = 0; i < views_.size(); ++i) {
      if (i > 0) glClear(GL_DEPTH_BUFFER_BIT);
      DrawView(list, *views_[i], aspect, true, worldCovered);
    }
    glDisable(GL_SCISSOR_TEST);
  }
  if (scaled) {
    // Its depth is not needed after the views: a tiler need not write it out.
    const GLenum depth = GL_DEPTH_ATTACHMENT;
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The whole window is drawn over: what it held need not be read back in.
    const GLenum window[] = {GL_COLOR, GL_DEPTH};
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, window);
    glViewport(0, 0, width_, height_);
    // Drawn rather than blitted: a software rasteriser waits for a blit's
    // source to be finished, while a draw that samples it queues behind it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(upscale_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scaled_.color);
    glUniform1i(upscale_.Uniform("uPicture"), 0);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
  }
  if (ready_) ForgetGone(list);
  for (auto& [r, gpu] : meshes_) stats_.gpuBufferBytes += gpu->bufferBytes();
  stats_.gpuBufferBytes += scratch_.quadPatternBytes();

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (ready_ && showCrosshair && !worldCovered) DrawCrosshair();
  if (ready_ && list.ui)
    stats_.uiDrawCalls = uiPass_.Draw(*list.ui, width_, height_,
                                      [this](const std::shared_ptr<Texture>& t) { return TextureHandle(t); });
  if (drawOverlay) drawOverlay(width_, height_);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);

  if (captureRequested_) {
    captureRequested_ = false;
    captured_ = ReadPixels(width_, height_);
  }
  CheckErrors();
  SDL_GL_SwapWindow(window_);
  frameFences_.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
}

void GlesGraphics::ScaledSize(int& w, int& h) const {
  // Values past the ends hold to them, NaN to full size; a side is never below one pixel.
  const float scale = !(renderScale < 1) ? 1 : renderScale > kMinRenderScale ? renderScale : kMinRenderScale;
  w = std::max(1, int(std::lround(float(w) * scale)));
  h = std::max(1, int(std::lround(float(h) * scale)));
}

bool GlesGraphics::BindScaledTarget(int w, int h) {
  if (scaled_.width != w || scaled_.height != h) {
    FreeScaledTarget();
    scaled_.width = w;
    scaled_.height = h;
    glGenFramebuffers(1, &scaled_.framebuffer);
    glGenTextures(1, &scaled_.color);
    glGenRenderbuffers(1, &scaled_.depth);
    glBindFramebuffer(GL_FRAMEBUFFER, scaled_.framebuffer);
    glBindTexture(GL_TEXTURE_2D, scaled_.color);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaled_.color, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, scaled_.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaled_.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      LogWarning("The {} x {} picture for the render scale is incomplete; the world draws at full size", w, h);
      FreeScaledTarget();
      // Tried again only at another size.
      scaled_.width = w;
      scaled_.height = h;
      return false;
    }
    return true;
  }
  if (!scaled_.framebuffer) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, scaled_.framebuffer);
  return true;
}

void GlesGraphics::FreeScaledTarget() {
  if (scaled_.framebuffer) glDeleteFramebuffers(1, &scaled_.framebuffer);
  if (scaled_.color) glDeleteTextures(1, &scaled_.color);
  if (scaled_.depth) glDeleteRenderbuffers(1, &scaled_.depth);
  scaled_ = {};
}

void GlesGraphics::WaitForQueuedFrames() {
  while (frameFences_.size() > size_t(kQueuedFrames)) {
    GLsync oldest = static_cast<GLsync>(frameFences_.front());
    // A driver that never signals must not stop the game: after a second the frame goes ahead.
    glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
    glDeleteSync(oldest);
    frameFences_.pop_front();
  }
}

void GlesGraphics::CheckErrors() {
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (stats_.glErrors < 10) LogWarning("GL error 0x{:x}", unsigned(e));
    ++stats_.glErrors;
  }
}

GlesGraphics::BuiltMaterial* GlesGraphics::FindMaterial(const std::string& name) {
  const Materials& defined = definedMaterials_;
  if (defined.version() != materialsVersion_) {
    materials_.clear();  // a material was defined or replaced: build again at next use
    warmedMaterials_.clear();  // it names the built ones
    materialsVersion_ = defined.version();
  }
  auto it = materials_.find(name);
  if (it == materials_.end()) {
    BuiltMaterial built;
    built.material = defined.Find(name);
    if (!built.material) {
      LogWarning("No material \"{}\" is defined; what uses it is not drawn", name);
    } else {
      built.program = std::make_unique<ShaderProgram>();
      if (!built.program->Load(shaderDir_, built.material->vertexShader, built.material->fragmentShader,
                               built.material->defines)) {
        LogWarning("Material \"{}\" did not build; what uses it is not drawn", name);
        built.program.reset();
      }
    }
    it = materials_.emplace(name, std::move(built)).first;
  }
  return it->second.program ? &it->second : nullptr;
}

namespace {
// Texture units from here on hold a renderer's own textures (GL ES 3.0 gives a
// fragment shader at least 16); the globals and a material's use the first.
constexpr int kRendererTextureUnit = 8;
// A mesh's quad records, read by the vertex shader.
constexpr int kQuadRecordsUnit = 7;
}  // namespace

void GlesGraphics::BindItemTextures(ShaderProgram& p, const DrawList::Item& item) {
  if (!item.textures) return;
  int unit = kRendererTextureUnit;
  for (const auto& [name, texture] : *item.textures) {
    const int location = p.Uniform(name);
    if (location < 0) continue;
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(texture && texture->layers() > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D, TextureHandle(texture));
    glUniform1i(location, unit);
    ++unit;
  }
  glActiveTexture(GL_TEXTURE0);
}

void GlesGraphics::SetParameters(ShaderProgram& p, const Material& m, const DrawList::View& view) {
  const ShaderGlobals& g = shaderGlobals_;
  int unit = 0;
  auto bindTexture = [&](const std::string& name, const std::shared_ptr<Texture>& texture) {
    int location = p.Uniform(name);
    if (location < 0) return;
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(texture && texture->layers() > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D, TextureHandle(texture));
    glUniform1i(location, unit);
    ++unit;
  };
  for (const auto& [name, value] : g.colors()) glUniform4fv(p.Uniform(name), 1, glm::value_ptr(value));
  for (const auto& [name, value] : g.floats()) glUniform1f(p.Uniform(name), value);
  for (const auto& [name, texture] : g.textures())
    if (!m.textures.count(name)) bindTexture(name, texture);
  for (const auto& [name, value] : m.colors) glUniform4fv(p.Uniform(name), 1, glm::value_ptr(value));
  for (const auto& [name, value] : m.floats) glUniform1f(p.Uniform(name), value);
  for (const auto& [name, texture] : m.textures) bindTexture(name, texture);
  glActiveTexture(GL_TEXTURE0);
  glUniform3fv(p.Uniform("uCameraPos"), 1, glm::value_ptr(view.position));
}

void GlesGraphics::DrawSky(const DrawList::View& view, const glm::mat4& proj) {
  if (!view.skyMaterial || view.skyMaterial->empty()) return;
  BuiltMaterial* sky = FindMaterial(*view.skyMaterial);
  if (!sky) return;
  glm::mat4 rotationOnly = glm::mat4(glm::transpose(glm::mat3_cast(view.rotation)));
  glm::mat4 inv = glm::inverse(proj * rotationOnly);
  glUseProgram(sky->program->id());
  SetParameters(*sky->program, *sky->material, view);
  glUniformMatrix4fv(sky->program->Uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
  // At the far plane, after the opaque draws: only the pixels they left pass
  // the depth test and are shaded.
  glDepthRangef(1, 1);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthRangef(0, 1);
  glDepthMask(GL_TRUE);
}

namespace {
// Indices (here 16 quads) of culled sub-meshes a draw may span to join two
// drawn ones: fewer draw calls against a few more triangles for the GPU to drop.
// Kept short: with 256 the spans were a fifth of the triangles at render
// distance 16 and 32, and on llvmpipe the frame thread spent longer on their
// vertices than on the extra draws.
constexpr int64_t kBridgedIndices = 6 * 16;
}  // namespace

void GlesGraphics::DrawView(const DrawList& list, const DrawList::View& view, float aspect, bool useHiddenSubMeshes,
                            bool warmUp) {
  const glm::mat4 proj = DrawList::View::Projection(view.fieldOfView, aspect, view.nearClip, view.farClip);
  const glm::mat4 viewProj = proj * DrawList::View::ViewMatrix(view.position, view.rotation);
  const Frustum frustum(viewProj);
  CollectVisible(list, view, frustum, warmUp);
  ChooseDraws(useHiddenSubMeshes, frustum, warmUp);
  SubmitDraws(view, proj, viewProj, warmUp);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
}

void GlesGraphics::CollectVisible(const DrawList& list, const DrawList::View& view, const Frustum& frustum,
                                  bool warmUp) {
  visible_.clear();
  for (const DrawList::Item& item : list.items) {
    if (!item.mesh) continue;
    Mesh& mesh = *item.mesh;
    std::unique_ptr<GpuMesh>& gpu = meshes_[item.key];
    if (!gpu) gpu = std::make_unique<GpuMesh>();
    if (warmUp && gpu->source == &mesh) {
      // Sent once already: good enough to compile with; it goes up again when shown.
    } else if (gpu->source != &mesh || gpu->sourceVersion != mesh.version()) {
      gpu->Upload(mesh, scratch_);
      if (mesh.releaseDrawDataAfterUpload) mesh.ReleaseDrawOnlyData();
    } else if (gpu->sourceSubMeshVersion != mesh.subMeshVersion()) {
      gpu->UpdateSubMeshes(mesh);
    }
    if (gpu->empty()) continue;
    if (!warmUp) stats_.trianglesShown += gpu->triangleCount();
    const glm::mat4& model = item.model;
    if (cullingEnabled && !warmUp) {
      // The box of the mesh's eight corners in world space.
      Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
      for (int k = 0; k < 8; ++k) {
        Vec3 c{k & 1 ? gpu->boundsMax().x : gpu->boundsMin().x,
               k & 2 ? gpu->boundsMax().y : gpu->boundsMin().y,
               k & 4 ? gpu->boundsMax().z : gpu->boundsMin().z};
        Vec3 w = Vec3(model * glm::vec4(c, 1));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
      if (!frustum.Intersects(lo, hi)) {
        ++stats_.meshesCulled;
        continue;
      }
    }
    Vec3 centre = Vec3(model * glm::vec4((gpu->boundsMin() + gpu->boundsMax()) * 0.5f, 1));
    Vec3 d = centre - view.position;
    Vec3 camLocal = Vec3(glm::inverse(model) * glm::vec4(view.position, 1));
    const glm::mat3 absModel(glm::abs(glm::vec3(model[0])), glm::abs(glm::vec3(model[1])), glm::abs(glm::vec3(model[2])));
    visible_.push_back({gpu.get(), &item, &mesh.hiddenSubMeshes(), absModel, camLocal, glm::dot(d, d)});
  }
  // Near to far, so hidden fragments fail the depth test instead of being shaded.
  std::sort(visible_.begin(), visible_.end(), [](const Visible& a, const Visible& b) { return a.distance2 < b.distance2; });
}

void GlesGraphics::ChooseDraws(bool useHiddenSubMeshes, const Frustum& frustum, bool warmUp) {
  static const std::string kNoMaterial;
  draws_.clear();
  // Most sub-meshes name one of a handful of materials: the last few lookups
  // are kept so a thousand chunks do not each search the table.
  struct Recent {
    const std::string* name = nullptr;
    BuiltMaterial* material = nullptr;
  };
  std::array<Recent, 4> recent{};
  size_t nextRecent = 0;
  auto lookUp = [&](const std::string& name) {
    for (const Recent& r : recent)
      if (r.name && *r.name == name) return r.material;
    BuiltMaterial* found = FindMaterial(name);
    recent[nextRecent++ % recent.size()] = {&name, found};
    return found;
  };
  for (const Visible& v : visible_) {
    const std::string& itemMaterial = v.item->material ? *v.item->material : kNoMaterial;
    const std::vector<Mesh::SubMesh>& subMeshes = v.gpu->subMeshes();
    for (size_t j = 0; j < subMeshes.size(); ++j) {
      const Mesh::SubMesh& m = subMeshes[j];
      if (m.indexCount == 0) continue;
      if (cullingEnabled && !warmUp && useHiddenSubMeshes && j < v.hidden->size() && (*v.hidden)[j]) continue;
      if (warmUp) {
        BuiltMaterial* material = lookUp(m.material.empty() ? itemMaterial : m.material);
        if (material && warmedMaterials_.insert(material).second) draws_.push_back({&v, &m, material});
        continue;
      }
      if (cullingEnabled && !GpuMesh::FacesCamera(m, v.cameraLocal)) continue;
      if (cullingEnabled && m.bounded) {
        // The world box of the sub-mesh's box: centre moved, half sizes
        // through the absolute of the model's rotation and scale.
        const Vec3 centre = Vec3(v.item->model * glm::vec4((m.boundsMin + m.boundsMax) * 0.5f, 1));
        const Vec3 extent = v.absModel * ((m.boundsMax - m.boundsMin) * 0.5f);
        if (!frustum.Intersects(centre - extent, centre + extent)) continue;
      }
      BuiltMaterial* material = lookUp(m.material.empty() ? itemMaterial : m.material);
      if (material) draws_.push_back({&v, &m, material});
    }
  }
  // Queue order; the sort is stable, so near to far holds within a queue.
  std::stable_sort(draws_.begin(), draws_.end(),
                   [](const Draw& a, const Draw& b) { return a.material->material->queue < b.material->material->queue; });
}

void GlesGraphics::SubmitDraws(const DrawList::View& view, const glm::mat4& proj, const glm::mat4& viewProj,
                               bool warmUp) {
  meshDrawn_.assign(visible_.size(), false);
  const BuiltMaterial* current = nullptr;
  const Visible* bound = nullptr;
  // The sky goes in between the opaque queues and the rest (once in warm-up).
  bool skyDrawn = warmUp && skyWarmed_;
  skyWarmed_ = skyWarmed_ || warmUp;
  for (size_t di = 0; di < draws_.size(); ++di) {
    const Draw& d = draws_[di];
    if (!skyDrawn && d.material->material->queue > Material::kLastOpaqueQueue) {
      DrawSky(view, proj);
      skyDrawn = true;
      current = nullptr;
    }
    if (current != d.material) {
      // Parameters and the view go in once per run of draws with one material.
      current = d.material;
      bound = nullptr;
      UseMaterial(*d.material, view, viewProj);
    }
    if (bound != d.visible) {
      bound = d.visible;
      BindItem(*d.material->program, *d.visible);
      const size_t index = size_t(d.visible - visible_.data());
      if (!meshDrawn_[index] && !warmUp) {
        meshDrawn_[index] = true;
        ++stats_.meshesDrawn;
      }
    }
    const int64_t first = d.subMesh->firstIndex;
    const int64_t end = JoinedRangeEnd(di);
    d.visible->gpu->DrawRange(first, end - first);
    // Warm-up draws fill one hidden pixel: they are not part of the picture.
    if (!warmUp) {
      ++stats_.drawCalls;
      stats_.trianglesSubmitted += (end - first) / 3;
    }
  }
  if (!skyDrawn) DrawSky(view, proj);
}

void GlesGraphics::UseMaterial(const BuiltMaterial& built, const DrawList::View& view, const glm::mat4& viewProj) {
  const Material& m = *built.material;
  ShaderProgram& p = *built.program;
  glUseProgram(p.id());
  SetParameters(p, m, view);
  glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform1i(p.Uniform(GpuMesh::kQuadRecordsUniform), kQuadRecordsUnit);
  if (m.cullBackFaces) glEnable(GL_CULL_FACE);
  else glDisable(GL_CULL_FACE);
  glDepthMask(m.depthWrite ? GL_TRUE : GL_FALSE);
  if (m.polygonOffset != 0) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(m.polygonOffset, m.polygonOffset);
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
}

void GlesGraphics::BindItem(ShaderProgram& p, const Visible& visible) {
  glUniformMatrix4fv(p.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(visible.item->model));
  BindItemTextures(p, *visible.item);
  visible.gpu->Bind();
  if (const unsigned records = visible.gpu->recordTexture()) {
    glActiveTexture(GL_TEXTURE0 + kQuadRecordsUnit);
    glBindTexture(GL_TEXTURE_2D, records);
    glActiveTexture(GL_TEXTURE0);
  }
}

int64_t GlesGraphics::JoinedRangeEnd(size_t& di) const {
  // Sub-meshes of one mesh and material that follow each other in its index
  // buffer go out as one draw.
  // A short gap of culled boxed sub-meshes (parts of one mesh, see
  // Mesh::SubMesh) of the same material between two drawn ones is drawn
  // along: a draw call costs the driver more than the few triangles, which
  // the GPU then clips or drops as turned away.
  const Draw& d = draws_[di];
  int64_t end = d.subMesh->firstIndex + d.subMesh->indexCount;
  while (di + 1 < draws_.size() && draws_[di + 1].visible == d.visible && draws_[di + 1].material == d.material) {
    const Mesh::SubMesh* next = draws_[di + 1].subMesh;
    if (next->firstIndex != end) {
      if (next->firstIndex < end || next->firstIndex - end > kBridgedIndices || next < d.subMesh) break;
      int64_t at = end;
      for (const Mesh::SubMesh* k = draws_[di].subMesh + 1; k < next && at == k->firstIndex; ++k)
        if (k->bounded && k->material == next->material) at += k->indexCount;
      if (at != next->firstIndex) break;
    }
    end = next->firstIndex + next->indexCount;
    ++di;
  }
  return end;
}

void GlesGraphics::DrawCrosshair() {
  // Measured from the top left like every overlay rectangle.
  float cx = float(width_) / 2, cy = float(height_) / 2;
  Vec4 white{1, 1, 1, 0.85f};
  DrawScreenQuad({cx - kCrosshairArm, cy - kCrosshairHalfWidth, 2 * kCrosshairArm, 2 * kCrosshairHalfWidth}, nullptr, {},
                 white);
  DrawScreenQuad({cx - kCrosshairHalfWidth, cy - kCrosshairArm, 2 * kCrosshairHalfWidth, kCrosshairArm - kCrosshairHalfWidth},
                 nullptr, {}, white);
  DrawScreenQuad({cx - kCrosshairHalfWidth, cy + kCrosshairHalfWidth, 2 * kCrosshairHalfWidth,
                  kCrosshairArm - kCrosshairHalfWidth},
                 nullptr, {}, white);
}

void GlesGraphics::DrawScreenQuad(Vec4 r, const std::shared_ptr<Texture>& texture, Vec4 uv, Vec4 tint) {
  if (!ready_ || r.z <= 0 || r.w <= 0) return;
  float x0 = r.x, x1 = r.x + r.z;
  float y1 = float(height_) - r.y, y0 = y1 - r.w;  // GL rows count from the bottom
  float u0 = uv.x, u1 = uv.x + uv.z, v0 = uv.y, v1 = uv.y + uv.w;
  const Vec2 v[12] = {{x0, y0}, {u0, v0}, {x1, y0}, {u1, v0}, {x1, y1}, {u1, v1},
                      {x1, y1}, {u1, v1}, {x0, y1}, {u0, v1}, {x0, y0}, {u0, v0}};
  glUseProgram(overlay_.id());
  glUniform2f(overlay_.Uniform("uScreenSize"), float(width_), float(height_));
  glUniform4fv(overlay_.Uniform("uColor"), 1, glm::value_ptr(tint));
  glUniform1f(overlay_.Uniform("uTextured"), texture ? 1.0f : 0.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, TextureHandle(texture));
  glUniform1i(overlay_.Uniform("uTexture"), 0);
  glBindVertexArray(overlayVao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
}

unsigned GlesGraphics::TextureHandle(const std::shared_ptr<Texture>& texture) {
  if (!texture) return 0;
  TextureSlot& slot = textures_[texture.get()];
  // A new texture at the address of a freed one starts over.
  if (slot.texture.lock() != texture) {
    slot.texture = texture;
    slot.version = 0;
  }
  if (slot.handle && slot.version == texture->version()) return slot.handle;
  // A changed texture goes up into a texture object of its own: a frame still
  // queued for the GPU may read the old one, and writing into that would wait
  // for the frame (a region's face light changed mid-flight stalled 7-14 ms).
  // The driver frees the old one once nothing reads it.
  if (slot.handle) glDeleteTextures(1, &slot.handle);
  glGenTextures(1, &slot.handle);
  // A texture of several layers is an array: each layer mipmaps on its own.
  const GLenum target = texture->layers() > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
  glBindTexture(target, slot.handle);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (target == GL_TEXTURE_2D_ARRAY)
    glTexImage3D(target, 0, GL_RGBA8, texture->width(), texture->height(), texture->layers(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->pixels().data());
  else
    glTexImage2D(target, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
  bool mips = texture->mipmaps();
  bool point = texture->filterMode == FilterMode::Point;
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, mips ? texture->mipmapCount() - 1 : 0);
  if (mips) glGenerateMipmap(target);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER,
                  mips ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR) : (point ? GL_NEAREST : GL_LINEAR));
  const GLint wrap = texture->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
  slot.version = texture->version();
  return slot.handle;
}

void GlesGraphics::ForgetGone(const DrawList& list) {
  // Buffers of meshes that left the scene (inactive pooled chunks are kept).
  std::unordered_set<const void*> present(list.kept.begin(), list.kept.end());
  for (const DrawList::Item& item : list.items) present.insert(item.key);
  for (auto it = meshes_.begin(); it != meshes_.end();)
    it = present.count(it->first) ? std::next(it) : meshes_.erase(it);
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.texture.expired()) {
      if (it->second.handle) glDeleteTextures(1, &it->second.handle);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

std::shared_ptr<Texture> GlesGraphics::ReadPixels(int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  auto tex = std::make_shared<Texture>(w, h);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, tex->mutablePixels().data());
  tex->Apply();
  return tex;
}

std::shared_ptr<Texture> GlesGraphics::RenderPanorama(const DrawList& list, const Vec3& position, int faceSize,
                                                      int outWidth, int outHeight) {
  if (!ready_) return nullptr;
  GLint maxTex = 0, maxRb = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
  int largest = std::max({faceSize, outWidth, outHeight});
  if (faceSize <= 0 || outWidth <= 0 || outHeight <= 0 || largest > maxTex || faceSize > maxRb) {
    LogWarning("Panorama of {} per face into {} x {} is beyond this GPU (largest {})", faceSize, outWidth, outHeight,
               std::min(maxTex, maxRb));
    return nullptr;
  }
  // Near and far planes of the list's first view, so the panorama shows what
  // the player sees.
  DrawList::View face = list.views.empty() ? DrawList::View{} : list.views.front();
  face.position = position;
  face.fieldOfView = 90;
  const Vec4 background = face.backgroundColor;

  auto makeTarget = [](int w, int h, GLuint& tex, GLuint& fbo) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  };
  // One face at a time goes through a single face target into the picture,
  // so only one face's pixels are held besides the result.
  GLuint faceTex = 0, faceFbo = 0, outTex = 0, outFbo = 0, depth = 0;
  makeTarget(faceSize, faceSize, faceTex, faceFbo);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, faceSize, faceSize);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  makeTarget(outWidth, outHeight, outTex, outFbo);
  complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

  std::shared_ptr<Texture> result;
  if (complete) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Forward, right, back, left, up, down (positive pitch looks down).
    const Quat faces[6] = {Euler(0, 0, 0), Euler(0, 90, 0), Euler(0, 180, 0),
                           Euler(0, 270, 0), Euler(-90, 0, 0), Euler(90, 0, 0)};
    for (const Quat& rotation : faces) {
      glBindFramebuffer(GL_FRAMEBUFFER, faceFbo);
      glViewport(0, 0, faceSize, faceSize);
      glDepthMask(GL_TRUE);
      glClearColor(background.x, background.y, background.z, background.w);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      face.rotation = rotation;
      DrawView(list, face, 1, false);

      glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
      glViewport(0, 0, outWidth, outHeight);
      glDisable(GL_DEPTH_TEST);
      glUseProgram(panorama_.id());
      glm::mat3 worldToFace = glm::transpose(glm::mat3_cast(rotation));
      glUniformMatrix3fv(panorama_.Uniform("uWorldToFace"), 1, GL_FALSE, glm::value_ptr(worldToFace));
      glUniform2f(panorama_.Uniform("uOutSize"), float(outWidth), float(outHeight));
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, faceTex);
      glUniform1i(panorama_.Uniform("uFace"), 0);
      glBindVertexArray(emptyVao_);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glBindVertexArray(0);
      glEnable(GL_DEPTH_TEST);
    }
    result = ReadPixels(outWidth, outHeight);
  } else {
    LogWarning("Panorama render targets are incomplete; none was taken");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glDeleteFramebuffers(1, &faceFbo);
  glDeleteFramebuffers(1, &outFbo);
  glDeleteRenderbuffers(1, &depth);
  glDeleteTextures(1, &faceTex);
  glDeleteTextures(1, &outTex);
  CheckErrors();
  return result;
}

}  // namespace engine
