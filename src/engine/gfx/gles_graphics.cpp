#include "engine/gfx/gles_graphics.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_set>

#include "engine/app/runtime.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/frustum.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/ui_batch.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// The sky colours the game sets at startup; used until it has.
constexpr Vec4 kDefaultTop{0.7692239f, 0.7906416f, 0.8113208f, 1};
constexpr Vec4 kDefaultHorizon{0.3632075f, 0.6424405f, 1, 1};
constexpr Vec4 kDefaultBottom{0.1632253f, 0.2146282f, 0.2641509f, 1};
// Without "_FogEnd" the fog closes in at the camera's far plane.
constexpr float kDefaultFogStartShare = 0.6f;
// Crosshair arms in pixels: long enough to find, thin enough not to hide the target.
constexpr float kCrosshairArm = 10, kCrosshairHalfWidth = 1;
// Polygon offset that pulls outlines in front of the face they lie on.
constexpr float kOutlineOffset = -2;

glm::mat4 ViewMatrix(Vec3 position, Quat rotation) {
  return glm::inverse(glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation));
}

glm::mat4 Projection(float fovDegrees, float aspect, float nearClip, float farClip) {
  // Left-handed: +z is forward in camera space, as the world's frame has it.
  return glm::perspectiveLH_NO(glm::radians(fovDegrees), aspect, nearClip, farClip);
}

}  // namespace

GlesGraphics::GlesGraphics(Runtime& runtime, SDL_Window* window, std::string shaderDir)
    : runtime_(runtime), window_(window) {
  if (shaderDir.empty()) shaderDir = std::string(GAME_ASSET_DIR) + "/shaders";
  shaderDir_ = shaderDir;
  const std::string cutout = "#define CUTOUT\n";
  ready_ = blockOpaque_.Load(shaderDir, "block.vert", "block.frag") &&
           blockPacked_.Load(shaderDir, "block.vert", "block.frag", cutout) &&
           blockFloat_.Load(shaderDir, "block_float.vert", "block.frag", cutout) &&
           sky_.Load(shaderDir, "sky.vert", "sky.frag") && outline_.Load(shaderDir, "outline.vert", "outline.frag") &&
           overlay_.Load(shaderDir, "overlay.vert", "overlay.frag") &&
           panorama_.Load(shaderDir, "panorama.vert", "panorama.frag") && uiPass_.Load(shaderDir);
  if (!ready_) LogWarning("Drawing falls back to a plain sky colour: the shaders did not build");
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
  // Block quads run clockwise seen from outside.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
}

GlesGraphics::~GlesGraphics() {
  meshes_.clear();
  materials_.clear();
  if (quadIbo_) glDeleteBuffers(1, &quadIbo_);
  for (auto& [ptr, slot] : textures_)
    if (slot.handle) glDeleteTextures(1, &slot.handle);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &overlayVao_);
  glDeleteBuffers(1, &overlayVbo_);
}

