#pragma once
// OpenGL ES 3.0 drawing into the app's window (or SDL's offscreen surface).
//
// Each frame draws a DrawList: the picture is cleared to the first view's
// background colour; every view in depth order draws the list's items
// (uploaded again when their mesh's version moved, skipped when outside the
// view frustum, sub-meshes also skipped when all their faces point away),
// sub-mesh by sub-mesh in material queue order and near to far within a
// queue, with its sky material after the opaque queues where nothing was
// drawn; then the crosshair, the UI and the overlay; then the frame is kept
// if a capture was asked for, and presented. Materials build on first use.
//
// A frame starts only once the one before the last has been drawn by the GPU:
// one presented frame may wait to be drawn while the next is sent, never
// more, so the driver's memory for queued frames (a tiler's binning memory, a
// software rasteriser's scenes) and the input latency stay bounded. Needs the
// window's GL context current; frame thread only.
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/gfx/draw_list.h"
#include "engine/gfx/gles_ui_pass.h"
#include "engine/gfx/gpu_mesh.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/shader_program.h"

struct SDL_Window;

namespace engine {

class Frustum;
class Materials;
class ShaderGlobals;

class GlesGraphics final : public Graphics {
 public:
  // `shaderDir` holds the GLSL files (the overlay's, panorama's and upscale's, and those
  // materials name); empty means the asset folder's "shaders". The materials
  // and global shader parameters drawn with must outlive the backend.
  GlesGraphics(const Materials& materials, const ShaderGlobals& shaderGlobals, SDL_Window* window,
               std::string shaderDir = "");
  ~GlesGraphics() override;

  bool isNull() const override { return false; }
  // False when the engine's own shaders failed to build (logged); drawing then
  // only clears.
  bool ready() const { return ready_; }
  void RenderFrame(const DrawList& list) override;
  void RequestCapture() override { captureRequested_ = true; }
  std::shared_ptr<Texture> ReadBackFrame() override { return captured_; }
  std::shared_ptr<Texture> RenderPanorama(const DrawList& list, const Vec3& position, int faceSize, int outWidth,
                                          int outHeight) override;
  // The window's drawable size now, which the next RenderFrame draws at: the
  // updates before it (culling for the view's shape) see a new context or a
  // turned screen in the same frame, not one frame late.
  int width() const override { return DrawableSize().first; }
  int height() const override { return DrawableSize().second; }
  RenderStats stats() const override { return stats_; }
  void DrawScreenQuad(Vec4 rectPixels, const std::shared_ptr<Texture>& texture, Vec4 uvRect, Vec4 tint) override;

 private:
  std::pair<int, int> DrawableSize() const;
  // Presented frames the GPU may still be drawing when a new frame starts.
  static constexpr int kQueuedFrames = 1;
  void WaitForQueuedFrames();
  std::deque<void*> frameFences_;  // GLsync of each presented frame not yet waited for, oldest first

  struct BuiltMaterial {
    std::unique_ptr<ShaderProgram> program;  // null when it failed to build
    const Material* material = nullptr;
  };
  struct TextureSlot {
    std::weak_ptr<Texture> texture;
    unsigned handle = 0;
    uint64_t version = 0;
  };
  // An item of the list inside the view, with what its draws need.
  struct Visible {
    GpuMesh* gpu;
    const DrawList::Item* item;
    const std::vector<uint8_t>* hidden;
    glm::mat3 absModel;  // the model's rotation and scale with every entry made positive (box extents)
    Vec3 cameraLocal;
    float distance2;
  };
  // One sub-mesh of a visible item to draw with a built material.
  struct Draw {
    const Visible* visible;
    const Mesh::SubMesh* subMesh;
    BuiltMaterial* material;
  };