void GlesGraphics::RenderFrame(Scene& scene) {
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  int errors = stats_.glErrors;
  stats_ = RenderStats{};
  stats_.glErrors = errors;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  Vec4 sky = runtime_.shaderGlobals().GetColor("_SkyColorHorizon", kDefaultHorizon);
  glClearColor(sky.x, sky.y, sky.z, sky.w);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (ready_ && !worldCovered) {
    std::vector<Camera*> cameras;
    for (Camera* c : scene.FindComponents<Camera>())
      if (c->isActiveAndEnabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    float aspect = height_ > 0 ? float(width_) / float(height_) : 1;
    for (Camera* c : cameras) {
      glClear(GL_DEPTH_BUFFER_BIT);
      DrawView(scene, View{c->transform().position(), c->transform().rotation(), c->fieldOfView, c->nearClip,
                           c->farClip, aspect});
    }
  }
  if (ready_) ForgetGone(scene);
  for (auto& [r, gpu] : meshes_) stats_.gpuBufferBytes += gpu->bufferBytes();
  stats_.gpuBufferBytes += quadIboQuads_ * 6 * int64_t(sizeof(uint32_t));

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (ready_ && showCrosshair && !worldCovered) DrawCrosshair();
  if (ready_ && uiBatch)
    stats_.uiDrawCalls = uiPass_.Draw(*uiBatch, width_, height_,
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
}

void GlesGraphics::CheckErrors() {
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (stats_.glErrors < 10) LogWarning("GL error 0x{:x}", unsigned(e));
    ++stats_.glErrors;
  }
}

bool GlesGraphics::DeclareMaterial(const MaterialDesc& desc) {
  Material m;
  m.opaque = std::make_unique<ShaderProgram>();
  m.cutout = std::make_unique<ShaderProgram>();
  m.textures = desc.textures;
  if (!m.opaque->Load(shaderDir_, desc.vertexShader, desc.fragmentShader, desc.defines) ||
      !m.cutout->Load(shaderDir_, desc.vertexShader, desc.fragmentShader, desc.defines + "#define CUTOUT\n")) {
    LogWarning("Material {} is not drawn: its shaders did not build", desc.name);
    materials_.erase(desc.name);
    return false;
  }
  materials_[desc.name] = std::move(m);
  return true;
}

unsigned GlesGraphics::QuadIndices(int64_t quads) {
  if (!quadIbo_) glGenBuffers(1, &quadIbo_);
  if (quads <= quadIboQuads_) return quadIbo_;
  // Grown with headroom and re-specified in place: vertex arrays that bound
  // the buffer keep it. The copy target leaves the bound vertex array alone.
  int64_t n = std::max<int64_t>(quads + quads / 4, 4096);
  std::vector<uint32_t> pattern(size_t(n) * 6);
  for (int64_t q = 0; q < n; ++q) {
    uint32_t b = uint32_t(4 * q);
    uint32_t* i = pattern.data() + q * 6;
    i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b + 2, i[4] = b + 3, i[5] = b;
  }
  glBindBuffer(GL_COPY_WRITE_BUFFER, quadIbo_);
  glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(pattern.size() * sizeof(uint32_t)), pattern.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
  quadIboQuads_ = n;
  return quadIbo_;
}

void GlesGraphics::SetGlobals(ShaderProgram& p, const View& view, const Material* material) {
  const ShaderGlobals& g = runtime_.shaderGlobals();
  glUniform4fv(p.Uniform("_SkyColorTop"), 1, glm::value_ptr(g.GetColor("_SkyColorTop", kDefaultTop)));
  glUniform4fv(p.Uniform("_SkyColorHorizon"), 1, glm::value_ptr(g.GetColor("_SkyColorHorizon", kDefaultHorizon)));
  glUniform4fv(p.Uniform("_SkyColorBottom"), 1, glm::value_ptr(g.GetColor("_SkyColorBottom", kDefaultBottom)));
  glUniform1f(p.Uniform("_MinLightLevel"), g.GetFloat("_MinLightLevel", 0.1f));
  float fogEnd = g.GetFloat("_FogEnd", view.farClip);
  float fogStart = g.GetFloat("_FogStart", fogEnd * kDefaultFogStartShare);
  glUniform1f(p.Uniform("uFogStart"), fogStart);
  glUniform1f(p.Uniform("uFogEnd"), std::max(fogEnd, fogStart + 0.001f));
  glUniform3fv(p.Uniform("uCameraPos"), 1, glm::value_ptr(view.position));
  for (const auto& [name, value] : g.uints()) glUniform1ui(p.Uniform(name), value);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, TextureHandle(g.GetTexture("_BlockTextures")));
  glUniform1i(p.Uniform("_BlockTextures"), 0);
  if (!material) return;
  int unit = 1;
  for (const std::string& name : material->textures) {
    auto texture = g.GetTexture(name);
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(texture && texture->layers() > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D, TextureHandle(texture));
    glUniform1i(p.Uniform(name), unit);
    ++unit;
  }
  glActiveTexture(GL_TEXTURE0);
}

void GlesGraphics::DrawSky(const View& view, const glm::mat4& proj) {
  glm::mat4 rotationOnly = glm::mat4(glm::transpose(glm::mat3_cast(view.rotation)));
  glm::mat4 inv = glm::inverse(proj * rotationOnly);
  glUseProgram(sky_.id());
  SetGlobals(sky_, view);
  glUniformMatrix4fv(sky_.Uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

void GlesGraphics::DrawView(Scene& scene, const View& view) {
  glm::mat4 proj = Projection(view.fieldOfView, view.aspect, view.nearClip, view.farClip);
  glm::mat4 viewProj = proj * ViewMatrix(view.position, view.rotation);
  DrawSky(view, proj);
  Frustum frustum(viewProj);
  UpdateCutoutTiles();

  struct Item {
    GpuMesh* gpu;
    glm::mat4 model;
    bool outline;
    float distance2;
    const Material* material;  // raw meshes only
  };
  std::vector<Item> items;
  for (MeshRenderer* r : scene.FindComponents<MeshRenderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    auto* filter = r->gameObject().GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) continue;
    const Mesh& mesh = *filter->mesh;
    bool outline = r->material == "outline";
    const Material* material = nullptr;
    if (mesh.raw()) {
      auto found = materials_.find(r->material);
      if (found == materials_.end()) continue;  // undeclared or broken: nothing to draw it with
      material = &found->second;
      outline = false;
    }
    std::unique_ptr<GpuMesh>& gpu = meshes_[r];
    if (!gpu) gpu = std::make_unique<GpuMesh>();
    if (gpu->source != &mesh || gpu->sourceVersion != mesh.version() || gpu->cutoutStamp != cutoutStamp_) {
      if (mesh.raw()) gpu->UploadRaw(mesh, QuadIndices(mesh.rawQuadCount()));
      else gpu->Upload(mesh, !outline, scratch_, haveCutout_ ? &cutout_ : nullptr);
      gpu->cutoutStamp = cutoutStamp_;
      if (mesh.releaseDrawDataAfterUpload) filter->mesh->ReleaseDrawOnlyData();
    }
    if (gpu->empty()) continue;
    stats_.trianglesShown += gpu->triangleCount();
    glm::mat4 model = r->transform().localToWorld();
    if (cullingEnabled) {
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
    items.push_back({gpu.get(), model, outline, glm::dot(d, d), material});
  }
  // Near to far, so hidden fragments fail the depth test instead of being shaded.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance2 < b.distance2; });

  // Opaque tiles first (no discard, so hidden fragments are rejected early),
  // then see-through tiles and float meshes, then outlines over them.
  enum Pass { kOpaque, kSeeThrough, kOutline };
  for (int pass = kOpaque; pass <= kOutline; ++pass) {
    int firstGroup = pass == kSeeThrough ? GpuMesh::kDirectionGroups : 0;
    int lastGroup = pass == kOpaque ? GpuMesh::kDirectionGroups : GpuMesh::kGroups;
    ShaderProgram* current = nullptr;
    for (const Item& it : items) {
      if (it.outline != (pass == kOutline)) continue;
      if (pass == kOpaque && !it.gpu->packed() && !it.gpu->raw()) continue;
      ShaderProgram& p = pass == kOutline ? outline_
                         : it.material      ? (pass == kOpaque ? *it.material->opaque : *it.material->cutout)
                         : pass == kOpaque  ? blockOpaque_
                         : it.gpu->packed() ? blockPacked_
                                            : blockFloat_;
      if (current != &p) {
        // Globals and the view go in once per run of meshes with one program.
        current = &p;
        glUseProgram(p.id());
        SetGlobals(p, view, it.material);
        glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
      }
      glUniformMatrix4fv(p.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(it.model));
      if (pass == kOutline) {
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(kOutlineOffset, kOutlineOffset);
      } else if (it.gpu->packed() || it.gpu->raw()) {
        glEnable(GL_CULL_FACE);
      } else {
        glDisable(GL_CULL_FACE);
      }
      it.gpu->Bind();
      if (pass != kSeeThrough || (!it.gpu->packed() && !it.gpu->raw())) ++stats_.meshesDrawn;
      Vec3 camLocal = Vec3(glm::inverse(it.model) * glm::vec4(view.position, 1));
      // The groups the camera can see, in buffer order; neighbours in the
      // buffer go out as one draw.
      std::array<const GpuMesh::Group*, GpuMesh::kGroups> visible;
      int nVisible = 0;
      for (int g = firstGroup; g < lastGroup; ++g) {
        const GpuMesh::Group& grp = it.gpu->groups()[size_t(g)];
        if (grp.indexCount == 0) continue;
        if (cullingEnabled && !it.gpu->GroupFacesCamera(g, camLocal)) continue;
        visible[size_t(nVisible++)] = &grp;
      }
      std::sort(visible.begin(), visible.begin() + nVisible,
                [](const GpuMesh::Group* a, const GpuMesh::Group* b) { return a->firstIndex < b->firstIndex; });
      for (int v = 0; v < nVisible;) {
        int64_t first = visible[size_t(v)]->firstIndex, end = first + visible[size_t(v)]->indexCount;
        for (++v; v < nVisible && visible[size_t(v)]->firstIndex == end; ++v) end += visible[size_t(v)]->indexCount;
        it.gpu->DrawRange(first, end - first);
        ++stats_.drawCalls;
        stats_.trianglesSubmitted += (end - first) / 3;
      }
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
}

void GlesGraphics::UpdateCutoutTiles() {
  auto atlas = runtime_.shaderGlobals().GetTexture("_BlockTextures");
  bool have = atlas && atlas->width() >= 8 && atlas->height() >= 8;
  if (have == haveCutout_ && (!have || (cutoutSource_.lock() == atlas && atlas->version() == cutoutVersion_))) return;
  haveCutout_ = have;
  cutoutSource_ = have ? atlas : nullptr;
  cutoutVersion_ = have ? atlas->version() : 0;
  ++cutoutStamp_;  // every mesh regroups at its next draw
  if (!have) return;
  int tw = atlas->width() / 8, th = atlas->height() / 8;
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column) {
      bool clear = false;
      // Tile rows count from the top, texture rows from the bottom.
      for (int y = atlas->height() - (row + 1) * th; y < atlas->height() - row * th && !clear; ++y)
        for (int x = column * tw; x < (column + 1) * tw && !clear; ++x) clear = atlas->GetPixel(x, y).a < 128;
      cutout_[size_t(row * 8 + column)] = clear;
    }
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
  if (!slot.handle) glGenTextures(1, &slot.handle);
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
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  slot.version = texture->version();
  return slot.handle;
}

void GlesGraphics::ForgetGone(Scene& scene) {
  // Buffers of renderers that left the scene (inactive pooled chunks stay).
  std::unordered_set<const MeshRenderer*> present;
  for (MeshRenderer* r : scene.FindComponents<MeshRenderer>()) present.insert(r);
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

std::shared_ptr<Texture> GlesGraphics::RenderPanorama(Scene& scene, const Vec3& position, int faceSize, int outWidth,
                                                      int outHeight) {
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
  // Near and far planes of the first enabled camera, so the panorama shows
  // what the player sees.
  float nearClip = 0.1f, farClip = 1000;
  for (Camera* c : scene.FindComponents<Camera>())
    if (c->isActiveAndEnabled()) {
      nearClip = c->nearClip;
      farClip = c->farClip;
      break;
    }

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
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      DrawView(scene, View{position, rotation, 90, nearClip, farClip, 1});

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