  // `warmUp`: the world is covered; only the first draw of each material not
  // drawn before goes out (into one scissored pixel) and meshes are sent only
  // the first time, so the driver compiles its shaders for the first shown
  // frame before that frame instead of during it.
  // `aspect`: the picture's width over its height. Meshes' hidden sub-mesh
  // flags are worked out for the main camera's view; a view from elsewhere
  // (the panorama's other directions) draws them all.
  void DrawView(const DrawList& list, const DrawList::View& view, float aspect, bool useHiddenSubMeshes = true,
                bool warmUp = false);
  void DrawSky(const DrawList::View& view, const glm::mat4& proj);
  // The items inside the frustum, their meshes on the GPU up to date, near to far.
  void CollectVisible(const DrawList& list, const DrawList::View& view, const Frustum& frustum, bool warmUp);
  // The sub-meshes of the visible items that face the camera and lie in the
  // frustum, with their materials, in queue order (near to far within a queue).
  void ChooseDraws(bool useHiddenSubMeshes, const Frustum& frustum, bool warmUp);
  // The sky goes in after the opaque queues (Material::kLastOpaqueQueue).
  void SubmitDraws(const DrawList::View& view, const glm::mat4& proj, const glm::mat4& viewProj, bool warmUp);
  // The program, parameters and fixed state of a run of draws with one material.
  void UseMaterial(const BuiltMaterial& material, const DrawList::View& view, const glm::mat4& viewProj);
  // The model, own textures and buffers of an item for the draws that follow.
  void BindItem(ShaderProgram& p, const Visible& visible);
  // Where the index range that starts at draws_[di] ends once the draws after it
  // that continue it (or that a short gap of culled boxed sub-meshes separates
  // from it) are joined in; di moves to the last draw joined.
  int64_t JoinedRangeEnd(size_t& di) const;
  std::vector<Visible> visible_;
  std::vector<Draw> draws_;
  // Kept from frame to frame, so a steady frame allocates nothing for them.
  std::vector<const DrawList::View*> views_;  // this frame's views in depth order
  std::vector<bool> meshDrawn_;               // by visible_ index: counted in meshesDrawn
  std::unordered_set<const BuiltMaterial*> warmedMaterials_;
  bool skyWarmed_ = false;
  void DrawCrosshair();

  // Where the views go below full scale: a colour texture and a depth buffer
  // the scaled size.
  struct ScaledTarget {
    unsigned framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  };
  ScaledTarget scaled_;
  // The picture size the views draw at this frame (the window's at full scale).
  void ScaledSize(int& w, int& h) const;
  // Binds the scaled target of w x h, made or remade as needed; false (the
  // views then draw into the window) when the driver cannot make it.
  bool BindScaledTarget(int w, int h);
  void FreeScaledTarget();
  // The built program of a defined material; null (said once) otherwise.
  BuiltMaterial* FindMaterial(const std::string& name);
  // Shader globals, then the material's parameters, then the view's uniforms.
  void SetParameters(ShaderProgram& p, const Material& m, const DrawList::View& view);
  // An item's own textures, on units above those SetParameters uses.
  void BindItemTextures(ShaderProgram& p, const DrawList::Item& item);
  unsigned TextureHandle(const std::shared_ptr<Texture>& texture);
  // Lets go of the GPU copies of keys the list neither draws nor keeps, and of
  // textures nobody holds any more.
  void ForgetGone(const DrawList& list);
  std::shared_ptr<Texture> ReadPixels(int w, int h);
  void CheckErrors();

  const Materials& definedMaterials_;
  const ShaderGlobals& shaderGlobals_;
  SDL_Window* window_;
  bool ready_ = false;
  int width_ = 0;
  int height_ = 0;
  std::string shaderDir_;
  ShaderProgram overlay_, panorama_, upscale_;
  std::unordered_map<std::string, BuiltMaterial> materials_;
  uint64_t materialsVersion_ = 0;
  unsigned emptyVao_ = 0, overlayVao_ = 0, overlayVbo_ = 0;
  std::unordered_map<const void*, std::unique_ptr<GpuMesh>> meshes_;
  std::unordered_map<const Texture*, TextureSlot> textures_;
  GpuMesh::Scratch scratch_;
  GlesUiPass uiPass_;
  RenderStats stats_;
  bool captureRequested_ = false;
  std::shared_ptr<Texture> captured_;
};

}  // namespace engine
